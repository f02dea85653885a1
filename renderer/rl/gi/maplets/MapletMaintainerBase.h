#pragma once

// The base of the maintainers that keep one maplet per content hash of the visible meshlet
// instances in one 2D texture array, render it through a maplet renderer at the size a size
// calculator chooses, and store the chosen maplet in each instance's userdata slot so that the
// GPU face data finds it. A meshlet processor of the GI hierarchy's chain: `process` runs on the
// hierarchy build thread after every build; every GPU operation (array allocation, rendering,
// copying, dilation) is a job on the render thread through the processor's tagged scheduler, and
// `process` waits for them. The array state is guarded by its recursive mutex; the console-
// variable handlers only set flags that the next `process` reads.
// One `process`: allocate the array when needed, snapshot the state, update requested sizes from
// the instance list and holdings from the world changes, turn the differences into tasks
// (render, scale and copy, dilate), execute them within the GPU budget (or, when an automatic
// resize was just scheduled, only write their indices into the userdata), settle the states and
// free what was given up. A job aborted on the way rolls the state back to the snapshot.
// The number of layers follows a quality number raised when the array fills or requests fail,
// lowered when it stays mostly empty, and pushed down by the GPU memory tracker; past the
// largest array every maplet is made smaller through a size bias.
// Slices: MapletMaintainerBase.cpp (construction, allocation, processing),
// MapletMaintainerBaseTasks.cpp (state updates and tasks), MapletMaintainerBaseQuality.cpp
// (resizing and quality).

#include "rl/bvh/AccelerationStructureMeshletProcessorBase.h"
#include "rl/gi/maplets/IMapletRenderer.h"
#include "rl/gi/maplets/IMapletSizeCalculator.h"
#include "rl/gi/maplets/MapletArrayState.h"
#include "rl/gi/maplets/MapletFormat.h"

#include "foundation/signals/SignalContainer.h"
#include "rhi/GPUResourceAllocatorUser.h"
#include "rhi/TextureFormat.h"

#include <any>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace lsignal {
template <typename>
class signal;
}

namespace vistrel::renderer {
class CVarInt;
}

namespace vistrel::renderer::rl::gi::maplets {

class MapletMaintainerBase : public AccelerationStructureMeshletProcessorBase, public rhi::GPUResourceAllocatorUser {
public:
    using ChangeList = std::vector<world::ModificationInfo::ChangeInfo>;
    // Every holding is affected.
    struct AllEntriesAffected {};
    using AffectedEntries = std::variant<AllEntriesAffected, std::vector<bvh::MeshletId>>;

    enum class TaskType : int32_t { Creation = 1, Scaling = 2, Dilation = 3 };
    enum class TaskPhase : int32_t { First = 1 };

    struct MapletTask {
        TaskType type = TaskType::Creation;
        TaskPhase phase = TaskPhase::First;
        MapletIndex index;
        bvh::BvhMeshletInstance* instance = nullptr;
        // The holding (creation and scaling tasks); null for dilation.
        MapletArrayState::OccupiedListEntry* entry = nullptr;
        // The maplet scaled from (scaling tasks).
        MapletIndex sourceIndex;
        bool fillAlpha = false;

        bool operator<(const MapletTask& other) const noexcept
        {
            return phase != other.phase ? int32_t(phase) < int32_t(other.phase) : int32_t(type) < int32_t(other.type);
        }
    };
    using Tasks = std::deque<MapletTask>;
    using DeferredUpdates = std::vector<std::pair<bvh::BvhMeshletInstance*, const bvh::BvhMeshletInstance*>>;

    MapletMaintainerBase(char const* name, const CVarRegistry& registry, lsignal::signal<void()>& signal,
                         MapletFormat format, int initialLayerCount, const std::shared_ptr<IMapletRenderer>& renderer,
                         const std::shared_ptr<IMapletSizeCalculator>& sizeCalculator,
                         std::shared_ptr<rhi::GPUResourceAllocator>& allocator,
                         const std::function<bool(const CVarRegistry&)>& isEnabled, unsigned userdataSlot,
                         rhi::GpuMemoryTrackerBase::AllocationGroup group, unsigned trackerOrder);
    ~MapletMaintainerBase() override;

