#pragma once

// The surface point under a screen position, by one ray test at a time on the physics worker,
// polled without waiting. The surfaces are everything but the viewer and the editing objects
// themselves (which lie under the pointer). Render thread only.

#include "physics/RayTestResult.h"

#include <future>
#include <optional>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace vistrel::physics {
class IPhysics;
}
namespace vistrel::renderer::world {
class Camera;
}

namespace vistrel::renderer::editing::selection::detail {

class MouseToSurfaceTranslator {
public:
    struct Result {
        bool ready = false;
        bool hit = false;
        glm::vec3 position{0.0f};
    };

    explicit MouseToSurfaceTranslator(const physics::IPhysics& physics)
        : m_physics(physics)
    {
    }
    // Nothing while a ray is in flight or the camera gives none for the position.
    void startTranslation(const world::Camera& camera, const glm::vec2& screenPosition);
    // The answer of the ray in flight once it has come.
    Result retrieveResult();
    bool isPending() const noexcept { return m_pending.has_value(); }

private:
    const physics::IPhysics& m_physics;
    std::optional<std::future<physics::RayTestResult>> m_pending;
};

} // namespace vistrel::renderer::editing::selection::detail
