#pragma once

// A polyline as a tube of radius 0.05: rings of 13 vertices carried along the path without
// twisting, widened through bends so that the tube keeps its thickness, closed by flat caps and
// marked at both openings by a short plain collar. The path is trimmed to what lies outside a
// sphere around its first and one around its last point (spheres of radius 0 trim nothing) and
// its ends are moved onto those spheres. Index group 0 is the tube with its caps, group 1 the
// two collars; a path with fewer than two points left has no geometry at all.

#include "rl/auxrenderables/AuxRenderableData.h"

#include "foundation/meshes/Sphere.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace vistrel::renderer::rl::auxrenderables {

namespace detail {

// One cross-section of the tube: its centre, the start direction of its ring, the tube's unit
// tangent and the second side vector.
struct Joint {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f};
    glm::vec3 direction{0.0f};
    glm::vec3 binormal{0.0f};
};

constexpr float TubeRadius = 0.05f;
constexpr uint32_t RingVertices = 13;

// The points outside the start sphere up to the first inside the end sphere, the ends moved onto
// the spheres; consecutive equal points are dropped (they give a segment no direction).
std::vector<glm::vec3> preprocessPath(const std::vector<glm::vec3>& points, const meshes::Sphere& startSphere,
                                      const meshes::Sphere& endSphere);
Joint getInitialJoint(const glm::vec3& position, const glm::vec3& direction);
// The joint carried on to `position` and `direction` with the shortest turn (no twist).
Joint getNextJoint(const glm::vec3& position, const glm::vec3& direction, const Joint& previous);
// The frame halfway between the two, at a's position.
Joint interpolateJointOrientations(const Joint& a, const Joint& b);
// One ring around J, widened in the plane of the bend from P's direction to Q's.
void generateCircleVertices(const Joint& joint, const Joint& p, const Joint& q, std::vector<glm::vec3>& vertices,
                            std::vector<PackedUnitVec3>& normals);
// Appends the triangle (a, b, c).
void pushTriangle(uint32_t a, uint32_t b, uint32_t c, std::vector<uint32_t>& indices);
void triangulateSegment(uint32_t a, uint32_t c, std::vector<uint32_t>& indices);
// Whether J's ring (as generateCircleVertices builds it) stays out of the sphere: true for a
// sphere without radius.
bool isSegmentAllowed(const Joint& joint, const Joint& p, const Joint& q, const meshes::Sphere& sphere);
void createPipeCap(const Joint& joint, std::vector<glm::vec3>& vertices, std::vector<PackedUnitVec3>& normals,
                   std::vector<uint32_t>& indices, bool isEnd);
void createMesh(const std::vector<glm::vec3>& points, std::vector<glm::vec3>& vertices,
                std::vector<PackedUnitVec3>& normals, std::vector<uint32_t>& indices);
// Along the tube v is the arc length (the texture repeats every unit), around it u runs to 2.
void createUVs(const std::vector<glm::vec3>& points, std::vector<glm::vec2>& uvs);
void createOpeningMarkers(std::vector<glm::vec3>& vertices, std::vector<PackedUnitVec3>& normals,
                          std::vector<uint32_t>& indices, std::vector<glm::vec2>& uvs);

} // namespace detail

class PathRenderableGeometry : public AuxRenderableData {
public:
    PathRenderableGeometry(const std::vector<glm::vec3>& points, const meshes::Sphere& startSphere,
                           const meshes::Sphere& endSphere);
    ~PathRenderableGeometry() override;
};

} // namespace vistrel::renderer::rl::auxrenderables
