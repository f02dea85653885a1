#pragma once

// The meshes of the drawn areas, rebuilt whenever their two points change: the strip from p0 to
// p1 (one quad, 3 * width factor times its length wide) and the disc about p0 through the rim
// point p1 (a fan of 72 triangles turned about the vertical). Render thread only.

#include "rl/auxrenderables/AuxRenderableData.h"

#include <array>

#include <glm/vec3.hpp>

namespace vistrel::renderer::editing::selection {

using AreaPoints = std::array<glm::vec3, 2>;

class AreaRenderableRectangleGeometry : public rl::auxrenderables::AuxRenderableData {
public:
    explicit AreaRenderableRectangleGeometry(float widthFactor);

    void setPoints(const AreaPoints& points) noexcept { m_points = points; }
    const AreaPoints& getPoints() const noexcept { return m_points; }
    void updateWidth(float widthFactor);
    float getWidth() const noexcept { return m_width; }
    void updateGeometry();
    const std::array<glm::vec3, 4>& getCorners() const noexcept { return m_corners; }

private:
    AreaPoints m_points{};
    float m_width;
    std::array<glm::vec3, 4> m_corners{};
};

class AreaRenderableCircleGeometry : public rl::auxrenderables::AuxRenderableData {
public:
    void updateGeometry(const AreaPoints& points);
    // The centre and the rim point.
    const AreaPoints& getRadius() const noexcept { return m_points; }

private:
    AreaPoints m_points{};
};

} // namespace vistrel::renderer::editing::selection
