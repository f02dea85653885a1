// Maplet maintainer: state updates from the instance list and the world changes, and the tasks.

#include "rl/gi/maplets/MapletMaintainerBase.h"

#include "rl/bvh/BvhMeshletInstance.h"

#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace vistrel::renderer::rl::gi::maplets {

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;
using State = MapletArrayState::OccupancyState;
constexpr uint64_t MessageLimit = 10;

// What the size calculator reads of an instance.
MapletInstanceGeometry geometryOf(const bvh::BvhMeshletInstance& instance, std::vector<glm::vec3>& positions)
{
    const auto& vertices = instance.getTransformedVertices();
    positions.clear();
    positions.reserve(vertices.size());
    for (const auto& vertex : vertices) {
        positions.push_back(vertex.position);
    }
    MapletInstanceGeometry geometry;
    geometry.boundingBox = instance.getBoundingBox();
    geometry.worldVertices = positions;
    geometry.maxMapletUvPerWorldSpace = instance.getMaxMapletUvPerWorldSpace();
    geometry.averageMapletUvPerWorldSpace = instance.getAverageMapletUvPerWorldSpace();
    return geometry;
}

} // namespace

void MapletMaintainerBase::setUserdataIndex(bvh::BvhMeshletInstance& instance, MapletIndex index)
{
    instance[m_userdataSlot] = MapletUserData(index);
}

// ---- State updates -----------------------------------------------------------------------------

std::pair<bool, MapletMaintainerBase::DeferredUpdates>
MapletMaintainerBase::updateArrayStateFromMeshletList(std::vector<bvh::BvhMeshletInstance>& instances,
                                                      const world::Camera& camera, MapletArrayState& state)
{
    Lock lock(state.mutex());
    const uint64_t call = m_processCallCount;
    const uint64_t edge = uint64_t(mapletSizeCVar().value);
    bool changed = false;
    DeferredUpdates deferred;
    std::vector<glm::vec3> positions;
    auto& occupied = state.occupied();
    for (auto& instance : instances) {
        std::any& userdata = instance[m_userdataSlot];
        const int verdict = checkIfMapIsNeededAndUpdateUserdata(instance, userdata);
        const ContentHash hash = getContentHash(instance);
        const auto found = occupied.find(hash);
        if (verdict == 1) {
            changed = true;
        }
        if (verdict != 0) {
            if (found != occupied.end()) {
                found->second.requestedLevel = -1;
                changed = true;
            }
            continue;
        }
        const MapletSizeLevel level =
            m_sizeCalculator
                ? m_sizeCalculator->calculateMapletSize(geometryOf(instance, positions), edge, m_sizeBias, camera)
                : 0;
        if (found == occupied.end()) {
            MapletArrayState::OccupiedListEntry entry;
            entry.contentHash = hash;
            entry.currentLevel = -1;
            entry.requestedLevel = level;
            entry.lastSeenProcessCall = call;
            entry.index = MapletIndex::Invalid();
            entry.state = State::New;
            entry.instance = &instance;
            occupied.emplace(hash, entry);
            changed = true;
            continue;
        }
        MapletArrayState::OccupiedListEntry& entry = found->second;
        if (entry.lastSeenProcessCall == call) {
            deferred.emplace_back(&instance, entry.instance);
            entry.requestedLevel = std::min(entry.requestedLevel, level);
            continue;
        }
        setUserdataIndex(instance, entry.index);
        entry.instance = &instance;
        if (entry.requestedLevel == -1) {
            entry.state = State::InUse;
        }
        entry.requestedLevel = level;
        entry.lastSeenProcessCall = call;
    }
    for (auto& [hash, entry] : occupied) {
        if (entry.lastSeenProcessCall != call) {
            entry.requestedLevel = -1;
            changed = true;
        }
    }
    return {changed, std::move(deferred)};
}

void MapletMaintainerBase::updateArrayStateFromChangeList(const ChangeList& changes,
                                                          std::vector<bvh::BvhMeshletInstance>&,
                                                          MapletArrayState& state)
{
    Lock lock(state.mutex());
    const AffectedEntries affected = getListOfEntriesAffectedByChanges(changes);
    auto mark = [](MapletArrayState::OccupiedListEntry& entry) {
        if (entry.requestedLevel >= entry.currentLevel) {
            entry.state = State::NeedsUpdate;
        }
    };
    if (std::holds_alternative<AllEntriesAffected>(affected)) {
        for (auto& [hash, entry] : state.occupied()) {
            mark(entry);
        }
        return;
    }
    for (const bvh::MeshletId& hash : std::get<std::vector<bvh::MeshletId>>(affected)) {
        const auto found = state.occupied().find(hash);
        if (found != state.occupied().end()) {
            mark(found->second);
        }
    }
}

