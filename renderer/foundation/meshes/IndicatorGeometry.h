#pragma once

// The frame's immediate debug geometry: coloured lines (boxes, spheres, frusta) and coloured
// triangles, collected during a frame and drawn over it by the frame renderer, which empties it
// after every frame. Holds CPU vertex lists; the renderer uploads and draws them.
// Not thread-safe: filled and drawn on the render thread.

#include "foundation/math/Aabb.h"
#include "foundation/math/BoundingBox.h"
#include "foundation/math/Color.h"

#include <vector>

#include <glm/vec3.hpp>

class Frustum;

namespace vistrel::renderer::rl::meshes {

class IndicatorGeometry {
public:
    struct Vertex {
        glm::vec3 position;
        Color color;
    };

    // Number of line segments of a debug sphere's great circle.
    static constexpr int SPHERE_SEGMENTS = 24;

    // Prepares the geometry for a new frame (empties it).
    void initialize();
    void clearBuffers();

    void addLine(const glm::vec3& from, const glm::vec3& to, const Color& fromColor, const Color& toColor);
    // Three great circles (one per axis plane) of the sphere.
    void addSphere(const glm::vec3& center, const Color& color, float radius);
    // The twelve edges of the box (nothing for an invalid box).
    void addAabb(const Aabb& box, const Color& color);
    void addBBox(const BoundingBox& box, const Color& color);
    // The frustum's edges: the near rectangle and the side edges in nearColor, the far rectangle
    // in farColor. Nothing for a null frustum.
    void addFrustum(const Frustum* frustum, const Color& nearColor, const Color& farColor);
    // One coloured triangle.
    void addPolygon(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const Color& color);

    // Two vertices per line, three per triangle.
    const std::vector<Vertex>& getLineVertices() const noexcept { return m_lines; }
    const std::vector<Vertex>& getPolygonVertices() const noexcept { return m_polygons; }
    bool isEmpty() const noexcept { return m_lines.empty() && m_polygons.empty(); }

private:
    // Edges between the eight corners in Aabb::getPoints() order.
    void addBoxEdges(const std::array<glm::vec3, 8>& corners, const Color& color);

    std::vector<Vertex> m_lines;
    std::vector<Vertex> m_polygons;
};

} // namespace vistrel::renderer::rl::meshes
