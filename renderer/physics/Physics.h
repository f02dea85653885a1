#pragma once

// The Bullet discrete dynamics world on its own worker thread ("Vistrel physics"). Every Bullet
// object is created, changed, stepped, queried and destroyed there; other threads queue tasks in
// a first-in-first-out queue. The render loop meets the worker once per frame at a barrier
// (`waitForAsyncSimulationToComplete`, bounded) and then lets it simulate the next frame
// (`updateSimulationAsync`) while it renders. Between the two the worker holds its changes back,
// but a query that only reads the world runs when nothing that changes it is queued before it:
// the application's thread picks while the render thread holds the frame. Every wait on the worker is bounded except
// `flushTasks`, which keeps waking the worker until its task has run or the worker crashed.
//
// Slices: Physics.cpp (worker, queue, barrier, simulation, bodies), PhysicsQueries.cpp (queries).

#include "physics/IPhysics.h"
#include "physics/IPhysicsDebugDrawer.h"
#include "physics/feedback/DeltaControl.h"

#include "foundation/threading/TaskQueue.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
class btCollisionShape;
class btTransform;

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::physics {

class Physics : public IPhysics {
public:
    explicit Physics(const renderer::CVarRegistry& registry);
    ~Physics() override;
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    void addRigidBody(const std::shared_ptr<RigidBody>& body) override;
    void addRigidBody(const std::shared_ptr<IPhysicsWrappable>& wrappable) override;
    void removeRigidBody(const std::shared_ptr<RigidBody>& body) override;
    void removeRigidBody(const std::shared_ptr<IPhysicsWrappable>& wrappable) override;
    bool waitForAsyncSimulationToComplete(std::chrono::milliseconds timeout) override;
    void updateSimulationAsync() override;
    void stopPhysicsThread() override;

    RayTestResult rayTest(const glm::vec3& from, const glm::vec3& to, CollisionType group,
                          CollisionType mask) const override;
    std::future<RayTestResult> rayTestAsync(const glm::vec3& from, const glm::vec3& to, CollisionType group,
                                            CollisionType mask) const override;
    std::vector<RayTestResult> rayTestBatch(const std::vector<RayTestRequest>& requests, CollisionType group,
                                            CollisionType mask) const override;
    std::future<std::vector<RayTestResult>> rayTestBatchAsync(const std::vector<RayTestRequest>& requests,
                                                              CollisionType group, CollisionType mask) const override;
    RayTestResult sphereSweepTest(const glm::vec3& from, const glm::vec3& to, float radius, CollisionType group,
                                  CollisionType mask) const override;
    bool coneTestAny(const glm::vec3& position, const glm::vec3& direction, float radius, float height,
                     CollisionType group, CollisionType mask) const override;
    bool cylinderTestAny(const glm::vec3& position, const glm::vec3& direction, float diameter, float height,
                         CollisionType group, CollisionType mask) const override;
    bool sphereTestAny(const glm::vec3& centre, float radius, CollisionType group, CollisionType mask) const override;
    bool collisionTestAny(const glm::mat4& transform, const std::shared_ptr<CollisionShape>& shape, CollisionType group,
                          CollisionType mask) const override;

    MeshRayCastResult rayTest(const std::shared_ptr<MeshCollisionShape>& mesh, const glm::vec3& from,
                              const glm::vec3& to) const override;
    std::vector<std::shared_ptr<IPhysicsWrappable>> testForOverlaps(std::shared_ptr<CollisionShape>& shape,
                                                                    const XForm& transform) override;
    std::vector<std::shared_ptr<IPhysicsWrappable>> testForPenetrations(std::shared_ptr<CollisionShape>& shape,
                                                                        const XForm& transform, float depth) override;

    using IPhysics::execute;
    void execute(const std::function<void()>& task) override;
    void execute(const std::function<void()>& task, const std::function<void()>& graphicSyncTask) override;
    void flushTasks() override;
    void setSimulating(bool simulating) override { m_simulating.exchange(simulating); }

    // Debug drawing: the renderer gives the factory of its drawer; `enableDebug` (queued)
    // installs a new drawer or removes it, and after every task the worker draws the world into
    // it when something changed. `drawDebugGeometry` adds the latest shapes (render thread).
    using DebugDrawerFactory = std::function<std::shared_ptr<IPhysicsDebugDrawer>()>;
    void setDebugDrawerFactory(DebugDrawerFactory factory);
    void enableDebug(bool enable);
    void drawDebugGeometry(vistrel::renderer::rl::meshes::IndicatorGeometry& geometry) const;
    bool isUpdating() const override;
    PhysicsStats getStats() const override { return {m_lastRate, m_lowestRate, m_highestRate}; }
    void runGraphicSyncTasks() override;
    void changeMaximumExpectedPeriodicPhysicsTasksBy(int change) override;

    bool hasCrashed() const noexcept { return m_crashed.load(); }
    // Queued: steps the world by `seconds` of simulation time in steps of the current length,
    // whatever the wall clock says (tests, benchmarks and offline use).
    std::future<void> advanceSimulation(float seconds);
    // The simulation time not yet stepped and the current step length, in seconds.
    float getAccumulator() const noexcept { return m_accumulator; }
    float getStepLength() const noexcept { return m_stepControl.getValue(); }

private:
    // What a queued task does to the world: a reading task may run while the frame holds the
    // worker paused, as long as no changing task is queued before it.
    enum class TaskKind { Changes, Reads };
    struct QueuedTask {
        std::function<void()> run;
        TaskKind kind;
    };
    // Queues a callable (or runs it at once on the worker); its future reports a broken promise
    // when the worker was already stopped.
    template <typename T>
    std::future<T> pushAsyncTask(std::function<T()> callable, TaskKind kind = TaskKind::Changes) const;
    // A task that only reads the world (the queries).
    template <typename T>
    std::future<T> pushQuery(std::function<T()> callable) const
    {
        return pushAsyncTask<T>(std::move(callable), TaskKind::Reads);
    }
    void enqueue(std::function<void()> task, TaskKind kind) const;
    // Under m_queueMutex: whether the front task may run now.
    bool frontTaskRunnable() const noexcept
    {
        return !m_tasks.empty() && (!m_paused || m_tasks.front().kind == TaskKind::Reads);
    }
    // Waits at most 100 ms for a query; a time-out answers `failure`, or throws once when the
    // worker crashed.
    template <typename T>
    T waitForQuery(std::future<T> future, T failure, const char* query) const;
    // Logs the miss; throws CloseException once when the worker has crashed.
    void reportQueryTimeOut(const char* query) const;
    bool onWorkerThread() const noexcept { return std::this_thread::get_id() == m_workerId.load(); }

    void workerThreadProc();
    void workerLoop();
    void initializeBullet();
    void cleanupBullet();
    void updateSimulation();
    // Steps while the accumulator holds more than one step.
    void stepAccumulated(float step);
    void updateStats();
    // After every task: draws the world into the published drawer when something changed.
    void registerDebugGeometry();
    // A contact test of a shape (built on the worker) at a placement.
    bool shapeTestAny(std::function<std::unique_ptr<btCollisionShape>()> makeShape, const btTransform& placement,
                      CollisionType group, CollisionType mask, const char* query) const;
    RayTestResult rayTestImpl(const glm::vec3& from, const glm::vec3& to, CollisionType group,
                              CollisionType mask) const;

    std::unique_ptr<btDefaultCollisionConfiguration> m_collisionConfiguration;
    std::unique_ptr<btCollisionDispatcher> m_dispatcher;
    std::unique_ptr<btBroadphaseInterface> m_broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> m_solver;
    std::unique_ptr<btDiscreteDynamicsWorld> m_world;
    std::set<std::shared_ptr<RigidBody>> m_bodies;
    std::set<std::shared_ptr<RigidBody>> m_dynamicBodies;
    std::atomic<bool> m_debugChanged{true};
    DebugDrawerFactory m_debugDrawerFactory;
    // Guards the published drawer, which the render thread draws from.
    mutable std::mutex m_debugDrawerMutex;
    std::shared_ptr<IPhysicsDebugDrawer> m_debugDrawer;
    std::uint32_t m_expectedPeriodicTasks = 3;
    std::uint32_t m_taskCounter = 0;
    std::chrono::steady_clock::time_point m_statsWindowStart;
    float m_lastRate = 0.0f;
    float m_highestRate = 0.0f;
    float m_lowestRate = 100000.0f;
    std::shared_ptr<TaskQueue> m_graphicSyncQueue;
    const renderer::CVarRegistry& m_registry;
    mutable std::mutex m_queueMutex;
    mutable std::condition_variable m_queueCondition;
    mutable std::deque<QueuedTask> m_tasks;
    std::atomic<bool> m_simulating{false};
    bool m_running = true;
    float m_accumulator = 0.0f;
    std::future<void> m_pendingBarrier;
    bool m_paused = false;
    std::chrono::steady_clock::time_point m_lastSimulationUpdate;
    std::atomic<bool> m_crashed{false};
    mutable std::atomic<bool> m_crashReported{false};
    float m_lastUpdateDuration = 0.0f;
    DeltaControl m_stepControl{1.0f / 30.0f, 1.0f / 90.0f, 1.0f / 22.0f};
    std::atomic<std::thread::id> m_workerId;
    std::thread m_worker;
};

template <typename T>
std::future<T> Physics::pushAsyncTask(std::function<T()> callable, TaskKind kind) const
{
    auto task = std::make_shared<std::packaged_task<T()>>(std::move(callable));
    std::future<T> future = task->get_future();
    if (onWorkerThread()) {
        (*task)();
        return future;
    }
    enqueue([task]() { (*task)(); }, kind);
    return future;
}

template <typename T>
T Physics::waitForQuery(std::future<T> future, T failure, const char* query) const
{
    if (future.wait_until(std::chrono::steady_clock::now() + std::chrono::milliseconds(100))
        == std::future_status::ready) {
        return future.get();
    }
    reportQueryTimeOut(query);
    return failure;
}

} // namespace vistrel::physics
