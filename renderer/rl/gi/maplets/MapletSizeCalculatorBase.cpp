/*
 * Relates an instance's distance from the camera to maplet UV rates per pixel, and a wanted edge
 * length to a size level. The two calculations do not call each other and keep no state. Distances
 * to triangles stay squared until the nearest is known, so one square root is enough.
 */
#include "rl/gi/maplets/MapletSizeCalculatorBase.h"

#include "control/camera/Camera.h"

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vistrel::renderer::rl::gi::maplets {

namespace detail {

float dotSquared(const glm::vec3& v) noexcept
{
    return glm::dot(v, v);
}

// The signs sum to 2 or more when p projects onto the triangle, and the plane distance applies;
// otherwise the nearest edge decides. For (0,0,0), (1,0,0), (0,1,0) and p (0.25,0.25,2) the result
// is 4. A triangle without area has a zero normal and takes the edge path.
float distanceToTriangleSquared(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& p) noexcept
{
    const glm::vec3 ba = b - a;
    const glm::vec3 cb = c - b;
    const glm::vec3 ac = a - c;
    const glm::vec3 pa = p - a;
    const glm::vec3 pb = p - b;
    const glm::vec3 pc = p - c;
    const glm::vec3 n = glm::cross(ba, ac);
    const auto sign = [](float v) { return float((v > 0.0f) - (v < 0.0f)); };
    if (sign(glm::dot(glm::cross(ba, n), pa)) + sign(glm::dot(glm::cross(cb, n), pb))
            + sign(glm::dot(glm::cross(ac, n), pc))
        < 2.0f) {
        const auto edge = [](const glm::vec3& e, const glm::vec3& q) {
            const float length = dotSquared(e);
            const float t = length > 0.0f ? std::clamp(glm::dot(e, q) / length, 0.0f, 1.0f) : 0.0f;
            return dotSquared(e * t - q);
        };
        return std::min({edge(ba, pa), edge(cb, pb), edge(ac, pc)});
    }
    const float plane = glm::dot(n, pa);
    const float normal = dotSquared(n);
    return normal > 0.0f ? plane * plane / normal : dotSquared(pa);
}

} // namespace detail

std::pair<glm::vec2, glm::vec2>
MapletSizeCalculatorBase::CalculateMapletInstanceMetrics(const MapletInstanceGeometry& instance,
                                                         const world::Camera& camera, glm::ivec2 maxResolution)
{
    const glm::vec3 p = camera.getPosition();
    float distance = 0.0f;
    if (instance.boundingBox.isInside(p)) {
        float nearest = std::numeric_limits<float>::max();
        const std::span<const glm::vec3> v = instance.worldVertices;
        for (size_t t = 0; t + 2 < v.size(); t += 3) {
            nearest = std::min(nearest, detail::distanceToTriangleSquared(v[t], v[t + 1], v[t + 2], p));
        }
        distance = std::sqrt(nearest);
    } else {
        distance = instance.boundingBox.getScaledDistance(p, glm::vec3(1.0f));
    }
    const glm::vec2 world(instance.maxMapletUvPerWorldSpace, instance.averageMapletUvPerWorldSpace);

    const glm::uvec2 resolution = glm::max(camera.getResolution(), glm::uvec2(1));
    const uint32_t most = uint32_t(std::max(maxResolution.x, 1)) * uint32_t(std::max(maxResolution.y, 1));
    // Shrinks to the allowed pixel count, keeps the aspect ratio and never enlarges: 3840x2160
    // limited to 1920x1080 gives f 0.5.
    const float f = std::sqrt(std::min(float(most) / float(resolution.x * resolution.y), 1.0f));
    const glm::uvec2 estimation(uint32_t(float(resolution.x) * f), uint32_t(float(resolution.y) * f));
    const glm::mat4 pixels = world::Camera::GetProjToPixels(estimation) * camera.getProjectionMatrix();
    const float s = std::max(pixels[0][0], pixels[1][1]);
    // Under perspective a world unit at this distance spans s / distance pixels, so k is the world
    // area per pixel: distance 10 and s 1000 give 0.0001.
    const float k = s != 0.0f ? distance * distance / (s * s) : 0.0f;
    return {world * k, world};
}

MapletSizeLevel MapletSizeCalculatorBase::CalculateMapletSizeLevel(float targetEdge, uint64_t layerEdge,
                                                                   float bias) noexcept
{
    const float e = float(layerEdge);
    // A target that is not a number (0 / 0) counts as the smallest maplet.
    if (std::isnan(targetEdge)) {
        return SmallestMapletLevel;
    }
    // Each level halves the edge, and rounding down favours the larger maplet: layer edge 1024 and
    // target 200 give 2.36, so level 2 with edge 256. Targets above the layer edge count as the
    // layer edge.
    const float quotient = e / std::min(e, targetEdge);
    const float level = std::floor(std::max(0.0f, std::log2(quotient) + bias));
    // Also catches the infinity from a zero target, before the integer conversion.
    if (!(level < float(SmallestMapletLevel))) {
        return SmallestMapletLevel;
    }
    return MapletSizeLevel(level);
}

} // namespace vistrel::renderer::rl::gi::maplets
