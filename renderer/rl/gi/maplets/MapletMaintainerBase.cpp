// Maplet maintainer: construction, array allocation and the order of one processing call.

#include "rl/gi/maplets/MapletMaintainerBase.h"

#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "rhi/IJobScheduler.h"
#include "rhi/TaggedJobScheduler.h"
#include "rhi/Texture2DArray.h"
#include "rhi/TextureBase.h"

#include <cmath>
#include <limits>
#include <mutex>
#include <sstream>

namespace vistrel::renderer::rl::gi::maplets {

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// Clears a flag on every way out of a scope.
class FlagGuard {
public:
    explicit FlagGuard(bool& flag) noexcept
        : m_flag(flag)
    {
        m_flag = true;
    }
    ~FlagGuard() { m_flag = false; }
    // A copy's destructor would clear the flag while the original scope is still running.
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& m_flag;
};

std::string percentOf(uint64_t part, uint64_t total)
{
    std::ostringstream text;
    text << double(part) / double(total) * 100.0;
    return text.str();
}

} // namespace

// ---- Construction ------------------------------------------------------------------------------

MapletMaintainerBase::MapletMaintainerBase(char const* name, const CVarRegistry& registry, lsignal::signal<void()>&,
                                           MapletFormat format, int initialLayerCount,
                                           const std::shared_ptr<IMapletRenderer>& renderer,
                                           const std::shared_ptr<IMapletSizeCalculator>& sizeCalculator,
                                           std::shared_ptr<rhi::GPUResourceAllocator>& allocator,
                                           const std::function<bool(const CVarRegistry&)>& isEnabled,
                                           unsigned userdataSlot, rhi::GpuMemoryTrackerBase::AllocationGroup group,
                                           unsigned trackerOrder)
    : rhi::GPUResourceAllocatorUser(name, allocator, trackerOrder, group)
    , m_registry(registry)
    , m_renderer(renderer)
    , m_name(name)
    , m_sizeCalculator(sizeCalculator)
    , m_userdataSlot(userdataSlot)
    , m_textureFormat(getTextureFormatForMapletArray(MapletFormat::Rgba16F))
    , m_arrayState(name)
{
    m_isEnabled = isEnabled;
    m_initialLayers = initialLayerCount;
    // The step is a quarter of the initial layers, rounded down, but at least 2: 16 layers give 4,
    // 12 give 3, and 10 give 2.
    const int quarter = int(double(initialLayerCount) * 0.25);
    m_layerStep = quarter >= 3 ? quarter : 2;
    // Rgba16F returns at once because the members already describe it. The first process still
    // allocates, since the array is null.
    setMapletFormat(format);
    m_registry.r_renderingResolution.getChangedSignal().create_connection([this] { m_processingNecessary = true; },
                                                                          m_connections.obtainSlot());
}

MapletMaintainerBase::~MapletMaintainerBase()
{
    if (m_failedRequests != 0 || m_downgradedRequests != 0) {
        PLOG_INFO << m_name << ": Shutting down. Total index requests: " << requestStatistics();
    }
    // The handlers capture this, so they are disconnected before the members they write to are
    // destroyed.
    m_connections.clearSlots();
}

std::string MapletMaintainerBase::requestStatistics() const
{
    std::ostringstream text;
    text << m_totalRequests << " Failed index requests: " << m_failedRequests << " ("
         << percentOf(m_failedRequests, m_totalRequests) << "%) Downgraded index requests: " << m_downgradedRequests
         << " (" << percentOf(m_downgradedRequests, m_totalRequests) << "%)";
    return text.str();
}

void MapletMaintainerBase::setGPUThreadScheduler(rhi::TaggedJobScheduler* scheduler)
{
    AccelerationStructureMeshletProcessorBase::setGPUThreadScheduler(scheduler);
    m_scheduler = scheduler;
}

// The change list has no say here; only the flag set by the format setter and the resolution
// handler counts.
bool MapletMaintainerBase::isProcessingNecessary(const ChangeList&) const
{
    return m_processingNecessary;
}

