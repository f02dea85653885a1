/*
 * Builds the strip and the disc as triangle data from two stored points. Each rebuild clears the
 * old data, adds the new shape, then updates the bounds and sets the dirty flag. The points stay
 * stored because the selections are later made from them.
 */
#include "editing/selection/AreaRenderableGeometry.h"

#include "editing/selection/AreaSelectionRectangle.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <cstdint>
#include <vector>

namespace vistrel::renderer::editing::selection {

AreaRenderableRectangleGeometry::AreaRenderableRectangleGeometry(float widthFactor)
    : m_width(widthFactor)
{
    updateGeometry();
}

void AreaRenderableRectangleGeometry::updateWidth(float widthFactor)
{
    m_width = widthFactor;
    updateGeometry();
}

void AreaRenderableRectangleGeometry::updateGeometry()
{
    clearData();
    m_corners = AreaSelectionRectangle::shapeFromPoints(m_points[0], m_points[1], m_width).corners;
    addQuad(m_corners[0], m_corners[1], m_corners[2], m_corners[3]);
    updateBounds();
    geometryDirty = true;
}

void AreaRenderableCircleGeometry::updateGeometry(const AreaPoints& points)
{
    constexpr int Steps = 72;
    // Five degrees in radians, so 72 steps make the full turn; the two constants must change
    // together.
    constexpr float Step = 0.0872665f;
    m_points = points;
    clearData();
    const glm::vec3& centre = points[0];
    const float c = std::cos(Step);
    const float s = std::sin(Step);
    glm::vec3 rim = points[1];
    std::vector<std::uint32_t> triangles;
    for (int i = 0; i < Steps; ++i) {
        const glm::vec3 r = rim - centre;
        // Turns the rim about the vertical and keeps its height: an offset of (1, 0, 0) becomes
        // (c, 0, -s).
        const glm::vec3 next = centre + glm::vec3(r.x * c + r.z * s, r.y, -r.x * s + r.z * c);
        for (const glm::vec3& p : {centre, rim, next}) {
            // Taken before the push, the size is the index of the vertex about to be added.
            triangles.push_back(std::uint32_t(getVertices().size()));
            getVertices().push_back(p);
            getNormals().emplace_back(glm::vec3(0.0f, 1.0f, 0.0f));
            getUVs().emplace_back(0.0f, 0.0f);
        }
        rim = next;
    }
    addIndexGroup(triangles);
    updateBounds();
    geometryDirty = true;
}

} // namespace vistrel::renderer::editing::selection
