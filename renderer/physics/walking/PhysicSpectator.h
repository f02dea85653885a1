#pragma once

// The spectator's handle on its walking body in the physics world: creates the pawn when walking
// starts, removes it when it stops, places it on the ground below a viewer position and reads
// its interpolated state. Render thread, except `setToPosition` (physics worker).

#include "physics/walking/SpectatorPawn.h"

#include <memory>

#include <glm/vec3.hpp>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::physics {

class IPhysics;

class PhysicSpectator {
public:
    PhysicSpectator(IPhysics& physics, renderer::CVarRegistry& registry);
    ~PhysicSpectator();
    PhysicSpectator(const PhysicSpectator&) = delete;
    PhysicSpectator& operator=(const PhysicSpectator&) = delete;

    // Starts walking with the viewer's eyes at `position`, standing on the ground under them. A
    // viewer with no ground within a step of its feet (one an orthographic view backed out of
    // the scene, high above the site or under its ground face) is stood on the nearest ground
    // straight below, else straight above it; over no ground at all it keeps its height and falls.
    void startControl(glm::vec3 position);
    void stopControl();
    void resetControl(const glm::vec3& position);
    // Puts the pawn on the nearest ground straight below the eyes, else straight above them (a
    // walker that fell through the ground); false, and the pawn left as it is, when there is
    // none or no pawn. Physics worker, as `setToPosition`.
    bool placeOnNearestGround(const glm::vec3& eyePosition);

    glm::vec3 getOriginForTargetPosition(const glm::vec3& eyePosition) const;
    void findStartPosition(const glm::vec3& eyePosition);
    void setToPosition(const glm::vec3& eyePosition);
    void setTargetVelocity(const glm::vec3& velocity);

    glm::vec3 getCurrentEyeLevelPosition() const;
    glm::vec3 getCurrentGroundPosition() const;
    glm::vec3 getLinearVelocity() const;
    float getHalfHeight() const;
    bool checkGroundClose(const glm::vec3& centre, glm::vec3& ground) const;
    const std::shared_ptr<SpectatorPawn>& getPawn() const noexcept { return m_pawn; }

private:
    // How far straight down and up `getStartOrigin` looks for ground, in metres.
    static constexpr float GROUND_SEARCH_REACH = 10000.0f;

    // The centre for eyes at `eyePosition`, on the ground under them when the probe finds it
    // (then true), else at the eyes' height.
    bool findOrigin(const glm::vec3& eyePosition, glm::vec3& origin) const;
    glm::vec3 getStartOrigin(const glm::vec3& eyePosition) const;
    // The same; whether it stands on ground (else the eyes' height).
    bool findStartOrigin(const glm::vec3& eyePosition, glm::vec3& origin) const;
    void createPawn(const glm::vec3& origin);
    void placePawn(const glm::vec3& origin);

    IPhysics& m_physics;
    renderer::CVarRegistry& m_registry;
    std::shared_ptr<SpectatorPawn> m_pawn;
};

} // namespace vistrel::physics
