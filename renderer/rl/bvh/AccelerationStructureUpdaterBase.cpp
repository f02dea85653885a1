#include "rl/bvh/AccelerationStructureUpdaterBase.h"

#include "rl/frame/RenderingMode.h"
#include "rl/scene/SceneRenderingManager.h"

#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "foundation/system/ThreadName.h"
#include "foundation/threading/IWatchdog.h"
#include "rhi/RendererErrorInstantCloseException.h"
#include "world/models/ModelData.h"
#include "world/models/ModelEntity.h"

#include <sstream>

namespace vistrel::renderer::rl::bvh {

namespace {

using Operation = world::ModificationInfo::Operation;
constexpr std::chrono::milliseconds AbortWaitWithoutWatchdog{60000};

} // namespace

SceneGeometryFunction SceneModelGeometry(SceneRenderingManager& scene)
{
    return [&scene] {
        std::vector<BvhModelInstance> models;
        for (const std::shared_ptr<world::ModelEntity>& entity : scene.getModelEntities()) {
            if (!entity) {
                continue;
            }
            std::shared_ptr<world::ModelData> model = entity->getModelData();
            if (!model || model->getNumPolygons() == 0 || model->getVertices().empty()) {
                continue;
            }
            models.push_back({std::move(model), entity->getTransformMatrix(), entity->getEntityId()});
        }
        return models;
    };
}

AccelerationStructureUpdaterBase::AccelerationStructureUpdaterBase(
    std::string name, const std::shared_ptr<rhi::GPUResourceAllocator>& allocator, SceneGeometryFunction sceneGeometry,
    const CVarRegistry& registry, uint32_t vertexAttributes, std::mutex& sharedBuildMutex,
    rhi::IJobScheduler* gpuJobScheduler, unsigned long jobTag)
    : rhi::GPUResourceAllocatorUser("AccelerationStructureUpdaterBase", allocator, 0,
                                    rhi::GpuMemoryTrackerBase::AllocationGroup::GI)
    , m_registry(registry)
    , m_sceneGeometry(std::move(sceneGeometry))
    , m_name(std::move(name))
    , m_gpuJobScheduler(gpuJobScheduler)
    , m_jobTag(jobTag)
    , m_jobScheduler(*gpuJobScheduler, jobTag)
    , m_vertexAttributes(vertexAttributes)
    , m_sharedBuildMutex(sharedBuildMutex)
{
    // The first frame finds a finished, empty result.
    std::promise<BvhBuildResult> first;
    m_buildResult = first.get_future();
    first.set_value(BvhBuildResult::Aborted);
}

AccelerationStructureUpdaterBase::~AccelerationStructureUpdaterBase()
{
    joinBuildThread();
}

bool AccelerationStructureUpdaterBase::hasValidAccelerationStructure(int) const
{
    return false;
}

void AccelerationStructureUpdaterBase::updateDrawcallUberParams(rhi::shader::UberParams&) const {}

void AccelerationStructureUpdaterBase::updateDrawcallUniforms(rhi::DrawCall&, BvhInstance) const {}

void AccelerationStructureUpdaterBase::startBuildThread()
{
    if (m_buildThread.joinable()) {
        throw std::logic_error(m_name + ": the build thread runs already");
    }
    m_buildThread = std::thread([this] { buildThreadMain(); });
}

void AccelerationStructureUpdaterBase::joinBuildThread()
{
    if (!m_buildThread.joinable() || m_quitRequested) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        m_quitRequested = true;
        m_wakeCondition.notify_one();
    }
    m_buildThread.join();
}

void AccelerationStructureUpdaterBase::buildThreadMain()
{
    system::setCurrentThreadName(m_name);
    try {
        for (;;) {
            std::unique_lock<std::mutex> wake(m_wakeMutex);
            m_wakeCondition.wait(wake, [this] { return m_quitRequested || m_buildRequested; });
            if (m_quitRequested) {
                return;
            }
            std::lock_guard<std::mutex> shared(m_sharedBuildMutex);
            std::lock_guard<std::mutex> own(m_updaterMutex);
            // The render thread made the promise with the request, so that it alone touches the
            // future. The request ends before its result shows, so that a render thread which
            // sees the result may ask again at once.
            std::promise<BvhBuildResult> result = std::move(m_requestPromise);
            const BvhBuildResult outcome = buildIteration();
            m_buildRequested.exchange(false);
            result.set_value(outcome);
        }
    } catch (const std::exception& error) {
        std::ostringstream id;
        id << std::hex << std::this_thread::get_id();
        LOGE << "BVH thread encountered exception in thread 0x" << id.str() << ": " << error.what();
        m_buildRequested.exchange(false);
        m_buildThreadCrashed = true;
    }
}

AccelerationStructureUpdaterBase::BvhBuildResult AccelerationStructureUpdaterBase::buildIteration()
{
    AccelerationStructureUpdateParameters& request = m_parameterSlots[1];
    if (request.updateType != FullRebuild) {
        // Only whole rebuilds exist here: the structure in use stays.
        return BvhBuildResult::Aborted;
    }
    const auto start = std::chrono::steady_clock::now();
    BvhBuildResult outcome = isAbortRequested() ? BvhBuildResult::Aborted : buildBVH(request.models);
    if (outcome == BvhBuildResult::Success) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        LOGD << "PERFORMANCE: " << m_name << ": " << request.models.size() << " models built in " << ms.count() << "ms";
    }
    return outcome;
}

