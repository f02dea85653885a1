#pragma once

// A physics world stand-in for the light measurements: ray hits at given distances, shape
// queries that answer fixed values, tasks run at once on the calling thread, and a record of
// every query.

#include "physics/IPhysics.h"
#include "physics/IPhysicsWrappable.h"
#include "physics/RigidBody.h"
#include "physics/shapes/CollisionShape.h"
#include "physics/shapes/MeshCollisionShape.h"

#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

namespace vistrel::renderer::world::testing {

class FakePhysics : public physics::IPhysics {
public:
    void execute(const std::function<void()>& task) override { task(); }
    void execute(const std::function<void()>& task, const std::function<void()>& completion) override
    {
        task();
        completion();
    }
    void flushTasks() override { ++flushes; }
    bool isUpdating() const override { return updating; }

    // Wrapped objects handed in and taken out (the model instances' physics objects).
    void addRigidBody(const std::shared_ptr<physics::IPhysicsWrappable>& object) override { added.push_back(object); }
    void removeRigidBody(const std::shared_ptr<physics::IPhysicsWrappable>& object) override
    {
        removed.push_back(object);
    }
    std::vector<std::shared_ptr<physics::IPhysicsWrappable>> added;
    std::vector<std::shared_ptr<physics::IPhysicsWrappable>> removed;

    // The rest of the physics world's interface is not used by the world's tests.
    void addRigidBody(const std::shared_ptr<physics::RigidBody>&) override {}
    void removeRigidBody(const std::shared_ptr<physics::RigidBody>&) override {}
    bool waitForAsyncSimulationToComplete(std::chrono::milliseconds) override { return true; }
    void updateSimulationAsync() override {}
    void stopPhysicsThread() override {}
    physics::RayTestResult rayTest(const glm::vec3&, const glm::vec3&, physics::CollisionType,
                                   physics::CollisionType) const override
    {
        return {};
    }
    std::future<physics::RayTestResult> rayTestAsync(const glm::vec3&, const glm::vec3&, physics::CollisionType,
                                                     physics::CollisionType) const override
    {
        return {};
    }
    std::future<std::vector<physics::RayTestResult>> rayTestBatchAsync(const std::vector<physics::RayTestRequest>&,
                                                                       physics::CollisionType,
                                                                       physics::CollisionType) const override
    {
        return {};
    }
    physics::RayTestResult sphereSweepTest(const glm::vec3&, const glm::vec3&, float, physics::CollisionType,
                                           physics::CollisionType) const override
    {
        return {};
    }
    bool collisionTestAny(const glm::mat4&, const std::shared_ptr<physics::CollisionShape>&, physics::CollisionType,
                          physics::CollisionType) const override
    {
        return false;
    }
    physics::MeshRayCastResult rayTest(const std::shared_ptr<physics::MeshCollisionShape>&, const glm::vec3&,
                                       const glm::vec3&) const override
    {
        return {};
    }
    std::vector<std::shared_ptr<physics::IPhysicsWrappable>> testForOverlaps(std::shared_ptr<physics::CollisionShape>&,
                                                                             const XForm&) override
    {
        return {};
    }
    void setSimulating(bool) override {}
    physics::PhysicsStats getStats() const override { return {}; }
    void runGraphicSyncTasks() override {}
    void changeMaximumExpectedPeriodicPhysicsTasksBy(int) override {}

    std::vector<physics::RayTestResult> rayTestBatch(const std::vector<physics::RayTestRequest>& rays,
                                                     physics::CollisionType group,
                                                     physics::CollisionType mask) const override
    {
        batches.push_back(rays.size());
        lastGroup = group;
        lastMask = mask;
        std::vector<physics::RayTestResult> results;
        for (const auto& ray : rays) {
            const glm::vec3 d = ray.to - ray.from;
            // The hit distances of the next rays, in order; 0 means a miss.
            const float distance = next < hitDistances.size() ? hitDistances[next++] : 0.0f;
            const bool hit = distance > 0.0f && distance <= glm::length(ray.to);
            physics::RayTestResult result;
            result.hit = hit;
            result.position = glm::normalize(d) * distance;
            results.push_back(result);
        }
        return results;
    }
    bool coneTestAny(const glm::vec3&, const glm::vec3&, float, float, physics::CollisionType,
                     physics::CollisionType) const override
    {
        shape = "cone";
        return true;
    }
    bool cylinderTestAny(const glm::vec3&, const glm::vec3&, float radius, float height, physics::CollisionType,
                         physics::CollisionType) const override
    {
        shape = "cylinder";
        shapeSize = glm::vec2(radius, height);
        return true;
    }
    bool sphereTestAny(const glm::vec3&, float, physics::CollisionType, physics::CollisionType) const override
    {
        shape = "sphere";
        return false;
    }

    bool updating = false;
    int flushes = 0;
    std::vector<float> hitDistances;
    mutable std::size_t next = 0;
    mutable std::vector<std::size_t> batches;
    mutable physics::CollisionType lastGroup = physics::CollisionType::NOTHING;
    mutable physics::CollisionType lastMask = physics::CollisionType::NOTHING;
    mutable std::string shape;
    mutable glm::vec2 shapeSize{0.0f};
};

} // namespace vistrel::renderer::world::testing
