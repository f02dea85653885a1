// Renderer: the acceleration-structure updater of ray-traced shadows, its life and its frame step.

#include "rl/renderer/Renderer.h"

#include "rl/bvh/VulkanRaytracingAccelerationStructureUpdateManager.h"
#include "rl/scene/SceneRenderingManager.h"

#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "rhi/GPUJobRunner.h"
#include "rhi/RenderExecutor.h"
#include "vulkan/executor/CommandBuffer.h"
#include "vulkan/executor/VulkanExecutor.h"
#include "vulkan/memory/VulkanOnlyGPUResourceAllocator.h"

namespace vistrel::renderer::rl {

namespace {

constexpr unsigned long ShadowUpdaterJobTag = 0xB5B5B5B5;
// Normals, texture coordinates and colours.
constexpr uint32_t ShadowUpdaterVertexAttributes = 13;

} // namespace

void Renderer::abortAndJoinShadowBVHUpdater()
{
    if (!m_shadowBVHUpdater) {
        return;
    }
    m_shadowBVHUpdater->abortRunningConstruction(nullptr);
    m_shadowBVHUpdater->joinBuildThread();
    if (auto* scene = dynamic_cast<SceneRenderingManager*>(&m_sceneRenderingManager)) {
        scene->getModelDataManager().clearShadowBLAS();
    }
    if (auto* hardware =
            dynamic_cast<vulkan::VulkanRaytracingAccelerationStructureUpdateManager*>(m_shadowBVHUpdater.get())) {
        hardware->clearBottomLevelCache();
    }
}

void Renderer::setupShadowBVHUpdater()
{
    vulkan::VulkanExecutor* vulkanExecutor = m_executor.vulkanExecutor();
    auto* scene = dynamic_cast<SceneRenderingManager*>(&m_sceneRenderingManager);
    // The device the structures are made on is the allocator's.
    auto* allocator = dynamic_cast<vulkan::VulkanOnlyGPUResourceAllocator*>(m_allocator.get());
    // Without the scene rendering manager there is no geometry to build from.
    // Global illumination traces against the same structure.
    const bool enabled =
        (m_registry.r_rtxSunLight.value != 0 || m_registry.r_rtxArtificialLights.value != 0 || m_globalIllumination)
        && vulkanExecutor && vulkanExecutor->isUsingHardwareAcceleratedRaytracing() && scene && allocator
        && allocator->getDevice();
    if (enabled && !m_shadowBVHUpdater && !m_rayTracedSunShadowsStopped) {
        auto updater = std::make_shared<vulkan::VulkanRaytracingAccelerationStructureUpdateManager>(
            "Sun BVH updater", m_allocator, bvh::SceneModelGeometry(*scene), m_executor, m_registry,
            ShadowUpdaterVertexAttributes, m_bvhBuildMutex, m_jobRunner.get(), ShadowUpdaterJobTag);
        updater->setDevice(allocator->getDevice().get());
        m_shadowBVHUpdater = updater;
        m_shadowBVHUpdater->startBuildThread();
        m_sunShadows.redrawAllShadowMaps();
        m_globalShadowMapChanged = true;
    } else if (!enabled && m_shadowBVHUpdater) {
        abortAndJoinShadowBVHUpdater();
        m_shadowBVHUpdater.reset();
    }
    updateRenderInstanceShadowBVHUpdater(m_shadowBVHUpdater);
}

void Renderer::setGlobalIllumination(bool on)
{
    if (on == m_globalIllumination) {
        return;
    }
    m_globalIllumination = on;
    setupShadowBVHUpdater();
}

void Renderer::stopShadowBVHUpdater()
{
    abortAndJoinShadowBVHUpdater();
    m_shadowBVHUpdater.reset();
}

void Renderer::updateRenderInstanceShadowBVHUpdater(
    std::shared_ptr<bvh::AccelerationStructureUpdaterBase> updater) const
{
    if (updater && updater->isLastBuildOutOfMemory()) {
        updater.reset();
    }
    for (const std::unique_ptr<RenderInstance>& instance : m_renderInstances) {
        if (instance) {
            instance->setShadowBVHUpdater(updater);
            instance->setGiBVHUpdater(m_globalIllumination ? updater : nullptr);
        }
    }
}

void Renderer::stopRayTracedSunShadows()
{
    m_rayTracedSunShadowsStopped = true;
    if (m_shadowBVHUpdater) {
        stopShadowBVHUpdater();
        updateRenderInstanceShadowBVHUpdater(nullptr);
    }
    LOGE << "Ray traced sun shadows turned of because sun shadow BVH build was out of memory.";
    if (m_sunShadowStatusCallback) {
        m_sunShadowStatusCallback(0);
    } else {
        m_errorState.setLastError(rhi::RendererErrorState::ErrorStateType::ResourceAllocationNonFatal,
                                  "Ray traced sun shadow BVH build out of memory.");
    }
}

void Renderer::startRayTracedSunShadows()
{
    if (m_shadowBVHUpdater) {
        m_shadowBVHUpdater->resetReadyAndOutOfMemory();
    }
    m_rayTracedSunShadowsStopped = false;
    if (m_sunShadowStatusCallback) {
        m_sunShadowStatusCallback(1);
    }
}

void Renderer::updateShadowBVH()
{
    setupShadowBVHUpdater();
    if (!m_shadowBVHUpdater || m_shadowBVHUpdater->isLastBuildOutOfMemory() || m_renderInstances.empty()) {
        return;
    }
    auto* scene = dynamic_cast<SceneRenderingManager*>(&m_sceneRenderingManager);
    const std::vector<world::ModificationInfo::ChangeInfo> changes =
        scene ? scene->getAllChangesInThisFrame() : std::vector<world::ModificationInfo::ChangeInfo>();
    const bool requested = m_shadowBVHUpdater->triggerUpdateIfRequired(getMainCamera(), m_renderingMode, changes,
                                                                       m_globalShadowMapChanged);
    if (m_shadowBVHUpdater->isLastBuildOutOfMemory()) {
        stopRayTracedSunShadows();
        return;
    }
    if (requested) {
        m_globalShadowMapChanged = false;
    }
}

bool Renderer::isUpdatingAnyBvh(const world::Camera* camera) const
{
    if (!m_shadowBVHUpdater || m_shadowBVHUpdater->isLastBuildOutOfMemory()) {
        return false;
    }
    return camera ? !m_shadowBVHUpdater->isReadyForUseAt(*camera, m_renderingMode)
                  : !m_shadowBVHUpdater->isReadyForUse();
}

void Renderer::preSwitchBuffer(IWatchdog* watchdog)
{
    if (m_shadowBVHUpdater) {
        m_shadowBVHUpdater->abortRunningConstruction(watchdog);
    }
}

} // namespace vistrel::renderer::rl