int AccelerationStructureUpdaterBase::determineUpdateTypeFromWorldChanges(const std::vector<ChangeInfo>& changes) const
{
    for (const ChangeInfo& change : changes) {
        if (change.source != world::ModificationInfo::ModelInstances) {
            continue;
        }
        if (change.operation != Operation::Removed) {
            return FullRebuild;
        }
        for (const BvhModelInstance& model : m_currentParameters.models) {
            if (model.entity == change.id) {
                return FullRebuild;
            }
        }
    }
    return None;
}

bool AccelerationStructureUpdaterBase::needToSkipUpdate(const RenderingMode& mode) const
{
    return m_registry.r_skipBVHUpdate.value
           || (mode.getFrameAccumulationState() == RenderingMode::FrameAccumulationState::CONVERGING
               && !mode.isSkipRenderPipelineFrame());
}

bool AccelerationStructureUpdaterBase::triggerUpdateIfRequired(const world::Camera&, const RenderingMode& mode,
                                                               const std::vector<ChangeInfo>& changes,
                                                               bool forceRebuild)
{
    if (m_buildThreadCrashed) {
        LOGF << "Triggering instant close exception because the BVH build thread crashed.";
        throw rhi::RendererErrorInstantCloseException("Secondary exception caused by crash in BVH thread");
    }
    if (m_buildResult.valid()) {
        try {
            if (m_buildResult.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
                const BvhBuildResult result = m_buildResult.get();
                if (result == BvhBuildResult::OutOfMemory) {
                    m_readyForUse = false;
                    m_lastBuildOutOfMemory = true;
                    return false;
                }
                if (result == BvhBuildResult::Success) {
                    m_parameterSlots[1].completionTime = std::chrono::steady_clock::now();
                    std::swap(m_parameterSlots[0], m_parameterSlots[1]);
                    m_currentParameters = m_parameterSlots[0];
                    m_readyForUse = true;
                    m_lastBuildOutOfMemory = false;
                }
            }
        } catch (const std::future_error& error) {
            LOGF << "Caught '" << (error.what() ? error.what() : "(null)")
                 << "' when accessing build result, marking BVH thread as crashed";
            m_buildThreadCrashed = true;
        }
    }
    m_pendingChanges.insert(m_pendingChanges.end(), changes.begin(), changes.end());
    const int worldUpdate = determineUpdateTypeFromWorldChanges(m_pendingChanges);
    if (worldUpdate == FullRebuild) {
        m_worldChangedSinceRequest = true;
    }
    if (needToSkipUpdate(mode)) {
        m_pendingUpdateType = None;
    } else {
        m_pendingUpdateType = forceRebuild ? int(FullRebuild) : std::max(m_pendingUpdateType, worldUpdate);
    }
    if (m_buildResult.valid() || m_buildRequested || !canStartNewConstruction() || m_pendingUpdateType == None
        || m_buildThreadCrashed) {
        return false;
    }
    AccelerationStructureUpdateParameters& request = m_parameterSlots[1];
    m_lastBuildOutOfMemory = false;
    request.requestTime = std::chrono::steady_clock::now();
    request.rebuildBecauseOfWorldChange = m_worldChangedSinceRequest;
    request.updateType = m_pendingUpdateType;
    request.buildNumber = m_nextBuildNumber++;
    request.changes = std::move(m_pendingChanges);
    m_pendingChanges.clear();
    request.models = m_sceneGeometry ? m_sceneGeometry() : std::vector<BvhModelInstance>();
    m_worldChangedSinceRequest = false;
    m_pendingUpdateType = None;
    m_gpuJobScheduler->setJobsBlocked(m_jobTag, false);
    m_abortRequested = false;
    m_requestPromise = std::promise<BvhBuildResult>();
    m_buildResult = m_requestPromise.get_future();
    {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        m_buildRequested.exchange(true);
        m_wakeCondition.notify_one();
    }
    return true;
}

bool AccelerationStructureUpdaterBase::isReadyForUseAt(const world::Camera&, const RenderingMode&) const
{
    if (m_buildRequested || m_buildResult.valid()) {
        return false;
    }
    return isReadyForUse();
}

void AccelerationStructureUpdaterBase::abortRunningConstruction(::IWatchdog* watchdog)
{
    m_abortRequested = true;
    m_gpuJobScheduler->setJobsBlocked(m_jobTag, true);
    const std::chrono::milliseconds timeout = watchdog ? watchdog->getTimeout() / 2 : AbortWaitWithoutWatchdog;
    bool delayed = false;
    try {
        while (!m_buildThreadCrashed && m_buildResult.valid()
               && m_buildResult.wait_for(timeout) != std::future_status::ready) {
            LOGW << "Waiting for build abort takes longer than expected (>" << timeout.count()
                 << "ms), but build thread seems still alive.";
            delayed = true;
            if (watchdog) {
                watchdog->notify();
            }
        }
    } catch (const std::future_error& error) {
        if (error.code() != std::future_errc::no_state) {
            throw;
        }
    }
    if (delayed) {
        LOGI << "Delayed wait for build abort finished";
    }
    AccelerationStructureUpdateParameters& request = m_parameterSlots[1];
    m_pendingChanges.insert(m_pendingChanges.end(), request.changes.begin(), request.changes.end());
    request.changes.clear();
    m_pendingUpdateType = std::max(m_pendingUpdateType, request.updateType);
}

} // namespace vistrel::renderer::rl::bvh
