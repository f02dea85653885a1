#include "RegionMap.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace vistrel::bench::quality {

namespace {

struct Hit {
    float distance;
    const HouseTriangle* triangle;
};

// Möller-Trumbore: the distance along the ray to the triangle, either side.
std::optional<float> intersect(const glm::vec3& origin, const glm::vec3& direction, const HouseTriangle& t)
{
    const glm::vec3 e1 = t.b - t.a, e2 = t.c - t.a;
    const glm::vec3 p = glm::cross(direction, e2);
    const float determinant = glm::dot(e1, p);
    if (std::abs(determinant) < 1e-12f) {
        return std::nullopt;
    }
    const float inverse = 1.0f / determinant;
    const glm::vec3 s = origin - t.a;
    const float u = glm::dot(s, p) * inverse;
    if (u < 0.0f || u > 1.0f) {
        return std::nullopt;
    }
    const glm::vec3 q = glm::cross(s, e1);
    const float v = glm::dot(direction, q) * inverse;
    if (v < 0.0f || u + v > 1.0f) {
        return std::nullopt;
    }
    const float distance = glm::dot(e2, q) * inverse;
    return distance > 1e-4f ? std::optional<float>(distance) : std::nullopt;
}

std::optional<Hit> nearest(const std::vector<HouseTriangle>& triangles, const glm::vec3& origin,
                           const glm::vec3& direction)
{
    std::optional<Hit> best;
    for (const HouseTriangle& t : triangles) {
        if (const std::optional<float> d = intersect(origin, direction, t); d && (!best || *d < best->distance)) {
            best = Hit{*d, &t};
        }
    }
    return best;
}

Region classify(const std::vector<HouseTriangle>& triangles, const glm::vec3& origin, const glm::vec3& direction,
                const glm::vec3& sun)
{
    const std::optional<Hit> hit = nearest(triangles, origin, direction);
    if (!hit) {
        return Region::Sky;
    }
    const HouseTriangle& t = *hit->triangle;
    const glm::vec3 normal = glm::normalize(glm::cross(t.b - t.a, t.c - t.a));
    const glm::vec3 point = origin + direction * hit->distance + normal * 1e-3f;
    const float facing = glm::dot(normal, sun);
    const bool inShadow = facing <= 0.0f || nearest(triangles, point, sun).has_value();
    switch (t.part) {
    case HousePart::Ground:
        return inShadow ? Region::ShadedGround : Region::SunlitGround;
    case HousePart::Wall:
        if (facing > 0.1f && !inShadow) {
            return Region::SunlitWall;
        }
        return facing < -0.05f ? Region::ShadedWall : Region::OtherHouse;
    default:
        return Region::OtherHouse;
    }
}

} // namespace

const char* regionName(Region region)
{
    static const char* const names[RegionCount] = {"sky",           "sunlit wall",   "shaded wall", "sunlit ground",
                                                   "shaded ground", "rest of house", "edge"};
    return names[int(region)];
}

RegionMap::RegionMap(const GeneratedHouse& house, const PinholeView& view, const glm::vec3& towardsSun)
    : m_width(view.width)
    , m_height(view.height)
    , m_regions(std::size_t(view.width) * std::size_t(view.height), Region::Sky)
    , m_scored(m_regions.size(), 0)
{
    const glm::vec3 forward = glm::normalize(view.target - view.eye);
    const glm::vec3 right = glm::normalize(glm::cross(forward, glm::vec3(0.0f, 1.0f, 0.0f)));
    const glm::vec3 up = glm::cross(right, forward);
    const float halfWidth = std::tan(view.horizontalFov * 0.5f);
    const float halfHeight = halfWidth * float(view.height) / float(view.width);
    const glm::vec3 sun = glm::normalize(towardsSun);
    std::vector<Region> raw(m_regions.size());
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            const float u = (2.0f * (float(x) + 0.5f) / float(m_width) - 1.0f) * halfWidth;
            const float v = (1.0f - 2.0f * (float(y) + 0.5f) / float(m_height)) * halfHeight;
            const glm::vec3 direction = glm::normalize(forward + right * u + up * v);
            raw[std::size_t(y) * std::size_t(m_width) + std::size_t(x)] =
                classify(house.triangles(), view.eye, direction, sun);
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
            m_scored[index] = own != Region::Sky;
        }
    }
}

} // namespace vistrel::bench::quality
