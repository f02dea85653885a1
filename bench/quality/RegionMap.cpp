#include "RegionMap.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace vistrel::bench::quality {

namespace {

Region classify(const GeneratedHouse& house, const glm::vec3& origin, const glm::vec3& direction, const glm::vec3& sun)
{
    const std::optional<HouseHit> hit = house.nearestHit(origin, direction);
    if (!hit) {
        return direction.y < 0.0f ? Region::Land : Region::Sky;
    }
    const HouseTriangle& t = *hit->triangle;
    const glm::vec3 normal = glm::normalize(glm::cross(t.b - t.a, t.c - t.a));
    const glm::vec3 point = origin + direction * hit->distance + normal * 1e-3f;
    const float facing = glm::dot(normal, sun);
    const bool inShadow = facing <= 0.0f || house.nearestHit(point, sun, true).has_value();
    switch (t.part) {
    case HousePart::Ground:
        return inShadow ? Region::ShadedGround : Region::SunlitGround;
    case HousePart::Wall:
        if (facing > 0.1f && !inShadow) {
            return Region::SunlitWall;
        }
        return facing < -0.05f ? Region::ShadedWall : Region::OtherHouse;
    case HousePart::Glass:
        return Region::Pane;
    default:
        return Region::OtherHouse;
    }
}

} // namespace

const char* regionName(Region region)
{
    static const char* const names[RegionCount] = {"sky",           "sunlit wall",   "shaded wall",
                                                   "sunlit ground", "shaded ground", "window",
                                                   "rest of house", "land",          "edge"};
    return names[int(region)];
}

glm::vec3 PinholeView::direction(float x, float y) const
{
    const glm::vec3 forward = glm::normalize(target - eye);
    const glm::vec3 right = glm::normalize(glm::cross(forward, glm::vec3(0.0f, 1.0f, 0.0f)));
    const glm::vec3 up = glm::cross(right, forward);
    const float halfWidth = std::tan(horizontalFov * 0.5f);
    const float halfHeight = halfWidth * float(height) / float(width);
    const float u = (2.0f * x / float(width) - 1.0f) * halfWidth;
    const float v = (1.0f - 2.0f * y / float(height)) * halfHeight;
    return glm::normalize(forward + right * u + up * v);
}

RegionMap::RegionMap(const GeneratedHouse& house, const PinholeView& view, const glm::vec3& towardsSun)
    : m_width(view.width)
    , m_height(view.height)
    , m_regions(std::size_t(view.width) * std::size_t(view.height), Region::Sky)
    , m_scored(m_regions.size(), 0)
{
    const glm::vec3 sun = glm::normalize(towardsSun);
    std::vector<Region> raw(m_regions.size());
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            raw[std::size_t(y) * std::size_t(m_width) + std::size_t(x)] =
                classify(house, view.eye, view.direction(float(x) + 0.5f, float(y) + 0.5f), sun);
        }
    }
    // A pixel keeps its region when every pixel within two of it shows the same one.
    constexpr int Margin = 2;
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            const Region own = raw[std::size_t(y) * std::size_t(m_width) + std::size_t(x)];
            bool uniform = true;
            for (int dy = -Margin; dy <= Margin && uniform; ++dy) {
                for (int dx = -Margin; dx <= Margin && uniform; ++dx) {
                    const int nx = std::clamp(x + dx, 0, m_width - 1), ny = std::clamp(y + dy, 0, m_height - 1);
                    uniform = raw[std::size_t(ny) * std::size_t(m_width) + std::size_t(nx)] == own;
                }
            }
            const std::size_t index = std::size_t(y) * std::size_t(m_width) + std::size_t(x);
            m_regions[index] = uniform ? own : Region::Edge;
            m_scored[index] = own != Region::Sky && own != Region::Land;
        }
    }
}

} // namespace vistrel::bench::quality
