/*
 * Builds spheres and hemispheres as plain triangle lists, one horizontal band at a time from the
 * +Y pole downwards. Both initialize methods empty the mesh, choose the ring and segment counts,
 * and let appendBand add positions and texture coordinates together. spherePoint supplies the
 * corners, so neighbouring bands compute their common ring from the same angles.
 */
#include "foundation/meshes/SimpleMesh.h"

#include <algorithm>
#include <cmath>

namespace vistrel::renderer::rl::meshes {

namespace {

constexpr float kPi = 3.14159265358979f;

// A point of the sphere at ring r of `rings` (0 the +Y pole) and segment s of `segments`.
glm::vec3 spherePoint(float radius, std::size_t ring, std::size_t rings, std::size_t segment, std::size_t segments)
{
    const float theta = kPi * static_cast<float>(ring) / static_cast<float>(rings);
    // The modulo maps the end of the last segment back to segment 0, so the seam closes on
    // identical positions while u still runs on to 1.
    const float phi = 2.0f * kPi * static_cast<float>(segment % segments) / static_cast<float>(segments);
    // Segments advance from +X towards -Z. Together with the corner order in appendBand this gives
    // counter-clockwise triangles seen from outside, so flipping the sign of z would turn the
    // surface inside out.
    return radius * glm::vec3(std::sin(theta) * std::cos(phi), std::cos(theta), -std::sin(theta) * std::sin(phi));
}

// Appends the quads between ring r and r + 1 as outward-facing triangles; degenerate pole
// triangles are left out.
void appendBand(std::vector<glm::vec3>& out, std::vector<glm::vec2>& uvs, float radius, std::size_t ring,
                std::size_t rings, std::size_t segments)
{
    for (std::size_t s = 0; s < segments; ++s) {
        const glm::vec3 a = spherePoint(radius, ring, rings, s, segments);
        const glm::vec3 b = spherePoint(radius, ring, rings, s + 1, segments);
        const glm::vec3 c = spherePoint(radius, ring + 1, rings, s, segments);
        const glm::vec3 d = spherePoint(radius, ring + 1, rings, s + 1, segments);
        const float u0 = static_cast<float>(s) / static_cast<float>(segments);
        const float u1 = static_cast<float>(s + 1) / static_cast<float>(segments);
        const float v0 = static_cast<float>(ring) / static_cast<float>(rings);
        const float v1 = static_cast<float>(ring + 1) / static_cast<float>(rings);
        // In band 0 corners a and b are both the pole, so this triangle would have no area; in the
        // last band the same holds for c and d below.
        if (ring != 0) {
            out.insert(out.end(), {a, c, b});
            uvs.insert(uvs.end(), {{u0, v0}, {u0, v1}, {u1, v0}});
        }
        if (ring + 1 != rings) {
            out.insert(out.end(), {b, c, d});
            uvs.insert(uvs.end(), {{u1, v0}, {u0, v1}, {u1, v1}});
        }
    }
}

} // namespace

void SimpleMesh::initializeSphereVertices(float radius, std::size_t subdivisions)
{
    clearData();
    const std::size_t segments = std::max<std::size_t>(subdivisions, 3);
    // Eight subdivisions give 8 segments and 4 rings: 8 triangles in each pole band and 16 in each
    // of the two middle ones, 48 in all. The minimums also keep the divisors above zero for an
    // input of 0.
    const std::size_t rings = std::max<std::size_t>(subdivisions / 2, 2);
    for (std::size_t ring = 0; ring < rings; ++ring) {
        appendBand(m_positions, m_uvs, radius, ring, rings, segments);
    }
}

void SimpleMesh::initializeHemisphereVertices(float radius, std::size_t segments)
{
    clearData();
    const std::size_t around = std::max<std::size_t>(segments, 3);
    // Rings of the full sphere whose upper half is kept.
    const std::size_t rings = std::max<std::size_t>(around / 2, 2) * 2;
    // Stops at the equator. With 8 segments rings is 8, so bands 0 to 3 are built and v runs from
    // 0 to 0.5.
    for (std::size_t ring = 0; ring < rings / 2; ++ring) {
        appendBand(m_positions, m_uvs, radius, ring, rings, around);
    }
}

} // namespace vistrel::renderer::rl::meshes
