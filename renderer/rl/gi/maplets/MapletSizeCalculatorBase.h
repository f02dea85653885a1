#pragma once

// What size calculators share: the registry, the instance's metrics (maplet-coordinate area per
// screen pixel at the camera's distance, and per square metre) and the level of a target edge.

#include "rl/gi/maplets/IMapletSizeCalculator.h"

#include <glm/vec2.hpp>

#include <utility>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rl::gi::maplets {

namespace detail {
float dotSquared(const glm::vec3& v) noexcept;
// The squared distance from p to the triangle (a, b, c).
float distanceToTriangleSquared(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                                const glm::vec3& p) noexcept;
} // namespace detail

class MapletSizeCalculatorBase : public IMapletSizeCalculator {
public:
    explicit MapletSizeCalculatorBase(const CVarRegistry& registry)
        : registry(registry)
    {
    }

    // (screen, world), each (maximum, average): maplet-coordinate area per screen pixel at the
    // instance's distance from the camera (the camera's resolution scaled down to at most the
    // pixels of `maxResolution`), and per square metre.
    static std::pair<glm::vec2, glm::vec2> CalculateMapletInstanceMetrics(const MapletInstanceGeometry& instance,
                                                                          const world::Camera& camera,
                                                                          glm::ivec2 maxResolution);
    // floor(max(0, log2(E / min(E, t)) + bias)), at most 4 (also for a target of 0 or none).
    static MapletSizeLevel CalculateMapletSizeLevel(float targetEdge, uint64_t layerEdge, float bias) noexcept;

protected:
    const CVarRegistry& registry;
};

} // namespace vistrel::renderer::rl::gi::maplets
