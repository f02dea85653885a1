#pragma once

// The renderer's rigid-body world as the rest of the renderer reaches it. Everything Bullet runs
// on one worker thread; other threads queue tasks and get results through futures, through the
// graphic-sync queue drained by the render thread, or by waiting at most 100 ms (synchronous
// queries: a time-out answers the empty result and is logged). A call made on the worker itself
// runs at once, in place.

#include "foundation/math/XForm.h"
#include "physics/CollisionType.h"
#include "physics/RayTestResult.h"

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace vistrel::physics {

class CollisionShape;
class IPhysicsWrappable;
class MeshCollisionShape;
class RigidBody;

class IPhysics {
public:
    virtual ~IPhysics() = default;

    virtual void addRigidBody(const std::shared_ptr<RigidBody>& body) = 0;
    virtual void addRigidBody(const std::shared_ptr<IPhysicsWrappable>& wrappable) = 0;
    virtual void removeRigidBody(const std::shared_ptr<RigidBody>& body) = 0;
    virtual void removeRigidBody(const std::shared_ptr<IPhysicsWrappable>& wrappable) = 0;
    // True when the worker reached this frame's barrier within the time-out and is now idle.
    virtual bool waitForAsyncSimulationToComplete(std::chrono::milliseconds timeout) = 0;
    virtual void updateSimulationAsync() = 0;
    virtual void stopPhysicsThread() = 0;

    virtual RayTestResult rayTest(const glm::vec3& from, const glm::vec3& to, CollisionType group,
                                  CollisionType mask) const = 0;
    virtual std::future<RayTestResult> rayTestAsync(const glm::vec3& from, const glm::vec3& to, CollisionType group,
                                                    CollisionType mask) const = 0;
    virtual std::vector<RayTestResult> rayTestBatch(const std::vector<RayTestRequest>& requests, CollisionType group,
                                                    CollisionType mask) const = 0;
    virtual std::future<std::vector<RayTestResult>>
    rayTestBatchAsync(const std::vector<RayTestRequest>& requests, CollisionType group, CollisionType mask) const = 0;
    virtual RayTestResult sphereSweepTest(const glm::vec3& from, const glm::vec3& to, float radius, CollisionType group,
                                          CollisionType mask) const = 0;
    // A cone with its apex at the position, reaching along the direction for the height.
    virtual bool coneTestAny(const glm::vec3& position, const glm::vec3& direction, float radius, float height,
                             CollisionType group, CollisionType mask) const = 0;
    // A cylinder from the position along the direction; `diameter` is its full width.
    virtual bool cylinderTestAny(const glm::vec3& position, const glm::vec3& direction, float diameter, float height,
                                 CollisionType group, CollisionType mask) const = 0;
    virtual bool sphereTestAny(const glm::vec3& centre, float radius, CollisionType group,
                               CollisionType mask) const = 0;
    virtual bool collisionTestAny(const glm::mat4& transform, const std::shared_ptr<CollisionShape>& shape,
                                  CollisionType group, CollisionType mask) const = 0;

    // A ray in the mesh's own space against that mesh alone; answers a hit when it cannot tell.
    virtual MeshRayCastResult rayTest(const std::shared_ptr<MeshCollisionShape>& mesh, const glm::vec3& from,
                                      const glm::vec3& to) const = 0;
    // The owners of the wrapped bodies a shape at the transform (with its scale) touches, one entry per contact
    // point; runs on the calling thread, so only while the worker is idle after a frame barrier.
    virtual std::vector<std::shared_ptr<IPhysicsWrappable>> testForOverlaps(std::shared_ptr<CollisionShape>& shape,
                                                                            const XForm& transform) = 0;
    // As testForOverlaps, but only the contacts where the shape reaches deeper than `depth` into
    // the body: touching and near bodies are left out. Without its own test, every overlap.
    virtual std::vector<std::shared_ptr<IPhysicsWrappable>> testForPenetrations(std::shared_ptr<CollisionShape>& shape,
                                                                                const XForm& transform, float /*depth*/)
    {
        return testForOverlaps(shape, transform);
    }

    virtual void execute(const std::function<void()>& task) = 0;
    // After `task`, hands `graphicSyncTask` to the render thread (`runGraphicSyncTasks`).
    virtual void execute(const std::function<void()>& task, const std::function<void()>& graphicSyncTask) = 0;
    // Returns when every task queued before the call has run.
    virtual void flushTasks() = 0;
    virtual void setSimulating(bool simulating) = 0;
    virtual bool isUpdating() const = 0;
    virtual PhysicsStats getStats() const = 0;
    virtual void runGraphicSyncTasks() = 0;
    virtual void changeMaximumExpectedPeriodicPhysicsTasksBy(int change) = 0;

    // Queued; the future of f's result (ready at once on the worker).
    template <typename T>
    std::future<T> execute(const std::function<T()>& f)
    {
        auto task = std::make_shared<std::packaged_task<T()>>(f);
        std::future<T> future = task->get_future();
        execute(std::function<void()>([task]() { (*task)(); }));
        return future;
    }
};

} // namespace vistrel::physics
