// Renderer: the acceleration-structure updater of global illumination, kept by the detail level's
// GI mode (of the hardware kind where the device ray-traces and r_rtx allows it, else of the
// software kind), and its frame step. Each of its builds takes the meshlets the GI culler chooses around
// the build's camera, has the scene's unwrapper finish their lightmap coordinates first, and
// builds the structure over them; the lightmaps of the artificial lights follow (their maintainer
// after the unwrapper in the updater's chain), which its ray-tracing calls read at their hits.
// After each build the occlusion of the transparent and water objects is traced through it.

#include "rl/renderer/Renderer.h"

#include "rl/bvh/AccelerationStructureUpdaterBase.h"
#include "rl/bvh/BvhCullingParameters.h"
#include "rl/bvh/BvhCullingViewerLocal.h"
#include "rl/bvh/BvhStrategy.h"
#include "rl/bvh/MeshletUnwrapperBVHProcessor.h"
#include "rl/bvh/nextgen/BVHCullingBase.h"
#include "rl/frame/CaptureFrameSink.h"
#include "rl/frame/InterruptionRequest.h"
#include "rl/frame/RenderingMode.h"
#include "rl/gi/AlphaOcclusionGenerator.h"
#include "rl/gi/maplets/LightmapMaintainer.h"
#include "rl/gi/maplets/LightmapSizeCalculator.h"
#include "rl/gi/maplets/MeshletLightmapRenderer.h"
#include "rl/gi/hwrt/GIPathSpaceFiltering.h"
#include "rl/scene/SceneRenderingManager.h"
#include "rl/settings/RenderSettings.h"

#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "vulkan/device/Device.h"
#include "vulkan/device/VulkanInitializer.h"
#include "vulkan/memory/VulkanOnlyGPUResourceAllocator.h"
#include "world/models/ModelData.h"
#include "world/models/ModelEntity.h"

