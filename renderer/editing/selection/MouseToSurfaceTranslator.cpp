/*
 * Casts one asynchronous ray from the camera through a screen position and hands back the surface
 * point it meets. A caller starts a translation, then polls retrieveResult until ready is set;
 * starting again before that does nothing.
 */
#include "editing/selection/MouseToSurfaceTranslator.h"

#include "control/camera/Camera.h"
#include "foundation/Log.h"
#include "physics/IPhysics.h"

namespace vistrel::renderer::editing::selection::detail {

namespace {

using physics::CollisionType;

constexpr float SurfaceRayLength = 10000.0f;
// As for single placement, decorations count.
constexpr CollisionType SurfaceMask =
    ~(CollisionType::SPECTATOR | CollisionType::AUX_RENDERABLE | CollisionType::GIZMO);

} // namespace

void MouseToSurfaceTranslator::startTranslation(const world::Camera& camera, const glm::vec2& screenPosition)
{
    glm::vec3 origin(0.0f);
    glm::vec3 direction(0.0f);
    if (m_pending || !camera.getRayOriginAndDirection(screenPosition, origin, direction)) {
        return;
    }
    m_pending =
        m_physics.rayTestAsync(origin, origin + direction * SurfaceRayLength, CollisionType::SPECTATOR, SurfaceMask);
}

MouseToSurfaceTranslator::Result MouseToSurfaceTranslator::retrieveResult()
{
    // The zero timeout only polls, so the render thread never blocks here. Not ready differs from
    // a miss, which has ready true and hit false.
    if (!m_pending || m_pending->wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        return {};
    }
    physics::RayTestResult result;
    try {
        result = m_pending->get();
    } catch (const std::exception& error) {
        // The physics worker went away: the ray counts as a miss.
        PLOG_WARNING << "AreaSelectionInteraction: a surface ray was lost: " << error.what();
    }
    // A future can be read only once, and startTranslation refuses while one is stored.
    m_pending.reset();
    return {true, result.hit, result.position};
}

} // namespace vistrel::renderer::editing::selection::detail