void MapletMaintainerBase::setMapletFormat(MapletFormat format)
{
    if (format == m_mapletFormat) {
        return;
    }
    m_mapletFormat = format;
    const rhi::TextureFormat textureFormat = getTextureFormatForMapletArray(format);
    // A layer count chosen for texels of another size no longer fits the memory budget, so the
    // count and both quality numbers start over. A requested count of -1 sends the next allocation
    // through allocateByQualityAndReservation.
    if (textureFormat != m_textureFormat) {
        m_textureFormat = textureFormat;
        m_requestedLayers = -1;
        m_internalQuality = 0;
        m_externalModifier = 0;
    }
    if (m_renderer) {
        m_renderer->setOption("mapletFormat", std::any(format));
    }
    // Nothing is reallocated here. The old array stays in place until makeSureArrayIsAllocated
    // sees the flag during the next process.
    m_recreationRequired = true;
    m_processingNecessary = true;
}

// mapletSizeCVar is pure virtual and cannot be called from the base constructor, so the connection
// is made by the first process. The flag keeps later calls from connecting again.
void MapletMaintainerBase::registerSizeHandlerIfNecessary()
{
    if (m_sizeHandlerRegistered) {
        return;
    }
    mapletSizeCVar().getChangedSignal().create_connection(
        [this] {
            m_recreationRequired = true;
            m_requestedLayers = -1;
        },
        m_connections.obtainSlot());
    m_sizeHandlerRegistered = true;
}

bool MapletMaintainerBase::isCompleteResetRequired(const ChangeList& changes) const
{
    for (const auto& change : changes) {
        if (change.operation == world::ModificationInfo::Operation::ClearedAll) {
            return true;
        }
    }
    return false;
}

// Uses the current console variable and texture format, which can already differ from those of the
// existing array.
MemorySize MapletMaintainerBase::getEstimatedGPUSize(unsigned layerCount) const
{
    const uint32_t edge = uint32_t(mapletSizeCVar().value);
    return rhi::TextureBase::GetEstimatedGpuMemUsage(glm::uvec3(edge, edge, 1), m_textureFormat,
                                                     static_cast<rhi::MipMapLevels>(1), layerCount,
                                                     rhi::Multisample::SAMPLES_1);
}

bool MapletMaintainerBase::doesCurrentMapContain(const bvh::MeshletId& hash) const
{
    Lock lock(m_arrayState.mutex());
    const auto found = m_arrayState.occupied().find(hash);
    if (found == m_arrayState.occupied().end()) {
        return false;
    }
    using State = MapletArrayState::OccupancyState;
    // An entry can be listed without holding a maplet, so finding the hash is not enough.
    const State state = found->second.state;
    return state == State::Idle || state == State::InUse || state == State::Scheduled || state == State::NeedsUpdate;
}

// ---- Defaults of the concrete maintainer's decisions -------------------------------------------

int MapletMaintainerBase::checkIfMapIsNeededAndUpdateUserdata(const bvh::BvhMeshletInstance&, std::any&)
{
    return 0;
}

bool MapletMaintainerBase::checkIfMapShouldBeDiscardedAndUpdateUserdata(const MapletRenderResult&,
                                                                        const bvh::BvhMeshletInstance&, std::any&)
{
    return false;
}

bool MapletMaintainerBase::shouldFillAlphaChannel(const bvh::BvhMeshletInstance&)
{
    return false;
}

void MapletMaintainerBase::onResetMapData() {}

void MapletMaintainerBase::onUpdateCachesWithChanges(const ChangeList&) {}

void MapletMaintainerBase::onUpdateCachesWithRenderedMaplets(const std::vector<const bvh::BvhMeshletInstance*>&) {}

MapletUserData MapletMaintainerBase::readUserdata(const std::any& userdata)
{
    // The pointer form of any_cast gives null for an empty slot or another payload type instead of
    // throwing, and both then read as monostate.
    const MapletUserData* payload = std::any_cast<MapletUserData>(&userdata);
    return payload ? *payload : MapletUserData();
}

// ---- Array allocation --------------------------------------------------------------------------

