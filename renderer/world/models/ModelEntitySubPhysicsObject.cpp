/*
 * Ties a collision shape and group to one model instance and takes the start transform from that
 * instance.
 */
#include "world/models/ModelEntitySubPhysicsObject.h"

#include "physics/RigidBody.h"
#include "physics/shapes/CollisionShape.h"
#include "world/models/ModelEntity.h"

namespace vistrel::renderer::world {

ModelEntitySubPhysicsObject::ModelEntitySubPhysicsObject(physics::CollisionType type,
                                                         std::shared_ptr<physics::CollisionShape> shape,
                                                         const ModelEntity& entity, std::size_t indexCollector)
    : m_type(type)
    , m_shape(std::move(shape))
    , m_entity(entity)
    , m_indexCollector(indexCollector)
{
}

ModelEntitySubPhysicsObject::~ModelEntitySubPhysicsObject() = default;

XForm ModelEntitySubPhysicsObject::getStartTransform() const
{
    // Read from the entity at each call, not stored, so it follows the instance; the entity must
    // outlive this object.
    return m_entity.getXForm();
}

} // namespace vistrel::renderer::world
