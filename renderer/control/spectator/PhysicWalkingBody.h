#pragma once

// The spectator's walking body backed by the physics world's pawn: positions handed over are
// applied on the physics worker, the rest on the render thread.

#include "control/spectator/Spectator.h"
#include "physics/walking/PhysicSpectator.h"

#include <atomic>
#include <memory>

namespace vistrel::physics {
class IPhysics;
}

namespace vistrel::renderer::world {

class PhysicWalkingBody : public IWalkingBody {
public:
    PhysicWalkingBody(physics::IPhysics& physics, CVarRegistry& registry);

    void startControl(const glm::vec3& position) override { m_body.startControl(position); }
    void stopControl() override { m_body.stopControl(); }
    void resetControl(const glm::vec3& position) override { m_body.resetControl(position); }
    bool standOnNearestGround(const glm::vec3& position) override;
    // Runs on the physics worker.
    void setToPosition(const glm::vec3& position) override;
    void setTargetVelocity(const glm::vec3& velocity) override { m_body.setTargetVelocity(velocity); }
    glm::vec3 getEyePosition() const override { return m_body.getCurrentEyeLevelPosition(); }
    glm::vec3 getLinearVelocity() const override { return m_body.getLinearVelocity(); }
    physics::PhysicSpectator& getPhysicSpectator() noexcept { return m_body; }

private:
    enum class GroundSearch { None, Pending, Found, NotFound };

    physics::IPhysics& m_physics;
    physics::PhysicSpectator m_body;
    // The last request of `standOnNearestGround`, answered on the physics worker.
    std::shared_ptr<std::atomic<GroundSearch>> m_groundSearch =
        std::make_shared<std::atomic<GroundSearch>>(GroundSearch::None);
};

// The ray test the spectator uses to find what lies under the pointer: every collision type but
// the spectator, auxiliary renderables and gizmos, up to 100 km.
Spectator::RayTest MakePhysicsRayTest(const physics::IPhysics& physics);

} // namespace vistrel::renderer::world