bool MapletMaintainerBase::makeSureArrayIsAllocated(bool completeReset)
{
    // Without a reset or a pending recreation the array is kept as it is, whatever the console
    // variables say now.
    if (m_mapletArray && !m_recreationRequired && !completeReset) {
        return true;
    }
    try {
        runOnGpuThread(
            [this](rhi::RenderExecutor&) {
                // The old array goes before the layer count is worked out, so both never need
                // memory at once. On this path allocateMapAndResetDataStructures therefore finds
                // no array to keep.
                deletePreviousMapletArray();
                if (m_requestedLayers >= 0) {
                    allocateMapAndResetDataStructures(m_requestedLayers);
                } else {
                    allocateByQualityAndReservation();
                }
                return false;
            },
            "Allocation");
    } catch (const rhi::IJobScheduler::JobAbortException&) {
        return false;
    }
    // Cleared only after the job succeeded; an abort leaves a requested recreation pending for the
    // next call.
    m_recreationRequired = false;
    return true;
}

void MapletMaintainerBase::deletePreviousMapletArray()
{
    m_mapletArray.reset();
    flushAllResources();
}

void MapletMaintainerBase::allocateMapAndResetDataStructures(int layerCount)
{
    const uint32_t edge = uint32_t(mapletSizeCVar().value);
    // Count, edge and format must all match for the texture to be reused. Even then the
    // bookkeeping below is reset, so the maplets it held are forgotten.
    const bool keep = m_mapletArray && int(m_mapletArray->getTextureLayerCount()) == layerCount
                      && m_mapletArray->getWidth() == edge && m_mapletArray->getHeight() == edge
                      && m_mapletArray->getGpuFormat() == m_textureFormat;
    if (!keep) {
        deletePreviousMapletArray();
        PLOG_INFO << m_name << ": Allocating " << layerCount << " layers with " << edge << "x" << edge << " and "
                  << rhi::toString(m_textureFormat) << ". Estimated size on GPU is "
                  << toString(getEstimatedGPUSize(unsigned(layerCount))) << ".";
        const std::string arrayName = m_name + "MapletArray";
        // Integer textures cannot be filtered linearly, so the R32Uint format needs a nearest
        // sampler.
        const rhi::SamplerSpecification sampler = rhi::isUnsignedInteger(m_textureFormat)
                                                      ? rhi::SamplerSpecification::NearestClampToEdge
                                                      : rhi::SamplerSpecification::LinearClampToEdge;
        const rhi::TextureUsageFlags usage =
            rhi::TextureUsageFlags(rhi::TextureUsageFlagBits::STORAGE) | rhi::TextureUsageFlagBits::SAMPLED
            | rhi::TextureUsageFlagBits::ATTACHMENT | rhi::TextureUsageFlagBits::TRANSFER_SOURCE;
        m_mapletArray =
            allocate2DArray(arrayName.c_str(), m_textureFormat, glm::uvec2(edge, edge), unsigned(layerCount), sampler,
                            rhi::InitialClearState::NONE, usage, static_cast<rhi::MipMapLevels>(1),
                            rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED, rhi::Multisample::SAMPLES_1);
    }
    // The count comes from the texture rather than from the argument, and no texture means zero
    // layers.
    m_arrayState.init(m_mapletArray ? int(m_mapletArray->getTextureLayerCount()) : 0);
    if (m_failedRequests != 0 || m_downgradedRequests != 0) {
        PLOG_INFO << m_name << ": Resetting map. Total index requests: " << requestStatistics();
    } else {
        PLOG_DEBUG << m_name << ": Resetting map. Total index requests: " << requestStatistics();
    }
    // The counters are zeroed only after the message above, which prints them.
    m_lowFillCount = 0;
    m_downgradedRequests = 0;
    m_failedRequests = 0;
    m_totalRequests = 0;
    if (m_sizeCalculator) {
        m_sizeCalculator->resetCaches();
    }
    // Comes last so that an override sees the new array, the fresh array state and zeroed
    // counters.
    onResetMapData();
}

// ---- One processing call -----------------------------------------------------------------------

