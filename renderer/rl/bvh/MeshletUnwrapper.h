#pragma once

// Gives every meshlet its lightmap coordinates (`mapletUv`) on a pool of its own, "Meshlet
// Unwrapping": each meshlet is cut into charts and packed into a tile of r_giLightmapSize texels
// (`MeshletAtlas`), and its vertex and index lists are replaced by the unwrapped ones (seams split
// vertices). Background work (low priority) is every meshlet of the models the world adds or
// changes, re-sorted after each hierarchy build so that meshlets near the camera come first; the
// GI hierarchy's build thread pushes the meshlets of its instances ahead (high priority) and waits
// for them, at most 120 s.
//
// A meshlet's `unwrapState` goes 0 -> 1 (started) -> 2 (done) under `m_stateMutex` and never
// back; a meshlet whose mesh is refused stays at 1, and high-priority waits do not wait for it.
// Lock order: `m_queueMutex`, then
// `m_stateMutex`, then the pool's own. No lock is held while a meshlet is unwrapped. Owned by the
// scene-rendering manager; the render thread feeds it, the build thread and the workers run it.

#include "foundation/threading/ThreadPool.h"
#include "rl/bvh/BvhMeshletInstance.h"
#include "world/entities/ModificationInfo.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::world {
class ModelData;
class ModelEntity;
template <typename K, typename T>
class CollectionDataManager;
} // namespace vistrel::renderer::world

namespace vistrel::renderer::rl::bvh {

class MeshletUnwrapper {
public:
    using MeshletPtr = std::shared_ptr<BvhMeshlet>;
    using Changes = std::vector<world::ModificationInfo::ChangeInfo>;
    using ModelDatas = world::CollectionDataManager<world::EntityId, world::ModelData>;
    using ModelEntities = world::CollectionDataManager<world::EntityId, world::ModelEntity>;

    static constexpr std::chrono::seconds HIGH_PRIORITY_TIMEOUT{120};

    explicit MeshletUnwrapper(const CVarRegistry& registry);
    ~MeshletUnwrapper();

    // Pauses the pool and waits up to 60 s; true when no task runs any more.
    bool pauseAndWaitUntilPausedBlocking();
    void resume();

    void addMeshletsLowPriority(const std::vector<MeshletPtr>& meshlets);
    // A fresh order id, recorded for the meshlet; call with the queue lock held.
    std::uint64_t getNextOrderedMeshletUnwrapperIdForEntity(const MeshletId& id);
    void addMeshletLowPriority(std::uint64_t orderId, const MeshletPtr& meshlet);
    // Unwraps the instances' queued meshlets first and waits for them (at most 120 s); a task
    // that starts after `abort` is set ends at once.
    void addMeshletInstancesHighPriorityAndWaitWithTimeout(std::vector<BvhMeshletInstance>& instances,
                                                           const std::atomic<bool>& abort);
    void waitOnHighPriorityMeshletsWithTimeout();
    void unwrapSingleMeshlet(const MeshletPtr& meshlet);

    void addMeshletInstancePosition(const MeshletPtr& meshlet, const std::shared_ptr<world::ModelEntity>& entity);
    void removeMeshletInstancePosition(const MeshletPtr& meshlet, const world::EntityId& entityId);
    void modifyMeshletInstancePosition(const MeshletPtr& meshlet, const std::shared_ptr<world::ModelEntity>& entity);
    void removeMeshletInstancePositions();
    // Re-files the background queue nearest first (on a worker; the caller does not wait).
    void reorderMeshletsBasedOnPosition(const glm::vec3& cameraPosition);
    // The reorder task itself: pauses low-priority work, drops the background queue and files the
    // pending meshlets again by squared distance to the camera (those without a position last).
    void reorderPendingMeshlets(const glm::vec3& cameraPosition);

    void addMeshletsToUnwrapper(const Changes& changes, const ModelDatas& modelDataManager);
    void removeMeshletsFromUnwrapper(const std::vector<MeshletId>& ids);
    void updateMeshletInstancePositionsForUnwrap(const Changes& changes,
                                                 const std::vector<std::shared_ptr<world::ModelData>>& modelDatas,
                                                 const ModelDatas& modelDataManager,
                                                 const ModelEntities& modelEntityManager);

    std::size_t getPendingMeshletCount() const;
    std::size_t getPositionCount(const MeshletId& id) const;
    // The latest order id given to the meshlet.
    std::optional<std::uint64_t> getOrderId(const MeshletId& id) const;
    ThreadPool& getThreadPool() noexcept { return m_threadPool; }

private:
    const CVarRegistry& m_registry;
    ThreadPool m_threadPool;
    std::condition_variable m_meshletFinished;
    std::mutex m_stateMutex;
    mutable std::recursive_mutex m_queueMutex;
    std::unordered_map<MeshletId, MeshletPtr> m_pendingMeshlets;
    std::unordered_multimap<MeshletId, std::pair<world::EntityId, glm::vec3>> m_instancePositions;
    std::unordered_map<MeshletId, std::uint64_t> m_orderedMeshletIds;
    // Meshlets whose mesh was refused (they stay at state 1): nobody waits for them. Guarded by
    // m_stateMutex.
    std::set<std::weak_ptr<BvhMeshlet>, std::owner_less<>> m_refusedMeshlets;
    std::atomic<std::uint64_t> m_nextOrderedId{0};
};

} // namespace vistrel::renderer::rl::bvh
