#pragma once

// A strip drawn from p0 to p1: as long as the two points lie apart, 3 * width factor times that
// long across, following the slope from p0 to p1. u runs across it (-half width to half width),
// v along it (0 at p0 to its length at p1).

#include "editing/selection/AreaSelectionProjected.h"

#include <array>

namespace vistrel::renderer::editing::selection {

class AreaSelectionRectangle : public AreaSelectionProjected {
public:
    AreaSelectionRectangle(const glm::vec3& origin, const glm::vec3& axisU, const glm::vec3& axisV,
                           const Bounds& bounds)
        : AreaSelectionProjected(origin, axisU, axisV)
        , m_bounds(bounds)
    {
    }

    // The strip's corners c0, c1 (either side of p0), c2, c3 (either side of p1), and its half
    // width and length.
    struct Shape {
        std::array<glm::vec3, 4> corners;
        float halfWidth = 0.0f;
        float length = 0.0f;
    };
    static Shape shapeFromPoints(const glm::vec3& p0, const glm::vec3& p1, float widthFactor);
    static std::shared_ptr<AreaSelectionRectangle> fromPoints(const glm::vec3& p0, const glm::vec3& p1,
                                                              float widthFactor);

    Bounds getProjectedBounds() const override { return m_bounds; }
    bool isInside(const glm::vec3& point) const override;
    void getIndoorProbePoints(std::vector<glm::vec3>& points) const override;

private:
    Bounds m_bounds;
};

} // namespace vistrel::renderer::editing::selection
