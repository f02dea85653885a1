#pragma once

// Moves the viewer smoothly to a new pose instead of jumping: to a point clicked on the screen
// (fly-to; for orthographic views a zoom about the clicked point) or to a target view. The
// spectator starts transitions and asks once per frame for the interpolated pose; a transition
// lasts one second (smoothstep). It also finds where a headset controller's laser may teleport
// the viewer: the laser's ray and the search for a standing point run on the physics thread and
// are polled without waiting; a search still running when the teleporter goes works on copies and
// needs only the physics service. Render thread; the fly-to ray test waits at most 100 ms.

#include "control/camera/Camera.h"
#include "control/spectator/VrTeleportLocation.h"
#include "foundation/math/Aabb.h"
#include "foundation/signals/Signal.h"
#include "foundation/signals/SignalContainer.h"

#include "api/public/CameraParams.h"
#include "physics/RayTestResult.h"

#include <functional>
#include <future>

namespace vistrel::physics {
class IPhysics;
}

namespace vistrel::renderer::world {

class SpectatorTeleporter : SignalContainer {
public:
    // The last frame's duration in seconds.
    using FrameDurationSource = std::function<double()>;

    SpectatorTeleporter(CVarRegistry& registry, FrameDurationSource frameSeconds, physics::IPhysics& physics);

    // Fly-to along a ray from the camera; false (nothing changes) when the ray hits nothing.
    bool setTarget(const glm::vec3& rayOrigin, const glm::vec3& rayDirection, const Camera& camera);
    void setTarget(const glm::vec3& position, const glm::quat& rotation, const Camera& camera);
    // Advances the transition; true when the caller must apply the current pose this frame.
    bool updateIfActive(ProjectionType projectionType);
    void finish();

    bool isActive() const noexcept { return m_active; }
    bool isOrthoTeleport() const noexcept { return m_orthoTeleport; }
    const glm::vec3& getCurrentPosition() const noexcept { return m_currentPosition; }
    const glm::quat& getCurrentRotation() const noexcept { return m_currentRotation; }
    const glm::vec4& getCurrentOrthoWindow() const noexcept { return m_currentOrthoWindow; }
    lsignal::signal<void(CameraTransitionEnded)>& getOnTeleportEnded() noexcept { return m_teleportEnded; }

    // A ray into the scene; on a miss the ray's end, which counts as a hit inside the box.
    bool rayTest(const glm::vec3& origin, const glm::vec3& direction, const Aabb& box, float maxDistance,
                 glm::vec3& hitPosition, glm::vec3& hitNormal) const;

    // The sweeps of the location search (spheres of the spectator's group against everything).
    glm::vec3 getNextGroundLocation(const glm::vec3& point, float radius, float distance) const;
    bool sphereSweepTest(const glm::vec3& from, const glm::vec3& to, float radius, glm::vec3& hitPosition) const;
    bool sphereCollisionTest(const glm::vec3& point, float radius, glm::vec3& hitPosition) const;
    // Whether a standing body at the ground point would touch anything.
    bool spectatorCollisionTest(const glm::vec3& groundPoint, glm::vec3& hitNormal, glm::vec3& hitPosition) const;
    // A standing point for a teleport aimed at `point` (surface `normal`) while travelling along
    // `direction`; false, leaving `location` unchanged, when there is none.
    bool getValidVrTeleportLocation(const glm::vec3& direction, const glm::vec3& point, const glm::vec3& normal,
                                    const Aabb& box, glm::vec3& location) const;

    // Once per frame while a controller points: takes the finished laser ray (and starts a new
    // location search for it), then casts the next one. At most one ray is in flight.
    void updateVrLaser(const glm::vec3& origin, const glm::vec3& direction, const Aabb& box, float maxDistance);
    void updateVrTeleport(const glm::vec3& direction, const Aabb& box);
    physics::RayTestResult getVrLaserHit() const { return m_laserHit; }
    VrTeleportLocation getVrTeleportLocation() const { return m_vrTeleportLocation; }

private:
    void end();

    CVarRegistry& m_registry;
    FrameDurationSource m_frameSeconds;
    physics::IPhysics& m_physics;
    bool m_active = false;
    bool m_orthoTeleport = false;
    float m_progress = 0.0f;
    glm::vec3 m_startPosition{0.0f};
    glm::quat m_startRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 m_targetPosition{0.0f};
    glm::quat m_targetRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec4 m_startOrthoWindow{0.0f, 1.0f, 0.0f, 1.0f};
    glm::vec4 m_targetOrthoWindow{0.0f, 1.0f, 0.0f, 1.0f};
    glm::vec3 m_currentPosition{0.0f};
    glm::quat m_currentRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec4 m_currentOrthoWindow{0.0f, 1.0f, 0.0f, 1.0f};
    lsignal::signal<void(CameraTransitionEnded)> m_teleportEnded;
    physics::RayTestResult m_laserHit;
    std::future<physics::RayTestResult> m_pendingLaserQuery;
    VrTeleportLocation m_vrTeleportLocation;
    std::future<VrTeleportLocation> m_pendingLocationQuery;
};

} // namespace vistrel::renderer::world
