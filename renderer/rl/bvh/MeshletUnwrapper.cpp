#include "rl/bvh/MeshletUnwrapper.h"

#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "foundation/system/SystemInfo.h"
#include "rl/bvh/MeshletAtlas.h"
#include "world/collections/CollectionDataManager.h"
#include "world/models/ModelData.h"
#include "world/models/ModelEntity.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <set>

#include <glm/geometric.hpp>

namespace vistrel::renderer::rl::bvh {

namespace {

// The unwrapping's messages in the log: 0 none, 1 what went wrong, 2 also every mesh's charts.
// Release builds take r_xatlasMessageLevelRelease, others r_xatlasMessageLevelNonRelease.
int messageLevel(const CVarRegistry& registry)
{
#ifdef NDEBUG
    return registry.r_xatlasMessageLevelRelease.value;
#else
    return registry.r_xatlasMessageLevelNonRelease.value;
#endif
}

void setMessageLevel(MeshletAtlas::Options& options, int level)
{
    if (level > 0) {
        options.print = [](const std::string& line) { PLOG_INFO << "xAtlas: " << line; };
        options.verbose = level != 1;
    }
}

// One worker per hardware thread the process may use (its affinity and thread limit: a 2-core
// machine gets 4, not one per core of the host it shares), at least 4.
std::size_t workerCount()
{
    return std::max<std::size_t>(vistrel::system::getAvailableHardwareThreads(), 4);
}

// The meshlet's centre under the entity's rotation and scale (the translation is left out).
glm::vec3 positionUnder(const BvhMeshlet& meshlet, const world::ModelEntity& entity)
{
    return glm::mat3(entity.getTransformMatrix()) * meshlet.aabb.getCenter();
}

} // namespace

MeshletUnwrapper::MeshletUnwrapper(const CVarRegistry& registry)
    : m_registry(registry)
    , m_threadPool(workerCount(), "Meshlet Unwrapping", VistrelThreadPriority(0))
{
    m_pendingMeshlets.max_load_factor(1.0f);
    m_instancePositions.max_load_factor(1.0f);
    m_orderedMeshletIds.max_load_factor(1.0f);
    m_threadPool.startControlThread(std::chrono::seconds(90), std::chrono::seconds(60), VistrelThreadPriority(1));
}

MeshletUnwrapper::~MeshletUnwrapper()
{
    m_threadPool.pauseAndWaitUntilPausedBlocking();
    m_threadPool.clearTasks(ThreadPool::TaskPriority::Low);
}

bool MeshletUnwrapper::pauseAndWaitUntilPausedBlocking()
{
    return m_threadPool.pauseAndWaitUntilPausedBlocking(std::chrono::seconds(60));
}

void MeshletUnwrapper::resume()
{
    m_threadPool.resume();
}

void MeshletUnwrapper::addMeshletsLowPriority(const std::vector<MeshletPtr>& meshlets)
{
    for (const MeshletPtr& meshlet : meshlets) {
        std::lock_guard queueLock(m_queueMutex);
        {
            std::lock_guard stateLock(m_stateMutex);
            if (meshlet->unwrapState == MESHLET_UNWRAPPED) {
                continue;
            }
        }
        m_pendingMeshlets.emplace(meshlet->id, meshlet);
        addMeshletLowPriority(getNextOrderedMeshletUnwrapperIdForEntity(meshlet->id), meshlet);
    }
}

std::uint64_t MeshletUnwrapper::getNextOrderedMeshletUnwrapperIdForEntity(const MeshletId& id)
{
    std::lock_guard stateLock(m_stateMutex);
    const std::uint64_t orderId = m_nextOrderedId.fetch_add(1);
    m_orderedMeshletIds[id] = orderId;
    return orderId;
}

void MeshletUnwrapper::addMeshletLowPriority(std::uint64_t orderId, const MeshletPtr& meshlet)
{
    m_threadPool.enqueueToTaskMap(ThreadPool::TaskPriority::Low, orderId,
                                  [this, meshlet] { unwrapSingleMeshlet(meshlet); });
}

void MeshletUnwrapper::unwrapSingleMeshlet(const MeshletPtr& meshlet)
{
    {
        std::lock_guard stateLock(m_stateMutex);
        if (meshlet->unwrapState > MESHLET_NOT_UNWRAPPED) {
            return;
        }
        meshlet->unwrapState = MESHLET_BEING_UNWRAPPED;
    }
    {
        std::lock_guard queueLock(m_queueMutex);
        m_pendingMeshlets.erase(meshlet->id);
        m_instancePositions.erase(meshlet->id);
    }

    std::vector<glm::vec3> positions;
    positions.reserve(meshlet->vertices.size());
    for (const Vertex& vertex : meshlet->vertices) {
        positions.push_back(vertex.position);
    }
    MeshletAtlas::Options options;
    options.resolution = static_cast<std::uint32_t>(std::max(1, m_registry.r_giLightmapSize.value));
    setMessageLevel(options, messageLevel(m_registry));
    options.padding = meshlet->indices.size() == 3 ? 0 : 2;
    MeshletAtlas::Result atlas;
    if (!MeshletAtlas::generate(positions, meshlet->indices, options, atlas)) {
        PLOG_ERROR << "Failed to add mesh during unwrapping. Skipping unwrapping for mesh.";
        {
            std::lock_guard stateLock(m_stateMutex);
            m_refusedMeshlets.insert(meshlet);
        }
        m_meshletFinished.notify_all();
        return;
    }
    std::vector<Vertex> vertices;
    vertices.reserve(atlas.xref.size());
    const glm::vec2 size(float(atlas.width), float(atlas.height));
    for (std::size_t j = 0; j < atlas.xref.size(); ++j) {
        Vertex vertex = meshlet->vertices[atlas.xref[j]];
        vertex.mapletUv = atlas.texels[j] / size;
        vertices.push_back(vertex);
    }
    meshlet->vertices = std::move(vertices);
    meshlet->indices = std::move(atlas.indices);
    {
        std::lock_guard stateLock(m_stateMutex);
        meshlet->unwrapState = MESHLET_UNWRAPPED;
    }
    m_meshletFinished.notify_all();
}

void MeshletUnwrapper::addMeshletInstancesHighPriorityAndWaitWithTimeout(std::vector<BvhMeshletInstance>& instances,
                                                                         const std::atomic<bool>& abort)
{
    for (const BvhMeshletInstance& instance : instances) {
        const MeshletPtr meshlet = instance.getMeshlet();
        std::lock_guard queueLock(m_queueMutex);
        const auto found = m_orderedMeshletIds.find(meshlet->id);
        if (found == m_orderedMeshletIds.end()) {
            continue;
        }
        m_threadPool.enqueueToTaskMap(ThreadPool::TaskPriority::High, found->second, [this, meshlet, &abort] {
            if (!abort.load()) {
                unwrapSingleMeshlet(meshlet);
            }
            std::unique_lock stateLock(m_stateMutex);
            m_meshletFinished.wait_for(stateLock, HIGH_PRIORITY_TIMEOUT, [this, &meshlet, &abort] {
                return meshlet->unwrapState == MESHLET_UNWRAPPED || abort.load()
                       || m_refusedMeshlets.count(meshlet) > 0;
            });
        });
    }
    waitOnHighPriorityMeshletsWithTimeout();
}

void MeshletUnwrapper::waitOnHighPriorityMeshletsWithTimeout()
{
    if (!m_threadPool.waitUntilHighPriorityTasksFinished(HIGH_PRIORITY_TIMEOUT)) {
        PLOG_WARNING << "High priority meshlet unwrapping timed out.";
    }
    m_threadPool.clearTasks(ThreadPool::TaskPriority::High);
}

void MeshletUnwrapper::addMeshletInstancePosition(const MeshletPtr& meshlet,
                                                  const std::shared_ptr<world::ModelEntity>& entity)
{
    std::lock_guard queueLock(m_queueMutex);
    if (m_pendingMeshlets.count(meshlet->id)) {
        m_instancePositions.emplace(meshlet->id,
                                    std::make_pair(entity->getEntityId(), positionUnder(*meshlet, *entity)));
    }
}

void MeshletUnwrapper::removeMeshletInstancePosition(const MeshletPtr& meshlet, const world::EntityId& entityId)
{
    std::lock_guard queueLock(m_queueMutex);
    if (!m_pendingMeshlets.count(meshlet->id)) {
        return;
    }
    auto [first, last] = m_instancePositions.equal_range(meshlet->id);
    while (first != last) {
        first = first->second.first == entityId ? m_instancePositions.erase(first) : std::next(first);
    }
}

void MeshletUnwrapper::modifyMeshletInstancePosition(const MeshletPtr& meshlet,
                                                     const std::shared_ptr<world::ModelEntity>& entity)
{
    std::lock_guard queueLock(m_queueMutex);
    if (!m_pendingMeshlets.count(meshlet->id)) {
        return;
    }
    auto [first, last] = m_instancePositions.equal_range(meshlet->id);
    for (; first != last; ++first) {
        if (first->second.first == entity->getEntityId()) {
            first->second.second = positionUnder(*meshlet, *entity);
        }
    }
}

void MeshletUnwrapper::removeMeshletInstancePositions()
{
    std::lock_guard queueLock(m_queueMutex);
    m_instancePositions.clear();
}

void MeshletUnwrapper::reorderMeshletsBasedOnPosition(const glm::vec3& cameraPosition)
{
    std::lock_guard queueLock(m_queueMutex);
    if (m_pendingMeshlets.empty()) {
        return;
    }
    m_threadPool.enqueueToTaskMap(ThreadPool::TaskPriority::High, m_nextOrderedId.fetch_add(1),
                                  [this, cameraPosition] { reorderPendingMeshlets(cameraPosition); });
}

void MeshletUnwrapper::reorderPendingMeshlets(const glm::vec3& cameraPosition)
{
    PLOG_DEBUG << "Reordering " << getPendingMeshletCount() << " meshlets";
    const auto start = std::chrono::steady_clock::now();
    m_threadPool.pauseLowPriorityAndWaitUntilPausedBlocking();
    std::vector<std::pair<float, MeshletPtr>> keyed;
    {
        std::lock_guard queueLock(m_queueMutex);
        for (const auto& [id, meshlet] : m_pendingMeshlets) {
            float key = std::numeric_limits<float>::infinity();
            const auto [first, last] = m_instancePositions.equal_range(id);
            for (auto it = first; it != last; ++it) {
                const glm::vec3 d = it->second.second - cameraPosition;
                key = std::min(key, glm::dot(d, d));
            }
            keyed.emplace_back(key, meshlet);
        }
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    m_threadPool.clearTasks(ThreadPool::TaskPriority::Low);
    for (const auto& [key, meshlet] : keyed) {
        std::lock_guard queueLock(m_queueMutex);
        addMeshletLowPriority(getNextOrderedMeshletUnwrapperIdForEntity(meshlet->id), meshlet);
    }
    m_threadPool.resumeLowPriority();
    PLOG_DEBUG
        << "PERFORMANCE: "
        << "Reorder unwrapper meshlets finished after: "
        << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count()
        << "ms";
}

void MeshletUnwrapper::addMeshletsToUnwrapper(const Changes& changes, const ModelDatas& modelDataManager)
{
    std::set<world::EntityId> models;
    for (const auto& change : changes) {
        if (change.operation == world::ModificationInfo::Operation::Added
            || change.operation == world::ModificationInfo::Operation::Modified) {
            models.insert(change.id.toBaseId());
        }
    }
    for (const world::EntityId& id : models) {
        const auto found = modelDataManager.getEntities().find(id);
        if (found != modelDataManager.getEntities().end() && found->second) {
            addMeshletsLowPriority(found->second->getMeshlets());
        }
    }
}

void MeshletUnwrapper::removeMeshletsFromUnwrapper(const std::vector<MeshletId>& ids)
{
    for (const MeshletId& id : ids) {
        std::lock_guard queueLock(m_queueMutex);
        m_pendingMeshlets.erase(id);
        m_instancePositions.erase(id);
        const auto found = m_orderedMeshletIds.find(id);
        if (found != m_orderedMeshletIds.end()) {
            m_threadPool.removeTasksWithKey(found->second);
            m_orderedMeshletIds.erase(found);
        }
    }
}

void MeshletUnwrapper::updateMeshletInstancePositionsForUnwrap(
    const Changes& changes, const std::vector<std::shared_ptr<world::ModelData>>& modelDatas,
    const ModelDatas& modelDataManager, const ModelEntities& modelEntityManager)
{
    using Operation = world::ModificationInfo::Operation;
    for (const auto& change : changes) {
        if (change.operation == Operation::ClearedAll) {
            removeMeshletInstancePositions();
            for (const auto& model : modelDatas) {
                if (!model) {
                    continue;
                }
                for (const auto& meshlet : model->getMeshlets()) {
                    for (const auto& [index, entity] : model->getLinkedEntites()) {
                        if (entity) {
                            addMeshletInstancePosition(meshlet, entity);
                        }
                    }
                }
            }
            return;
        }
        const auto model = modelDataManager.getEntities().find(change.id.toBaseId());
        if (model == modelDataManager.getEntities().end() || !model->second) {
            continue;
        }
        const auto entity = modelEntityManager.getEntities().find(change.id);
        const bool hasEntity = entity != modelEntityManager.getEntities().end() && entity->second;
        for (const auto& meshlet : model->second->getMeshlets()) {
            switch (change.operation) {
            case Operation::Added:
                if (hasEntity) {
                    addMeshletInstancePosition(meshlet, entity->second);
                }
                break;
            case Operation::Removed:
                removeMeshletInstancePosition(meshlet, change.id);
                break;
            case Operation::Modified:
                if (hasEntity) {
                    modifyMeshletInstancePosition(meshlet, entity->second);
                }
                break;
            default:
                break;
            }
        }
        if (change.operation != Operation::Added && change.operation != Operation::Removed
            && change.operation != Operation::Modified) {
            PLOG_WARNING << "Unrecognized changelist operation " << std::uint32_t(change.operation);
        }
    }
}

std::size_t MeshletUnwrapper::getPendingMeshletCount() const
{
    std::lock_guard queueLock(m_queueMutex);
    return m_pendingMeshlets.size();
}

std::size_t MeshletUnwrapper::getPositionCount(const MeshletId& id) const
{
    std::lock_guard queueLock(m_queueMutex);
    return m_instancePositions.count(id);
}

std::optional<std::uint64_t> MeshletUnwrapper::getOrderId(const MeshletId& id) const
{
    std::lock_guard queueLock(m_queueMutex);
    const auto found = m_orderedMeshletIds.find(id);
    return found == m_orderedMeshletIds.end() ? std::nullopt : std::optional<std::uint64_t>(found->second);
}

} // namespace vistrel::renderer::rl::bvh
