#include "control/spectator/PhysicWalkingBody.h"

#include "physics/IPhysics.h"

namespace vistrel::renderer::world {

PhysicWalkingBody::PhysicWalkingBody(physics::IPhysics& physics, CVarRegistry& registry)
    : m_physics(physics)
    , m_body(physics, registry)
{
}

void PhysicWalkingBody::setToPosition(const glm::vec3& position)
{
    m_physics.execute([this, position]() { m_body.setToPosition(position); });
}

bool PhysicWalkingBody::standOnNearestGround(const glm::vec3& position)
{
    // The probes run on the worker, which the render thread's frame may hold paused: the answer
    // comes in a later frame, and until then the walker waits where it is.
    const GroundSearch last = m_groundSearch->load();
    if (last == GroundSearch::NotFound) {
        m_groundSearch->store(GroundSearch::None);
        return false;
    }
    if (last != GroundSearch::Pending) {
        m_groundSearch->store(GroundSearch::Pending);
        m_physics.execute([this, search = m_groundSearch, position]() {
            search->store(m_body.placeOnNearestGround(position) ? GroundSearch::Found : GroundSearch::NotFound);
        });
    }
    return true;
}

Spectator::RayTest MakePhysicsRayTest(const physics::IPhysics& physics)
{
    return [&physics](const glm::vec3& origin, const glm::vec3& direction) -> std::optional<float> {
        const auto mask = static_cast<physics::CollisionType>(0xFBBB);
        const physics::RayTestResult hit =
            physics.rayTest(origin, origin + direction * 100000.0f, physics::CollisionType::ALL, mask);
        return hit.hit ? std::optional<float>(hit.distance) : std::nullopt;
    };
}

} // namespace vistrel::renderer::world
