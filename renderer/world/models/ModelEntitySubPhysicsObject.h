#pragma once

// What the physics world sees of one model instance, or of one index collector of it: the
// instance's transform, the collision group of the model or collector, the mask 68 (spectator
// and auxiliary renderables) and the shape; the physics world hands back the rigid body. The
// instance owns its objects; an object refers back to its instance without owning it.

#include "physics/IPhysicsWrappable.h"

#include <cstddef>
#include <limits>
#include <memory>

namespace vistrel::renderer::world {

class ModelEntity;

class ModelEntitySubPhysicsObject : public physics::IPhysicsWrappable {
public:
    static constexpr std::size_t WHOLE_MODEL = std::numeric_limits<std::size_t>::max();
    static constexpr physics::CollisionType COLLISION_MASK =
        physics::CollisionType::SPECTATOR | physics::CollisionType::AUX_RENDERABLE;

    ModelEntitySubPhysicsObject(physics::CollisionType type, std::shared_ptr<physics::CollisionShape> shape,
                                const ModelEntity& entity, std::size_t indexCollector = WHOLE_MODEL);
    ~ModelEntitySubPhysicsObject() override;

    XForm getStartTransform() const override;
    physics::CollisionType getCollisionGroup() const override { return m_type; }
    physics::CollisionType getCollisionMask() const override { return COLLISION_MASK; }
    std::shared_ptr<physics::CollisionShape> getCollisionShape() const override { return m_shape; }
    void setRigidBody(const std::shared_ptr<physics::RigidBody>& body) override { m_rigidBody = body; }
    const std::shared_ptr<physics::RigidBody>& getRigidBody() const override { return m_rigidBody; }

    const ModelEntity& getModelEntity() const noexcept { return m_entity; }
    bool isIndexCollectorPhysicsObject() const noexcept { return m_indexCollector != WHOLE_MODEL; }
    std::size_t getIndexCollectorIndex() const noexcept { return m_indexCollector; }

private:
    physics::CollisionType m_type;
    std::shared_ptr<physics::CollisionShape> m_shape;
    std::shared_ptr<physics::RigidBody> m_rigidBody;
    const ModelEntity& m_entity;
    std::size_t m_indexCollector;
};

} // namespace vistrel::renderer::world
