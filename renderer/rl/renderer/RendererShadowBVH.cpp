// Renderer: the acceleration-structure updater of ray-traced shadows, its life and its frame step;
// what both updaters share (waiting for them, world switches).

#include "rl/renderer/Renderer.h"

#include "rl/bvh/BvhGlobalCulling.h"
#include "rl/bvh/VulkanRaytracingAccelerationStructureUpdateManager.h"
#include "rl/frame/RenderingMode.h"
#include "rl/instance/RenderInstance.h"
#include "rl/scene/SceneRenderingManager.h"
#include "rl/settings/RenderSettings.h"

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

bool Renderer::canBuildHardwareBVH() const
{
    vulkan::VulkanExecutor* vulkanExecutor = m_executor.vulkanExecutor();
    // The device the structures are made on is the allocator's; without the scene rendering
    // manager there is no geometry to build from.
    auto* allocator = dynamic_cast<vulkan::VulkanOnlyGPUResourceAllocator*>(m_allocator.get());
    return vulkanExecutor && vulkanExecutor->isUsingHardwareAcceleratedRaytracing()
           && dynamic_cast<SceneRenderingManager*>(&m_sceneRenderingManager) && allocator && allocator->getDevice();
}

std::shared_ptr<bvh::AccelerationStructureUpdaterBase>
Renderer::startHardwareBVHUpdater(std::string name, uint32_t vertexAttributes, unsigned long jobTag)
{
    auto& scene = dynamic_cast<SceneRenderingManager&>(m_sceneRenderingManager);
    auto& allocator = dynamic_cast<vulkan::VulkanOnlyGPUResourceAllocator&>(*m_allocator);
    auto updater = std::make_shared<vulkan::VulkanRaytracingAccelerationStructureUpdateManager>(
        std::move(name), m_allocator, bvh::SceneModelGeometry(scene), m_executor, m_registry, vertexAttributes,
        m_bvhBuildMutex, m_jobRunner.get(), jobTag);
    updater->setDevice(allocator.getDevice().get());
    // Masked faces are tested against the scene's materials; moving billboards follow its entities.
    updater->setMaterialTables(&scene);
    updater->setDynamicModelEntities([&scene] { return scene.getModelEntities(); });
    updater->startBuildThread();
    return updater;
}

void Renderer::setupShadowBVHUpdater()
{
    const bool enabled =
        (m_registry.r_rtxSunLight.value != 0 || m_registry.r_rtxArtificialLights.value != 0) && canBuildHardwareBVH();
    if (enabled && !m_shadowBVHUpdater && !m_rayTracedSunShadowsStopped) {
        m_shadowBVHUpdater =
            startHardwareBVHUpdater("Sun BVH updater", ShadowUpdaterVertexAttributes, ShadowUpdaterJobTag);
        m_shadowBVHUpdater->setBvhCullingParameterFunction(
            &bvh::BvhCullingParameters::GetSunShadowBvhParametersForHWRT);
        // It takes what can shadow: the meshlets in the sun's reach and the models in a light's
        // range, chosen on its build thread; nothing is taken whole just for being in the scene.
        auto& scene = dynamic_cast<SceneRenderingManager&>(m_sceneRenderingManager);
        auto culling = std::make_shared<bvh::BvhGlobalCulling>(
            m_executor, m_allocator, *m_jobRunner, ShadowUpdaterJobTag, m_registry,
            m_sunShadows.getGlobalShadowMapConst(), m_sceneRenderingManager, scene.getLightManager());
        culling->setSunMeshlets(true);
        m_shadowBVHUpdater->setSceneGeometry({});
        m_shadowBVHUpdater->setBuildOverMeshlets(true);
        m_shadowBVHUpdater->setCuller(std::move(culling), [&scene] { return scene.getModelEntities(); });
        m_shadowBVHUpdater->setSceneModelDatas([&scene] { return scene.getModelDatas(); });
        m_sunShadows.redrawAllShadowMaps();
        m_globalShadowMapChanged = true;
    } else if (!enabled && m_shadowBVHUpdater) {
        abortAndJoinShadowBVHUpdater();
        m_shadowBVHUpdater.reset();
    }
    updateRenderInstanceShadowBVHUpdater(m_shadowBVHUpdater);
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
    if (void (*callback)(int32_t) = m_sunShadowStatusCallback.load()) {
        callback(0);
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
    if (void (*callback)(int32_t) = m_sunShadowStatusCallback.load()) {
        callback(1);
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
    m_shadowBVHUpdater->setCaptureSink(m_captureSink);
    const bool requested = m_shadowBVHUpdater->triggerUpdateIfRequired(getMainCamera(), m_renderingMode, changes,
                                                                       m_globalShadowMapChanged);
    if (m_shadowBVHUpdater->isLastBuildOutOfMemory()) {
        stopRayTracedSunShadows();
        return;
    }
    if (requested) {
        m_globalShadowMapChanged = false;
    }
    // Moved dynamic models reach the traced shadows before the build that follows them.
    const RenderInstance* first = m_renderInstances.empty() ? nullptr : m_renderInstances.front().get();
    if (first && (first->useRaytracedSunShadows() || first->useRaytracedArtificialLightsShadows())) {
        updateDynamicMeshesOf(*m_shadowBVHUpdater);
    }
}

void Renderer::updateDynamicMeshesOf(bvh::AccelerationStructureUpdaterBase& updater)
{
    const bool all = m_renderingMode.getFrameAccumulationState() == RenderingMode::FrameAccumulationState::CONVERGING
                     || m_renderingMode.getQualityState() != settings::QualityState::DEFAULT;
    const int limit = all ? -1 : m_registry.r_rtxMaxDynamicMeshesPerFrame.value;
    for (const auto instance : {bvh::AccelerationStructureUpdaterBase::BvhInstance::Primary,
                                bvh::AccelerationStructureUpdaterBase::BvhInstance::Secondary}) {
        updater.updateDynamicMeshes(limit, getMainCamera(), instance);
    }
}

bool Renderer::isUpdatingAnyBvh(const world::Camera* camera) const
{
    // An updater whose build ran out of memory never becomes ready: nothing waits for it.
    for (const auto* updater : {m_giBVHUpdater.get(), m_shadowBVHUpdater.get()}) {
        if (updater && !updater->isLastBuildOutOfMemory()
            && (camera ? !updater->isReadyForUseAt(*camera, m_renderingMode) : !updater->isReadyForUse())) {
            return true;
        }
    }
    return false;
}

bool Renderer::isAwaitingWorldStructure() const
{
    const bool standIn =
        m_giBVHUpdater && !m_giBVHUpdater->isLastBuildOutOfMemory() && m_giBVHUpdater->isStandInAwaitingWorld();
    return standIn || (!m_renderInstances.empty() && isUpdatingAnyBvh(&getMainCamera()));
}

void Renderer::preSwitchBuffer(IWatchdog* watchdog)
{
    for (const auto& updater : {m_giBVHUpdater, m_shadowBVHUpdater}) {
        if (updater) {
            updater->abortRunningConstruction(watchdog);
        }
    }
}

} // namespace vistrel::renderer::rl
