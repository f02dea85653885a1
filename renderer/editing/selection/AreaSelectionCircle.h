#pragma once

// A disc drawn from its centre p0 to a rim point p1, lying level at the higher of the two
// points; its radius is their horizontal distance, u runs from the centre toward p1.

#include "editing/selection/AreaSelectionProjected.h"

namespace vistrel::renderer::editing::selection {

class AreaSelectionCircle : public AreaSelectionProjected {
public:
    AreaSelectionCircle(const glm::vec3& origin, const glm::vec3& axisU, const glm::vec3& axisV,
                        const glm::vec2& centre, float radius)
        : AreaSelectionProjected(origin, axisU, axisV)
        , m_centre(centre)
        , m_radius(radius)
        , m_squaredRadius(radius * radius)
    {
    }

    static std::shared_ptr<AreaSelectionCircle> fromPoints(const glm::vec3& p0, const glm::vec3& p1);

    Bounds getProjectedBounds() const override;
    bool isInside(const glm::vec3& point) const override;
    void getIndoorProbePoints(std::vector<glm::vec3>& points) const override;
    float getRadius() const noexcept { return m_radius; }

private:
    glm::vec2 m_centre;
    float m_radius;
    float m_squaredRadius;
};

} // namespace vistrel::renderer::editing::selection
