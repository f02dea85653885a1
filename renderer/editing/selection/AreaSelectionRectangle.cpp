/*
 * Turns two picked points into a strip whose width grows with its length. shapeFromPoints gives
 * the size and world corners; fromPoints reuses the size and adds plane axes that follow the
 * slope, in which the inside test and the roof probes work.
 */
#include "editing/selection/AreaSelectionRectangle.h"

#include <glm/geometric.hpp>

namespace vistrel::renderer::editing::selection {

AreaSelectionRectangle::Shape AreaSelectionRectangle::shapeFromPoints(const glm::vec3& p0, const glm::vec3& p1,
                                                                      float widthFactor)
{
    Shape shape;
    shape.length = glm::length(p1 - p0);
    // This is the width to each side: p0 = (0, 0, 0), p1 = (3, 4, 0) and factor 0.2 give length 5
    // and half width 1.5, a strip 3 wide.
    shape.halfWidth = 1.5f * widthFactor * shape.length;
    glm::vec3 along = shape.length > 1e-6f ? (p1 - p0) / shape.length : glm::vec3(1.0f, 0.0f, 0.0f);
    along.y = 0.0f;
    // Straight up or down: the strip lies across X.
    const glm::vec3 flat = glm::length(along) > 1e-6f ? glm::normalize(along) : glm::vec3(1.0f, 0.0f, 0.0f);
    const glm::vec3 side = glm::vec3(flat.z, 0.0f, -flat.x) * shape.halfWidth;
    // The corners run round the strip, two at p0 and then two at p1.
    shape.corners = {p0 + side, p0 - side, p1 - side, p1 + side};
    return shape;
}

std::shared_ptr<AreaSelectionRectangle> AreaSelectionRectangle::fromPoints(const glm::vec3& p0, const glm::vec3& p1,
                                                                           float widthFactor)
{
    const Shape shape = shapeFromPoints(p0, p1, widthFactor);
    glm::vec3 flat = p1 - p0;
    flat.y = 0.0f;
    if (glm::length(flat) <= 1e-6f) {
        flat = glm::vec3(1.0f, 0.0f, 0.0f);
    }
    flat = glm::normalize(flat);
    // Across the strip (c0 to c1) and along it (p0 to p1, with its slope); defined even when the
    // two points meet.
    const glm::vec3 axisU(-flat.z, 0.0f, flat.x);
    // The points above give (0.6, 0.8, 0), so v runs from 0 to the sloped length 5, not to the
    // horizontal 3.
    const glm::vec3 axisV = shape.length > 1e-6f ? (p1 - p0) / shape.length : flat;
    return std::make_shared<AreaSelectionRectangle>(p0, axisU, axisV,
                                                    Bounds{-shape.halfWidth, 0.0f, shape.halfWidth, shape.length});
}

bool AreaSelectionRectangle::isInside(const glm::vec3& point) const
{
    const glm::vec2 uv = toArea(point);
    return m_bounds[0] <= uv.x && uv.x <= m_bounds[2] && m_bounds[1] <= uv.y && uv.y <= m_bounds[3];
}

void AreaSelectionRectangle::getIndoorProbePoints(std::vector<glm::vec3>& points) const
{
    // For a strip from fromPoints the middle is 0, which makes the probes p0 and p1 themselves.
    const float middle = (m_bounds[0] + m_bounds[2]) / 2.0f;
    points.push_back(fromArea(middle, m_bounds[1]));
    points.push_back(fromArea(middle, m_bounds[3]));
}

} // namespace vistrel::renderer::editing::selection