// ---- Tasks from the state ----------------------------------------------------------------------

MapletMaintainerBase::GeneratedTasks MapletMaintainerBase::generateTasksFromState(MapletArrayState& state)
{
    Lock lock(state.mutex());
    GeneratedTasks out;
    auto addTask = [&](TaskType type, MapletIndex index, MapletArrayState::OccupiedListEntry& entry,
                       MapletIndex source) {
        MapletTask task;
        task.type = type;
        task.index = index;
        task.instance = entry.instance;
        task.entry = &entry;
        task.sourceIndex = source;
        out.tasks.push_back(task);
        MapletTask dilation;
        dilation.type = TaskType::Dilation;
        dilation.index = index;
        dilation.instance = entry.instance;
        dilation.fillAlpha = entry.instance && shouldFillAlphaChannel(*entry.instance);
        out.tasks.push_back(dilation);
    };
    for (auto& [hash, entry] : state.occupied()) {
        const int held = entry.currentLevel;
        const int wanted = entry.requestedLevel;
        const bool needsUpdate = entry.state == State::NeedsUpdate;
        if (held == wanted && !needsUpdate) {
            continue;
        }
        if ((held == -1 && wanted != -1) || needsUpdate) {
            if (!entry.index.isValid()) {
                entry.index = acquireIndex(hash, wanted, SmallestMapletLevel);
                out.assignmentsChanged = true;
                if (!entry.index.isValid()) {
                    entry.state = State::OutOfMemory;
                    entry.currentLevel = -1;
                    if (entry.instance) {
                        onOutOfMemory(*entry.instance, (*entry.instance)[m_userdataSlot]);
                    }
                    continue;
                }
            }
            addTask(TaskType::Creation, entry.index, entry, MapletIndex::Invalid());
            entry.currentLevel = int(entry.index.level());
            entry.state = State::Scheduled;
            continue;
        }
        if (held > wanted && wanted == -1) {
            continue;
        }
        const bool larger = held > wanted;
        const MapletIndex acquired = acquireIndex(hash, wanted, larger ? held - 1 : SmallestMapletLevel);
        if (!acquired.isValid()) {
            continue;
        }
        addTask(larger ? TaskType::Creation : TaskType::Scaling, acquired, entry,
                larger ? MapletIndex::Invalid() : entry.index);
        out.freedIndices.push_back(entry.index);
        entry.index = acquired;
        entry.currentLevel = int(acquired.level());
        entry.state = State::Scheduled;
        out.assignmentsChanged = true;
    }
    return out;
}

MapletIndex MapletMaintainerBase::acquireIndex(const ContentHash& hash, MapletSizeLevel desired,
                                               MapletSizeLevel smallest)
{
    MapletIndex index;
    MapletSizeLevel tried = desired;
    const MapletSizeLevel last = std::max(desired, smallest);
    for (MapletSizeLevel level = desired; level <= last; ++level) {
        tried = level;
        index = m_arrayState.acquireIndex(level);
        if (index.isValid()) {
            break;
        }
    }
    if (!index.isValid()) {
        if (m_failedRequests < MessageLimit) {
            PLOG_DEBUG << m_name << ": Cannot acquire index for " << hash.toFriendlyString() << ", desired size is "
                       << desired << " last requested size is " << tried;
        } else if (m_failedRequests == MessageLimit) {
            PLOG_DEBUG << m_name
                       << ": Reached maximum number of index acquisition failure messages. No more messages will be "
                          "logged.";
        }
        ++m_failedRequests;
    } else if (MapletSizeLevel(index.level()) != desired) {
        if (m_downgradedRequests < MessageLimit) {
            PLOG_DEBUG << m_name << ": Downgraded size for " << hash.toFriendlyString() << " from " << desired << " to "
                       << index.level() << " due to memory restrictions (slot " << toString(index) << ")";
        } else if (m_downgradedRequests == MessageLimit) {
            PLOG_DEBUG << m_name
                       << ": Reached maximum number of index acquisition downgrade messages. No more messages will "
                          "be logged.";
        }
        ++m_downgradedRequests;
    }
    ++m_totalRequests;
    return index;
}

