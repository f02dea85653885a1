/*
 * Builds a level disc from two picked points and describes it in plane coordinates (u, v) measured
 * from its centre. The inherited projection code asks it which dropped points lie inside and where
 * to probe for a roof.
 */
#include "editing/selection/AreaSelectionCircle.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace vistrel::renderer::editing::selection {

std::shared_ptr<AreaSelectionCircle> AreaSelectionCircle::fromPoints(const glm::vec3& p0, const glm::vec3& p1)
{
    // Height is left out of the radius: p0 = (0, 1, 0) and p1 = (3, 5, 4) give radius 5, u = (0.6,
    // 0, 0.8) and origin (0, 5, 0).
    const float radius = std::sqrt((p1.x - p0.x) * (p1.x - p0.x) + (p1.z - p0.z) * (p1.z - p0.z));
    // A disc of no size still has axes.
    const glm::vec3 axisU =
        radius > 1e-6f ? glm::vec3(p1.x - p0.x, 0.0f, p1.z - p0.z) / radius : glm::vec3(1.0f, 0.0f, 0.0f);
    const glm::vec3 axisV(-axisU.z, 0.0f, axisU.x);
    return std::make_shared<AreaSelectionCircle>(glm::vec3(p0.x, std::max(p0.y, p1.y), p0.z), axisU, axisV,
                                                 glm::vec2(0.0f), radius);
}

AreaSelection::Bounds AreaSelectionCircle::getProjectedBounds() const
{
    return {m_centre.x - m_radius, m_centre.y - m_radius, m_centre.x + m_radius, m_centre.y + m_radius};
}

bool AreaSelectionCircle::isInside(const glm::vec3& point) const
{
    const glm::vec2 d = m_centre - toArea(point);
    // A point on the rim counts, whatever the rounding of its distance.
    return glm::dot(d, d) <= m_squaredRadius * (1.0f + 1e-5f);
}

void AreaSelectionCircle::getIndoorProbePoints(std::vector<glm::vec3>& points) const
{
    points.push_back(fromArea(m_centre.x, m_centre.y));
    // For a disc from fromPoints this is p1's horizontal position, at the disc's height.
    points.push_back(fromArea(m_centre.x + m_radius, m_centre.y));
}

} // namespace vistrel::renderer::editing::selection