namespace vistrel::renderer::rl {

namespace {

constexpr unsigned long GiUpdaterJobTag = 0xA5A5A5A5;
// Capture processes (ICaptureFrameSink::getActiveProcessKind).
constexpr uint32_t PreparingProcess = 1;
constexpr uint32_t ScreenshotProcess = 2;
// The most frames a capture waits for the meshlet ray counts of its first frames.
constexpr uint32_t MaxMeshletCountFrames = 120;
// Normals and texture coordinates.
constexpr uint32_t GiUpdaterVertexAttributes = 7;

// The lightmap maintainer with the changed signal it is made with, which must outlive it.
struct OwnedLightmapMaintainer {
    lsignal::signal<void()> signal;
    std::unique_ptr<gi::maplets::LightmapMaintainer> maintainer;
};

std::shared_ptr<gi::maplets::LightmapMaintainer>
makeLightmapMaintainer(const CVarRegistry& registry, SceneRenderingManager& scene, rhi::RenderExecutor& executor,
                       std::shared_ptr<rhi::GPUResourceAllocator>& allocator)
{
    auto owned = std::make_shared<OwnedLightmapMaintainer>();
    auto renderer = std::make_shared<gi::maplets::MeshletLightmapRenderer>(registry, scene, scene.getLightManager(),
                                                                           executor, allocator);
    auto sizes = std::make_shared<gi::maplets::LightmapSizeCalculator>(registry);
    owned->maintainer = std::make_unique<gi::maplets::LightmapMaintainer>(
        registry, owned->signal, renderer, sizes, allocator, scene.getLightManager(), scene.getModelEntityManager());
    gi::maplets::LightmapMaintainer* maintainer = owned->maintainer.get();
    return std::shared_ptr<gi::maplets::LightmapMaintainer>(std::move(owned), maintainer);
}

} // namespace

bool Renderer::canBuildSoftwareBVH() const
{
    // Its buffers are made on the executor's device; without the scene rendering manager there is
    // no geometry to build from.
    return m_executor.vulkanExecutor() && m_allocator && dynamic_cast<SceneRenderingManager*>(&m_sceneRenderingManager);
}

std::shared_ptr<bvh::AccelerationStructureUpdaterBase>
Renderer::startSoftwareBVHUpdater(std::string name, uint32_t vertexAttributes, unsigned long jobTag)
{
    auto& scene = dynamic_cast<SceneRenderingManager&>(m_sceneRenderingManager);
    auto updater =
        std::make_shared<bvh::BvhStrategy>(std::move(name), m_allocator, bvh::SceneModelGeometry(scene), m_executor,
                                           m_registry, vertexAttributes, m_bvhBuildMutex, m_jobRunner.get(), jobTag);
    // Masked faces are tested against the scene's materials.
    updater->setMaterialTables(&scene);
    updater->startBuildThread();
    return updater;
}

bool Renderer::isGlobalIlluminationWanted() const
{
    return m_globalIllumination && uint8_t(settings::getGiMode(m_registry)) >= 2;
}

void Renderer::stopGiBVHUpdater()
{
    if (!m_giBVHUpdater) {
        return;
    }
    m_giBVHUpdater->abortRunningConstruction(nullptr);
    m_giBVHUpdater->joinBuildThread();
    m_giBVHUpdater.reset();
    for (const std::unique_ptr<RenderInstance>& instance : m_renderInstances) {
        if (instance) {
            instance->setMeshletBBBvh(nullptr);
        }
    }
    m_meshletBBBvh.reset();
}

void Renderer::setupGiBVHUpdater()
{
    // The hardware kind where the device ray-traces and r_rtx allows it, else the software kind.
    const bool hardware = m_registry.r_rtx.value != 0 && canBuildHardwareBVH();
    const bool kindChanged =
        m_giBVHUpdater && hardware != (std::dynamic_pointer_cast<bvh::BvhStrategy>(m_giBVHUpdater) == nullptr);
    if (!isGlobalIlluminationWanted() || (!hardware && !canBuildSoftwareBVH()) || kindChanged) {
        stopGiBVHUpdater();
    }
    if (isGlobalIlluminationWanted() && (hardware || canBuildSoftwareBVH()) && !m_giBVHUpdater) {
        auto& scene = dynamic_cast<SceneRenderingManager&>(m_sceneRenderingManager);
        if (hardware) {
            m_giBVHUpdater = startHardwareBVHUpdater("GI BVH updater", GiUpdaterVertexAttributes, GiUpdaterJobTag);
            m_giBVHUpdater->setBvhCullingParameterFunction(&bvh::BvhCullingParameters::GetGiBvhParametersForHWRT);
        } else {
            m_giBVHUpdater = startSoftwareBVHUpdater("GI BVH updater", GiUpdaterVertexAttributes, GiUpdaterJobTag);
            m_giBVHUpdater->setBvhCullingParameterFunction(&bvh::BvhCullingParameters::GetGiBvhParametersForSWRT);
        }
        // Its meshlets are chosen around the viewer on its build thread, from the scene's
        // entities as they stand at the request (weighed by the rays' hits where the parameters
        // ask for it); the culler makes it follow the camera.
        m_giBVHUpdater->setCuller(std::make_shared<bvh::BvhCullingViewerLocal>(m_registry),
                                  [&scene] { return scene.getModelEntities(); });
        // It is built over those meshlets, and over the models that are taken whole (animated
        // vegetation, billboards) as they stand.
        m_giBVHUpdater->setBuildOverMeshlets(true);
        // Its hits know their faces' materials.
        m_giBVHUpdater->setMaterialAlbedo([&scene] { return bvh::SceneMaterialAlbedo(scene); });
        m_giBVHUpdater->setSceneGeometry([&scene] {
            std::vector<bvh::BvhModelInstance> models;
            for (const std::shared_ptr<world::ModelEntity>& entity : scene.getModelEntities()) {
                if (bvh::nextgen::BVHCullingBase::isUsableModel(entity.get())
                    && bvh::nextgen::BVHCullingBase::isWholeModel(*entity)) {
                    bvh::BvhModelInstance placed{entity->getModelData(), entity->getTransformMatrix(),
                                                 entity->getEntityId()};
                    placed.opaque = bvh::IsTracedOpaque(*placed.mesh);
                    models.push_back(std::move(placed));
                }
            }
            return models;
        });
        // After each of its builds the transparent and water objects' occlusion is traced through
        // it, over the scene's entities at their model entity indices.
        m_giBVHUpdater->setAlphaOcclusionGenerator(
            std::make_shared<gi::AlphaOcclusionGenerator>(m_registry, m_allocator, scene.getModelEntityManager(),
                                                          scene.getModelRenderManager(), m_executor, m_jobRunner.get()),
            [&scene] { return scene.getModelEntities(); });
        // The world it comes into reports no changes: it builds over the scene as it stands.
        m_giBVHUpdaterNeedsBuild = true;
    }
    for (const std::unique_ptr<RenderInstance>& instance : m_renderInstances) {
        if (instance) {
            instance->setGiBVHUpdater(m_giBVHUpdater);
        }
    }
    setupMeshletBBBvh();
}

void Renderer::setupMeshletBBBvh()
{
    const bool hardware = m_giBVHUpdater && std::dynamic_pointer_cast<bvh::BvhStrategy>(m_giBVHUpdater) == nullptr;
    // The boxes' structures are made on the allocator's device, as the updater's.
    auto* allocator = dynamic_cast<vulkan::VulkanOnlyGPUResourceAllocator*>(m_allocator.get());
    auto* scene = dynamic_cast<SceneRenderingManager*>(&m_sceneRenderingManager);
    const bool wanted = hardware && m_registry.r_meshletBBBvh.value && m_registry.sys_gpu.value >= 2 && allocator
                        && allocator->getDevice() && scene;
    if (wanted && !m_meshletBBBvh) {
        gi::hwrt::MeshletBoundingBoxBvh::SceneSource source;
        source.models = [scene] { return scene->getModelDatas(); };
        source.entities = [scene] { return scene->getModelEntities(); };
        m_meshletBBBvh = std::make_unique<gi::hwrt::MeshletBoundingBoxBvh>(m_allocator, std::move(source), m_executor,
                                                                           *allocator->getDevice(), m_registry);
        m_giBVHUpdater->setBvhCullingParameterFunction(m_meshletBBBvh->getBvhCullingParameterUpdateFunction());
    } else if (!wanted && m_meshletBBBvh) {
        if (hardware) {
            m_giBVHUpdater->setBvhCullingParameterFunction(&bvh::BvhCullingParameters::GetGiBvhParametersForHWRT);
        }
        for (const std::unique_ptr<RenderInstance>& instance : m_renderInstances) {
            if (instance) {
                instance->setMeshletBBBvh(nullptr);
            }
        }
        m_meshletBBBvh.reset();
    }
    for (const std::unique_ptr<RenderInstance>& instance : m_renderInstances) {
        if (instance) {
            instance->setMeshletBBBvh(m_meshletBBBvh.get());
        }
    }
}

void Renderer::followCaptureWithMeshletBBBvh()
{
    const bool active = m_captureSink != nullptr && m_captureSink->isCaptureActive();
    if (active && !m_meshletBoxesCapturing) {
        // A screenshot gathers its own counts once the boxes exist.
        m_meshletBBBvh->startCapturing(m_captureSink->getActiveProcessKind() == ScreenshotProcess
                                       && m_meshletBBBvh->isBuilt());
    } else if (!active && m_meshletBoxesCapturing) {
        m_meshletBBBvh->endCapturing();
    }
    m_meshletBoxesCapturing = active;
}

bool Renderer::updateMeshletBBBvh(bool sceneChanged)
{
    if (!m_meshletBBBvh) {
        m_meshletBoxesCapturing = false;
        return false;
    }
    followCaptureWithMeshletBBBvh();
    const bool capturing = m_meshletBoxesCapturing;
    const uint32_t process = capturing ? m_captureSink->getActiveProcessKind() : 0;
    if (capturing && process != PreparingProcess) {
        // The counts of the capture's frames so far go to the readback.
        m_meshletBBBvh->finishHitCountAccumulationForCapturing();
    }
    if (process == PreparingProcess) {
        m_meshletBBBvh->setQueryState(gi::hwrt::MeshletQueryState::Pending);
    } else {
        m_meshletBBBvh->checkPreviousQueryResults(capturing);
    }
    const gi::hwrt::MeshletCaptureState captureState = m_meshletBBBvh->getCaptureState();
    const bool gathering = captureState == gi::hwrt::MeshletCaptureState::Capturing
                           || captureState == gi::hwrt::MeshletCaptureState::CaptureFinished;
    // Only a capture that gathers counts waits for them, and not for ever: one whose frames bring
    // none (its rays not traced) goes on without them.
    const bool waiting = gathering && m_meshletBBBvh->getQueryState() == gi::hwrt::MeshletQueryState::Pending;
    m_meshletBoxesHeldFrames = waiting ? m_meshletBoxesHeldFrames + 1 : 0;
    if (waiting && m_meshletBoxesHeldFrames > MaxMeshletCountFrames) {
        PLOG_WARNING << "The capture's meshlet ray counts did not arrive; it goes on without them.";
        m_meshletBBBvh->startCapturing(false);
    } else if (capturing && process != PreparingProcess && gathering) {
        const gi::hwrt::MeshletQueryState state = m_meshletBBBvh->getQueryState();
        if (state == gi::hwrt::MeshletQueryState::Pending) {
            // The capture waits for its counts.
            m_renderingMode.interrupt(m_meshletBBBvh->skipFrame() ? InterruptionRequest::SKIP_FRAME
                                                                  : InterruptionRequest::MOVEMENT);
        } else if (int32_t(state) > int32_t(gi::hwrt::MeshletQueryState::Idle)) {
            // Its counts arrived: the capture starts again over a structure culled by them.
            m_renderingMode.interrupt(InterruptionRequest::SCENE_CHANGE);
        }
    }
    const bool rebuild = m_registry.r_meshletRayQueries.value != 0
                         && m_meshletBBBvh->getQueryState() == gi::hwrt::MeshletQueryState::ForceBvhUpdate;
    if (sceneChanged || !m_meshletBBBvh->isBuilt()) {
        try {
            m_meshletBBBvh->buildMeshletBvh();
        } catch (const std::exception& error) {
            // The GI structure goes on without the counts' weights.
            PLOG_ERROR << "The meshlet bounding box structures could not be built: " << error.what();
        }
    }
    return rebuild;
}

void Renderer::setGlobalIllumination(bool allowed)
{
    if (allowed == m_globalIllumination) {
        return;
    }
    m_globalIllumination = allowed;
    setupGiBVHUpdater();
}

void Renderer::updateGiBVH()
{
    setupGiBVHUpdater();
    changePSFMode(m_giBVHUpdater && m_registry.r_giPsfMode.value == 1);
    const int32_t probeMode = m_registry.r_ddgiMode.value;
    changeDDGIMode(m_giBVHUpdater
                   && (gi::hwrt::GIDynamicDiffuse::PrimaryRayShading(probeMode)
                       || gi::hwrt::GIDynamicDiffuse::SecondaryRayShading(probeMode)
                       || m_registry.r_ddgiDebugView.value));
    if (!m_giBVHUpdater || m_renderInstances.empty()) {
        return;
    }
    auto* scene = dynamic_cast<SceneRenderingManager*>(&m_sceneRenderingManager);
    const std::vector<world::ModificationInfo::ChangeInfo> changes =
        scene ? scene->getAllChangesInThisFrame() : std::vector<world::ModificationInfo::ChangeInfo>();
    m_giBVHUpdater->setCaptureSink(m_captureSink);
    if (m_giBVHUpdater->getMeshletProcessorCount() == 0) {
        configureAccelerationStructureProcessors(m_giBVHUpdater);
    }
    // The boxes follow the model entities (not the materials' or lights' changes).
    const bool countsAskRebuild = updateMeshletBBBvh(scene && !scene->getModelEntityManager().getChanges().empty());
    if (m_giBVHUpdater->triggerUpdateIfRequired(getMainCamera(), m_renderingMode, changes,
                                                m_giBVHUpdaterNeedsBuild || countsAskRebuild)) {
        m_giBVHUpdaterNeedsBuild = false;
    }
    if (m_giBVHUpdater->isLastBuildOutOfMemory()) {
        m_errorState.setLastError(rhi::RendererErrorState::ErrorStateType::ResourceAllocationError,
                                  "GI BVH build out of memory.");
        return;
    }
    // Its moving models reach the GI's rays before the build that follows them.
    updateDynamicMeshesOf(*m_giBVHUpdater);
}

bool Renderer::configureAccelerationStructureProcessors(
    const std::shared_ptr<bvh::AccelerationStructureUpdaterBase>& updater)
{
    auto* scene = dynamic_cast<SceneRenderingManager*>(&m_sceneRenderingManager);
    // The scene makes its unwrapper with its first meshlets; the chain takes it between builds.
    bvh::MeshletUnwrapper* unwrapper = scene ? scene->getMeshletUnwrapper() : nullptr;
    if (!unwrapper || updater->isBuildRequested()) {
        return false;
    }
    updater->addMeshletProcessorToChain(std::make_shared<bvh::MeshletUnwrapperBVHProcessor>(m_registry, *unwrapper));
    // The lightmaps are drawn at the coordinates the unwrapper gives.
    updater->addMeshletProcessorToChain(makeLightmapMaintainer(m_registry, *scene, m_executor, m_allocator));
    return true;
}

void Renderer::changePSFMode(bool enabled)
{
    if (enabled && !m_psf) {
        const bool floatAtomics = m_vulkanInitializer && m_vulkanInitializer->getDevice()
                                  && m_vulkanInitializer->getDevice()->hasFloatAtomicAdd();
        m_psf = std::make_unique<gi::hwrt::GIPathSpaceFiltering>(m_executor, m_allocator, m_targetManager, m_registry,
                                                                 m_renderingMode, floatAtomics);
    } else if (!enabled) {
        m_psf.reset();
    }
    for (const std::unique_ptr<RenderInstance>& instance : m_renderInstances) {
        if (instance) {
            instance->setPSF(m_psf.get());
        }
    }
}

void Renderer::changeDDGIMode(bool enabled)
{
    const bool changed = enabled != (m_ddgi != nullptr);
    if (enabled && !m_ddgi) {
        m_ddgi = std::make_unique<gi::hwrt::GIDynamicDiffuse>(m_executor, m_allocator, m_registry, m_renderingMode);
    } else if (!enabled) {
        m_ddgi.reset();
    }
    if (!changed) {
        return;
    }
    for (const std::unique_ptr<RenderInstance>& instance : m_renderInstances) {
        if (instance) {
            instance->setDDGI(m_ddgi.get());
        }
    }
}

void Renderer::updateProbeGrid()
{
    if (!m_ddgi || !m_giBVHUpdater || m_renderInstances.empty()) {
        return;
    }
    m_probeFrame.viewer = getMainCamera().getPosition();
    m_ddgi->setFrameInputs(m_probeFrame);
    m_ddgi->updateProbeData(*m_giBVHUpdater, m_renderingMode.currentFrameSampleIndex());
}

} // namespace vistrel::renderer::rl