int MapletMaintainerBase::process(const world::Camera& camera, std::vector<bvh::BvhMeshletInstance>& instances,
                                  const ChangeList& changes)
{
    FlagGuard running(m_processingRunning);
    // Cleared before the work starts, so that a change arriving during this call sets it again and
    // is not lost.
    m_processingNecessary = false;
    registerSizeHandlerIfNecessary();

    // A disabled maintainer shrinks its array to a single layer instead of dropping it, so there
    // is still a texture to bind. Later calls see the one layer and leave early.
    if (!m_isEnabled(m_registry)) {
        if (m_mapletArray && m_mapletArray->getTextureLayerCount() == 1) {
            return 1;
        }
        PLOG_INFO << m_name << ": Not required but allocated -> resize to dummy";
        try {
            runOnGpuThread(
                [this](rhi::RenderExecutor&) {
                    allocateMapAndResetDataStructures(1);
                    return false;
                },
                "AllocateMapletArray");
        } catch (const rhi::IJobScheduler::JobAbortException&) {
            m_recreationRequired = true;
            return 0;
        }
        // Without this flag, enabling the maintainer again would keep the one-layer array, because
        // makeSureArrayIsAllocated would find an array and be content. The requested layer count
        // is left alone and applies again then.
        m_recreationRequired = true;
        return 1;
    }

    const bool completeReset = isCompleteResetRequired(changes);
    if (!makeSureArrayIsAllocated(completeReset)) {
        return 0;
    }

    // Taken after the allocation, so a rollback cannot bring back entries that describe an array
    // already replaced.
    const MapletArrayState snapshot = m_arrayState;
    m_arrayState.removeOutOfMemoryEntries();
    onUpdateCachesWithChanges(changes);
    // The counters run on across calls until the next reset, so the resize decision needs the
    // difference. Going from 10 failures in 200 requests to 15 in 300 gives a ratio of 5 / 100 =
    // 0.05 for this call.
    const uint64_t failedBefore = m_failedRequests;
    const uint64_t totalBefore = m_totalRequests;

    auto [userdataChanged, deferredUpdates] = updateArrayStateFromMeshletList(instances, camera, m_arrayState);
    // After a complete reset the state has just been initialised, so there are no older holdings
    // for the changes to affect.
    if (!completeReset) {
        updateArrayStateFromChangeList(changes, instances, m_arrayState);
    }
    GeneratedTasks generated = generateTasksFromState(m_arrayState);

    int result = 0;
    m_discardedThisCall = false;
    try {
        bool resizeScheduled = false;
        if (m_registry.r_giMapletAutomaticArrayResizeEnabled.value) {
            const float failedRatio = float(m_failedRequests - failedBefore) / float(m_totalRequests - totalBefore);
            resizeScheduled = checkIfAutomaticResizeIsNecessaryAndScheduleIt(failedRatio);
        }
        // Texels rendered now would be lost with the array that is about to be replaced, so the
        // tasks only leave their indices in the userdata.
        if (resizeScheduled) {
            updateMetadataWithoutExecutingTasks(std::move(generated.tasks));
        } else {
            executeTasks(std::move(generated.tasks));
        }
        applyDeferredInstanceUpdates(deferredUpdates);
        {
            // The scope releases the mutex before waitIdle. Holding it there could deadlock with a
            // render thread job that wants the same mutex, since a recursive mutex helps only the
            // thread that owns it.
            Lock lock(m_arrayState.mutex());
            m_arrayState.transitionToUse();
            // Indices given up become available only now, after the tasks, because a scaling task
            // may still have been reading from the old maplet.
            m_arrayState.addFreeIndices(generated.freedIndices);
            m_arrayState.doHousekeeping();
        }
        if (m_scheduler) {
            m_scheduler->waitIdle(m_scheduler->getTag());
        }
        // A complete reset counts as a change even if no instance reports one, since face data
        // built earlier refers to the previous contents of the array.
        result = (userdataChanged || generated.assignmentsChanged || completeReset || m_discardedThisCall) ? 2 : 1;
    } catch (const rhi::IJobScheduler::JobAbortException& aborted) {
        // A requested abort is part of normal operation and stays silent; only an unexpected one
        // is logged.
        if (!getAbortStatus()) {
            PLOG_WARNING << m_name << ": Caught aborted exception '" << aborted.what()
                         << "' without abort being called before";
        }
        Lock lock(snapshot.mutex());
        m_arrayState = snapshot;
        result = 0;
    }
    // Counts aborted calls too, but not those that returned early because the maintainer is
    // disabled or the allocation failed.
    ++m_processCallCount;
    return result;
}

} // namespace vistrel::renderer::rl::gi::maplets
