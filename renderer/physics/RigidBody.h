#pragma once

// The renderer's handle on one body of the physics world: the settings it is made from (start
// transform, shape, mass, friction, group and mask); the Bullet objects exist only while the
// world has it attached (`attach`/`detach`, on the physics worker). Owners move, push and read it
// on the worker or on the render thread while the worker is idle after a frame barrier.
// Operations on a detached body do nothing (getters answer the identity or zero). The Bullet
// objects come from the shared small-object pools.

#include "foundation/math/XForm.h"
#include "physics/CollisionType.h"
#include "physics/memory/MultiPoolAllocator.h"
#include "physics/shapes/CollisionShape.h"

#include <functional>
#include <memory>

#include <glm/vec3.hpp>

class btDynamicsWorld;
class btRigidBody;
class btDefaultMotionState;
class btCollisionShape;

namespace vistrel::physics {

class RigidBody : public std::enable_shared_from_this<RigidBody> {
public:
    struct BodySettings {
        bool dynamic = false;
        XForm transform;
        std::shared_ptr<CollisionShape> shape;
        float mass = 0.0f;
        float friction = 0.0f;
        CollisionType group = CollisionType::NOTHING;
        CollisionType mask = CollisionType::NOTHING;
    };

    // A static body.
    RigidBody(const XForm& transform, const std::shared_ptr<CollisionShape>& shape, CollisionType group,
              CollisionType mask);
    // A dynamic body.
    RigidBody(const XForm& transform, const std::shared_ptr<CollisionShape>& shape, float mass, float friction,
              CollisionType group, CollisionType mask);
    virtual ~RigidBody();
    RigidBody(const RigidBody&) = delete;
    RigidBody& operator=(const RigidBody&) = delete;

    // Per simulation step on the worker (dynamic bodies), with the step length.
    virtual void update(float stepSeconds);
    // On the render thread after a completed frame barrier, with the interpolation factor.
    virtual void prepareRenderState(float interpolation);

    bool isDynamic() const noexcept { return m_settings->dynamic; }
    bool isAttached() const noexcept { return m_bulletBody != nullptr; }
    const BodySettings& getSettings() const noexcept { return *m_settings; }

    void attach(btDynamicsWorld& world, const std::function<void()>& onTransformChanged);
    void detach(btDynamicsWorld& world);

    void setTransform(const XForm& transform, bool updateShape);
    XForm getTransform() const;
    void setLinearVelocity(const glm::vec3& velocity);
    glm::vec3 getLinearVelocity() const;
    void applyCentralForce(const glm::vec3& force);
    void setDamping(float linear, float angular);
    btRigidBody* getBulletBody() const noexcept { return m_bulletBody.get(); }

    // Where every body's Bullet body and motion states come from: pools of 128 to 1024 bytes.
    static MultiPoolAllocator<char> s_smallObjectAllocator;

private:
    std::unique_ptr<BodySettings> m_settings;
    std::shared_ptr<btRigidBody> m_bulletBody;
    std::shared_ptr<btDefaultMotionState> m_motionState;
    std::shared_ptr<btCollisionShape> m_bulletShape;
    std::function<void()> m_onTransformChanged;
    std::function<void(const std::shared_ptr<btRigidBody>&, const XForm&)> m_rescale;
};

} // namespace vistrel::physics
