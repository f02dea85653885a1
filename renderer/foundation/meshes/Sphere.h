#pragma once

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace vistrel::renderer::rl::meshes {

// A sphere of an origin and a radius.
class Sphere {
public:
    Sphere() = default;
    Sphere(const glm::vec3& origin, float radius) noexcept
        : m_origin(origin)
        , m_radius(radius)
    {
    }

    const glm::vec3& getOrigin() const noexcept { return m_origin; }
    float getRadius() const noexcept { return m_radius; }
    // True when the point's distance to the origin is at most the radius.
    bool ContainsPoint(const glm::vec3& point) const noexcept { return glm::length(point - m_origin) <= m_radius; }

private:
    glm::vec3 m_origin{0.0f};
    float m_radius = 0.0f;
};

} // namespace vistrel::renderer::rl::meshes