    // ---- The processor's face ------------------------------------------------------------------
    char const* name() const override { return m_name.c_str(); }
    void setGPUThreadScheduler(rhi::TaggedJobScheduler* scheduler) override;
    bool isProcessingNecessary(const ChangeList& changes) const override;
    // 0: failed or aborted (the chain stops); 1: done, nothing the face data depends on changed;
    // 2: done and maplet assignments or userdata changed.
    int process(const world::Camera& camera, std::vector<bvh::BvhMeshletInstance>& instances,
                const ChangeList& changes) override;

    // ---- Memory pressure (GPU memory tracker) --------------------------------------------------
    MemoryAmount tryDownscale(int steps) const override;
    bool downscale(int steps) override;
    bool upscale(MemoryAmount available) override;

    // ---- Array and format ----------------------------------------------------------------------
    void setMapletFormat(MapletFormat format);
    MemorySize getEstimatedGPUSize(unsigned layerCount) const;
    // Whether the hash holds a maplet (Idle, InUse, Scheduled or NeedsUpdate).
    bool doesCurrentMapContain(const bvh::MeshletId& hash) const;
    const std::shared_ptr<rhi::Texture2DArray>& mapletArray() const noexcept { return m_mapletArray; }
    MapletFormat mapletFormat() const noexcept { return m_mapletFormat; }
    rhi::TextureFormat textureFormat() const noexcept { return m_textureFormat; }
    const MapletArrayState& arrayState() const noexcept { return m_arrayState; }
    unsigned userdataSlot() const noexcept { return m_userdataSlot; }

    // ---- Quality ------------------------------------------------------------------------------
    int getNumberOfLayersFromQuality(int quality) const;
    int getEffectiveQuality(int internal, int external) const { return internal + external; }
    int clampExternalModifier(int modifier) const;
    float calculateCurrentFillRate(bool includeIdle, bool includeScheduled) const;
    bool adjustInternalQualityAndTriggerRecreation(int delta);
    void triggerSizeReevaluationAndReallocation();
    bool checkIfAutomaticResizeIsNecessaryAndScheduleIt(float failedRatio);
    bool performDownOrUpscale(int delta);

    int layerStep() const noexcept { return m_layerStep; }
    int requestedLayers() const noexcept { return m_requestedLayers; }
    int internalQuality() const noexcept { return m_internalQuality; }
    int externalModifier() const noexcept { return m_externalModifier; }
    int lowFillCount() const noexcept { return m_lowFillCount; }
    float sizeBias() const noexcept { return m_sizeBias; }
    bool recreationRequired() const noexcept { return m_recreationRequired; }
    uint64_t processCallCount() const noexcept { return m_processCallCount; }
    uint64_t failedRequests() const noexcept { return m_failedRequests; }
    uint64_t downgradedRequests() const noexcept { return m_downgradedRequests; }
    uint64_t totalRequests() const noexcept { return m_totalRequests; }

    // What the userdata of an instance says for this maintainer (monostate when nothing yet).
    static MapletUserData readUserdata(const std::any& userdata);
    // Sets the zero marker unless it is there already; answers whether it changed.
    template <typename Marker>
    static bool updateUserdataWithMarker(std::any& userdata);

protected:
    // ---- What a concrete maintainer decides ----------------------------------------------------
    virtual const CVarInt& mapletSizeCVar() const = 0;
    virtual const CVarInt& mapletMinimalArraySizeCVar() const = 0;
    virtual const CVarInt& mapletMaximalArraySizeCVar() const = 0;
    virtual ContentHash getContentHash(const bvh::BvhMeshletInstance& instance) const = 0;
    // 0: needs a maplet; 1: needs none and its userdata was changed; 2: needs none, userdata right.
    virtual int checkIfMapIsNeededAndUpdateUserdata(const bvh::BvhMeshletInstance& instance, std::any& userdata);
    // True drops the freshly rendered maplet.
    virtual bool checkIfMapShouldBeDiscardedAndUpdateUserdata(const MapletRenderResult& result,
                                                              const bvh::BvhMeshletInstance& instance,
                                                              std::any& userdata);
    virtual bool shouldFillAlphaChannel(const bvh::BvhMeshletInstance& instance);
    virtual void onOutOfMemory(const bvh::BvhMeshletInstance& instance, std::any& userdata) = 0;
    virtual void onResetMapData();
    virtual AffectedEntries getListOfEntriesAffectedByChanges(const ChangeList& changes) const = 0;
    virtual void onUpdateCachesWithChanges(const ChangeList& changes);
    virtual void onUpdateCachesWithRenderedMaplets(const std::vector<const bvh::BvhMeshletInstance*>& instances);