// ---- Executing the tasks -----------------------------------------------------------------------

void MapletMaintainerBase::executeTasks(Tasks&& tasks)
{
    if (tasks.empty()) {
        return;
    }
    const std::chrono::microseconds budget(int64_t(std::trunc(m_registry.r_jobsGPUTimeBudget.value * 1000.0f)) / 5);
    std::stable_sort(tasks.begin(), tasks.end());
    executeMapletCreationTasks(tasks, TaskPhase::First, budget);
    executeScalingTasks(tasks, TaskPhase::First, budget);
    if (!m_skipDilation) {
        executeDilateTasks(tasks, TaskPhase::First, budget);
    }
}

void MapletMaintainerBase::updateMetadataWithoutExecutingTasks(Tasks&& tasks)
{
    std::stable_sort(tasks.begin(), tasks.end());
    for (TaskType type : {TaskType::Creation, TaskType::Scaling}) {
        for (const MapletTask& task : tasks) {
            if (task.type == type && task.instance) {
                setUserdataIndex(*task.instance, task.index);
            }
        }
    }
}

MapletMaintainerBase::Tasks MapletMaintainerBase::moveTopTasksOfType(Tasks& tasks, TaskType type, TaskPhase phase)
{
    Tasks taken;
    while (!tasks.empty() && tasks.front().type == type && tasks.front().phase == phase) {
        taken.push_back(tasks.front());
        tasks.pop_front();
    }
    return taken;
}

void MapletMaintainerBase::executeMapletCreationTasks(Tasks& tasks, TaskPhase phase, std::chrono::microseconds budget)
{
    const Tasks creation = moveTopTasksOfType(tasks, TaskType::Creation, phase);
    if (creation.empty()) {
        return;
    }
    std::vector<bvh::BvhMeshletInstance*> instances;
    std::vector<const bvh::BvhMeshletInstance*> rendered;
    for (const MapletTask& task : creation) {
        if (task.instance) {
            setUserdataIndex(*task.instance, task.index);
        }
        instances.push_back(task.instance);
        rendered.push_back(task.instance);
    }
    onUpdateCachesWithRenderedMaplets(rendered);
    const std::vector<MapletRenderResult> results =
        m_renderer->renderMaplets(m_mapletArray, instances, budget, *m_scheduler);
    for (size_t i = 0; i < creation.size(); ++i) {
        const MapletTask& task = creation[i];
        if (!task.instance || i >= results.size()) {
            continue;
        }
        if (checkIfMapShouldBeDiscardedAndUpdateUserdata(results[i], *task.instance,
                                                         (*task.instance)[m_userdataSlot])) {
            Lock lock(m_arrayState.mutex());
            task.entry->requestedLevel = -1;
            task.entry->state = State::Discarded;
            m_discardedThisCall = true;
        }
    }
}

void MapletMaintainerBase::executeScalingTasks(Tasks& tasks, TaskPhase phase, std::chrono::microseconds budget)
{
    const Tasks scaling = moveTopTasksOfType(tasks, TaskType::Scaling, phase);
    IMapletRenderer::MapletPairs pairs;
    for (const MapletTask& task : scaling) {
        pairs.emplace_back(task.sourceIndex, task.index);
        if (task.instance) {
            setUserdataIndex(*task.instance, task.index);
        }
    }
    m_renderer->scaleAndCopyMaplets(m_mapletArray, pairs, budget, *m_scheduler);
}

void MapletMaintainerBase::executeDilateTasks(Tasks& tasks, TaskPhase phase, std::chrono::microseconds budget)
{
    const Tasks dilation = moveTopTasksOfType(tasks, TaskType::Dilation, phase);
    IMapletRenderer::DilationEntries entries;
    for (const MapletTask& task : dilation) {
        entries.emplace_back(task.index, task.fillAlpha);
    }
    m_renderer->dilateMaplets(m_mapletArray, entries, budget, *m_scheduler);
}

void MapletMaintainerBase::applyDeferredInstanceUpdates(const DeferredUpdates& pairs)
{
    for (const auto& [target, source] : pairs) {
        (*target)[m_userdataSlot] = (*source)[m_userdataSlot];
    }
}

} // namespace vistrel::renderer::rl::gi::maplets