    // ---- Steps of one `process` ----------------------------------------------------------------
    void registerSizeHandlerIfNecessary();
    bool isCompleteResetRequired(const ChangeList& changes) const;
    bool makeSureArrayIsAllocated(bool completeReset);
    void allocateMapAndResetDataStructures(int layerCount);
    void deletePreviousMapletArray();
    // The layer count by quality and reservation: stores requestedLayers and allocates.
    void allocateByQualityAndReservation();

    std::pair<bool, DeferredUpdates> updateArrayStateFromMeshletList(std::vector<bvh::BvhMeshletInstance>& instances,
                                                                     const world::Camera& camera,
                                                                     MapletArrayState& state);
    void updateArrayStateFromChangeList(const ChangeList& changes, std::vector<bvh::BvhMeshletInstance>& instances,
                                        MapletArrayState& state);
    struct GeneratedTasks {
        Tasks tasks;
        std::vector<MapletIndex> freedIndices;
        bool assignmentsChanged = false;
    };
    GeneratedTasks generateTasksFromState(MapletArrayState& state);
    // Tries desired, desired + 1, ... smallest (only desired when desired > smallest).
    MapletIndex acquireIndex(const ContentHash& hash, MapletSizeLevel desired, MapletSizeLevel smallest);
    void executeTasks(Tasks&& tasks);
    void updateMetadataWithoutExecutingTasks(Tasks&& tasks);
    static Tasks moveTopTasksOfType(Tasks& tasks, TaskType type, TaskPhase phase);
    void executeMapletCreationTasks(Tasks& tasks, TaskPhase phase, std::chrono::microseconds budget);
    void executeScalingTasks(Tasks& tasks, TaskPhase phase, std::chrono::microseconds budget);
    void executeDilateTasks(Tasks& tasks, TaskPhase phase, std::chrono::microseconds budget);
    void applyDeferredInstanceUpdates(const DeferredUpdates& pairs);
    void setUserdataIndex(bvh::BvhMeshletInstance& instance, MapletIndex index);

    SignalContainer m_connections;
    const CVarRegistry& m_registry;
    std::shared_ptr<rhi::Texture2DArray> m_mapletArray;
    std::shared_ptr<IMapletRenderer> m_renderer;
    MapletFormat m_mapletFormat = MapletFormat::Rgba16F;
    std::string m_name;
    std::shared_ptr<IMapletSizeCalculator> m_sizeCalculator;
    unsigned m_userdataSlot = 0;
    rhi::TextureFormat m_textureFormat;
    bool m_sizeHandlerRegistered = false;
    MapletArrayState m_arrayState;

    int m_layerStep = 2;
    int m_initialLayers = 0;
    int m_requestedLayers = -1;
    int m_internalQuality = 0;
    int m_externalModifier = 0;
    int m_lowFillCount = 0;
    float m_sizeBias = 0.0f;
    bool m_lowThresholdReported = false;

    uint64_t m_processCallCount = 0;
    bool m_recreationRequired = false;
    bool m_processingNecessary = false;
    uint64_t m_downgradedRequests = 0;
    uint64_t m_failedRequests = 0;
    uint64_t m_totalRequests = 0;
    bool m_skipDilation = false;
    bool m_processingRunning = false;
    // A rendered maplet of this call was discarded: its holder's userdata changed to the zero
    // marker, so the call answers 2 even when no assignment changed otherwise.
    bool m_discardedThisCall = false;

private:
    // The statistics tail of the shutdown and reset messages.
    std::string requestStatistics() const;

    rhi::TaggedJobScheduler* m_scheduler = nullptr;
};

template <typename Marker>
bool MapletMaintainerBase::updateUserdataWithMarker(std::any& userdata)
{
    const MapletUserData* payload = std::any_cast<MapletUserData>(&userdata);
    if (payload && std::holds_alternative<Marker>(*payload)) {
        return false;
    }
    userdata = MapletUserData(Marker{});
    return true;
}

} // namespace vistrel::renderer::rl::gi::maplets
