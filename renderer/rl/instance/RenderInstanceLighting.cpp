// RenderInstance: the lighting overlay (sun, emissive surfaces and artificial lights into the
// light buffer) and the bloom and glare of the finished scene.

#include "rl/instance/RenderInstance.h"

#include "rl/bvh/BvhStrategy.h"
#include "rl/bvh/VulkanRaytracingAccelerationStructureUpdateManager.h"
#include "rl/denoiser/NvDenoiser.h"
#include "rl/gi/GISoftwareRaytracing.h"
#include "rl/gi/hwrt/GIPathSpaceFiltering.h"
#include "rl/gi/hwrt/GIVulkanRaytracing.h"
#include "rl/frame/FramePassWalk.h"
#include "rl/frame/RenderingMode.h"
#include "rl/lighting/DeferredLights.h"
#include "rl/lighting/TiledLightShading.h"
#include "rl/scene/SceneRendering.h"
#include "rl/scene/SceneRenderingManager.h"
#include "rl/settings/RenderSettings.h"
#include "rl/shadows/SunShadowsBase.h"
#include "rl/shadows/SunlightFromGlobalShadowMap.h"
#include "rl/shadows/VulkanRaytracingSunlight.h"
#include "rl/sky/SkyboxLighting.h"
#include "rl/stereo/StereoRecycler.h"

#include "rhi/Cubemap.h"
#include "rhi/RenderExecutor.h"
#include "rhi/Texture2D.h"

#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"

#include <glm/geometric.hpp>

#include <limits>
#include <optional>

namespace vistrel::renderer::rl {

namespace {

// The capture processes the lighting and bloom tell apart.
constexpr int PanoramaCapture = 4;
constexpr int VideoCapture = 5;

} // namespace

bool RenderInstance::RaytracedShadowsWanted(const RaytracedShadowsInputs& inputs)
{
    if (!inputs.hardwareUpdater || inputs.apiMode == rhi::GraphicsApiMode::OPENGL || inputs.headMountedDisplay) {
        return false;
    }
    if (inputs.mode == 1) {
        return true;
    }
    return inputs.mode == 2 && (inputs.converging || inputs.captureProcess != 0)
           && inputs.captureProcess != VideoCapture;
}

bool RenderInstance::TiledLightShadingWanted(bool requested, rhi::GpuMode gpuMode)
{
    return requested && gpuMode != rhi::GpuMode::AMD && gpuMode != rhi::GpuMode::INTEL
           && gpuMode != rhi::GpuMode::APPLE;
}

RaytracedShadowsInputs RenderInstance::raytracedShadowsInputs(int mode) const
{
    RaytracedShadowsInputs inputs;
    inputs.hardwareUpdater =
        dynamic_cast<const vulkan::VulkanRaytracingAccelerationStructureUpdateManager*>(m_shadowBVHUpdater.get())
        != nullptr;
    inputs.apiMode = executor.apiMode();
    inputs.headMountedDisplay = registry.vr_hmd.value;
    inputs.mode = mode;
    inputs.converging =
        m_renderingMode.getFrameAccumulationState() == RenderingMode::FrameAccumulationState::CONVERGING;
    inputs.captureProcess = m_captureProcess;
    return inputs;
}

bool RenderInstance::useRaytracedSunShadows() const
{
    return RaytracedShadowsWanted(raytracedShadowsInputs(registry.r_rtxSunLight.value));
}

bool RenderInstance::useRaytracedArtificialLightsShadows() const
{
    return RaytracedShadowsWanted(raytracedShadowsInputs(registry.r_rtxArtificialLights.value));
}

std::shared_ptr<rhi::Texture2D> RenderInstance::ambientOcclusion(const GBuffer& gBuffer)
{
    if (settings::getGiMode(registry) == settings::GiMode::NONE || !cameraBuffer.buffer) {
        return nullptr;
    }
    // The path-traced variant leaves the distant occlusion to a path tracer of the indirect
    // light, which this renderer has not: the sky's light takes the full-range occlusion.
    const bool pathtrace = false;
    const bool useVelocity = !(m_stereoRecycler && m_stereoRecycler->isActiveAndEnabled());
    const rhi::RenderTarget occlusion =
        m_ssao.draw(gBuffer, cameraBuffer, m_depthNormalCache.getLastCamera(), pathtrace, useVelocity);
    return std::dynamic_pointer_cast<rhi::Texture2D>(occlusion.getTexture());
}

void RenderInstance::setGiBVHUpdater(std::shared_ptr<bvh::AccelerationStructureUpdaterBase> updater)
{
    if (updater == m_giBVHUpdater) {
        return;
    }
    m_giBVHUpdater = std::move(updater);
    m_gi.reset();
    m_giHeldFrames = 0;
    if (std::dynamic_pointer_cast<vulkan::VulkanRaytracingAccelerationStructureUpdateManager>(m_giBVHUpdater)) {
        m_gi = std::make_unique<gi::hwrt::GIVulkanRaytracing>(executor, registry, fboManager, m_renderingMode);
    } else if (std::dynamic_pointer_cast<bvh::BvhStrategy>(m_giBVHUpdater)) {
        m_gi = std::make_unique<gi::GISoftwareRaytracing>(executor, registry, fboManager, m_renderingMode);
    }
    if (m_gi) {
        m_gi->setGPUResourceAllocator(getGPUResourceAllocator(), 0, rhi::GpuMemoryTrackerBase::AllocationGroup::GI);
        m_gi->initialize(m_sunDirection);
        m_gi->setBvhUpdater(m_giBVHUpdater);
        m_gi->setPSF(m_psf);
        m_gi->setDDGI(m_ddgi);
        m_gi->setMeshletBBBvh(m_meshletBBBvh);
    }
    if (m_gi && !m_denoiser) {
        m_denoiser = std::make_unique<denoiser::NvDenoiser>(executor, fboManager, registry, m_renderingMode);
    }
}

void RenderInstance::setPSF(gi::hwrt::GIPathSpaceFiltering* psf)
{
    m_psf = psf;
    if (m_gi) {
        m_gi->setPSF(psf);
    }
}

void RenderInstance::setDDGI(const gi::hwrt::GIDynamicDiffuse* ddgi)
{
    m_ddgi = ddgi;
    if (m_gi) {
        m_gi->setDDGI(ddgi);
    }
}

void RenderInstance::setMeshletBBBvh(gi::hwrt::MeshletBoundingBoxBvh* boxes)
{
    m_meshletBBBvh = boxes;
    if (m_gi) {
        m_gi->setMeshletBBBvh(boxes);
    }
}

bool RenderInstance::globalIlluminationWanted()
{
    return m_gi && uint8_t(settings::getGiMode(registry)) >= 2 && m_gi->isAccelerationStructureReady()
           && !giAwaitsWorldStructure() && std::dynamic_pointer_cast<rhi::Cubemap>(m_background.skyboxShading)
           && cameraBuffer.buffer;
}

bool RenderInstance::skyBoxLightLeftOut(bool gi) const
{
    // Where the traced light brings the sky's light, the sky box's pass adds the moon's ambient
    // light alone, under the ambient occlusion. With the sun above the horizon the sky's light on
    // level ground is at least ten thousand times that (a degree up: 20 against 0.001), far below a
    // display step.
    return gi && m_sunDirection.y > 0.0f;
}

bool RenderInstance::giAwaitsWorldStructure() const
{
    return m_giBVHUpdater && m_giBVHUpdater->isStandInAwaitingWorld();
}

bool RenderInstance::sceneHasSurfaces() const
{
    // The grass, too, is drawn from model entities.
    const auto* scene = dynamic_cast<const SceneRenderingManager*>(&sceneRenderingManager);
    return !scene || scene->holdsModelEntities();
}

bool RenderInstance::showsOnlySky() const
{
    constexpr int NoCapture = 0;
    const bool stereo = m_stereoRecycler && m_stereoRecycler->isActiveAndEnabled();
    const bool depthOfField = currentCamera.getDofAmount() > std::numeric_limits<float>::min();
    return !sceneHasSurfaces() && !stereo && m_captureProcess == NoCapture && !depthOfField;
}

gi::GiFrameInputs RenderInstance::giFrameInputs(const GBuffer& gBuffer) const
{
    gi::GiFrameInputs inputs;
    inputs.gBuffer = &gBuffer;
    inputs.depthNormals = m_depthNormalCache[DepthNormal::LAST_DEPTH_NORMAL];
    // The march walks the hierarchy over the shaded pixels of "LastDepthNormal": one built from
    // the full-resolution depth (a capture's upsampled frame) is not walked.
    if (!m_depthNormalCache[DepthNormal::FULL_RES_DEPTH].isTexture()) {
        inputs.depthHierarchy = m_depthNormalCache[DepthNormal::DEPTH_HIERARCHY];
    }
    inputs.lastScene = m_sceneBuffer[SceneBufferTarget::LAST];
    inputs.skybox = std::dynamic_pointer_cast<rhi::Cubemap>(m_background.skyboxShading);
    inputs.camera = &currentCamera;
    inputs.lastCamera = &m_depthNormalCache.getLastCamera();
    inputs.cameraUbo = cameraBuffer.buffer;
    inputs.exposureTexture = m_autoExposure->getCurrentExposureTexture();
    // The second eye of stereo takes the first eye's history, which its velocities do not lead to.
    inputs.useVelocity = !(m_stereoRecycler && m_stereoRecycler->isActiveAndEnabled());
    inputs.stereoRecycler = m_stereoRecycler;
    inputs.capturing = m_captureProcess != 0;
    if (const auto* scene = dynamic_cast<const SceneRenderingManager*>(&sceneRenderingManager)) {
        inputs.modelOcclusions = scene->getModelOcclusionsBuffer();
    }
    inputs.sunDirection = m_sunDirection;
    inputs.sunColor = glm::vec3(m_sunColor.r, m_sunColor.g, m_sunColor.b);
    if (m_sunShadows) {
        const ShadowGeneratorDirectional& global = m_sunShadows->getGlobalShadowMapConst();
        inputs.sunShadowMap = global.getShadowMap();
        inputs.sunShadowMatrix = global.getShadowMatrix();
        inputs.sunShadowNormalOffset = shadow::SunlightNormalOffset(global);
    }
    return inputs;
}

void RenderInstance::overlayGlobalIllumination(GBuffer& gBuffer)
{
    gi::GiFrameInputs inputs = giFrameInputs(gBuffer);
    if (m_renderingMode.getQualityState() == settings::QualityState::HQ_CAPTURING && m_autoExposure) {
        inputs.exposure = m_autoExposure->downloadExposure().x;
    }
    if (m_psf) {
        m_psf->prepareFrame(m_renderingMode, 1.0f);
    }
    m_denoiser->prepare();
    gi::RenderGiResult result = m_gi->renderGI(inputs);
    m_denoiser->filterGi(*inputs.lastCamera, gBuffer, result);
    m_gi->overlayToLightBuffer(m_lightBuffer, result, gBuffer, cameraBuffer.buffer, m_brdfLookupTexture);
}

struct RenderInstance::FrameLighting {
    std::shared_ptr<rhi::Texture2D> lastDepthNormal;
    bool gi = false;
    std::shared_ptr<rhi::Cubemap> skybox;
    shadow::CircumsolarSky circumsolar;
    // Where the sunlight drew the sky's light around the sun with its own, the sun's direction.
    std::optional<glm::vec3> circumsolarSun;
    // Where it also drew the land's sunlit bounce by the ground's shadow, that bounce's radiance,
    // which the sky box's light then leaves out; black elsewhere.
    glm::vec3 landSunlight{0.0f};
};

void RenderInstance::lightScene(FramePassWalk& walk, GBuffer& gBuffer)
{
    // A world without surfaces lights nothing (the other eye of stereo still takes the first's).
    const bool unlit = !sceneHasSurfaces() && !(m_stereoRecycler && m_stereoRecycler->isActiveAndEnabled());
    const bool full = !unlit && runsFullLighting();
    const bool lit = full && !registry.r_skipLighting.value;
    std::optional<FrameLighting> lighting;
    walk.run({
        {FramePass::DepthNormalCache, full, [&] { fillDepthNormalCache(gBuffer); }},
        {FramePass::Sunlight, lit,
         [&] {
             lighting = beginLighting();
             drawSunlight(gBuffer, *lighting);
         }},
        {FramePass::SkyLight, lit, [&] { drawSkyLight(gBuffer, *lighting); }},
        {FramePass::TracedLight, lit, [&] { drawTracedLight(gBuffer, *lighting); }},
        {FramePass::Emissive, lit && registry.r_emissive.value, [&] { drawEmissive(gBuffer); }},
        {FramePass::ArtificialLights, lit && m_lights != nullptr, [&] { drawArtificialLights(gBuffer, *lighting); }},
        {FramePass::RecycledLighting, !unlit && !full, [&] { recycleLighting(gBuffer); }},
        {FramePass::WithoutSurfaces, unlit, [&] { lightViewWithoutSurfaces(); }},
    });
    if (full) {
        initLightBufferRenderTarget();
        if (m_stereoRecycler && m_stereoRecycler->isActiveAndEnabled()) {
            m_stereoRecycler->setDominantLighting(m_lightBuffer, gBuffer[GBufferTarget::DEPTH], currentCamera);
        }
        m_depthNormalCache.cacheCamera(currentCamera);
        m_sceneBuffer.setCurrentSceneTargetDominant();
    }
}

RenderInstance::FrameLighting RenderInstance::beginLighting()
{
    initLightBufferRenderTarget();
    executor.clearRenderTargets(m_lightBuffer);
    FrameLighting lighting;
    lighting.lastDepthNormal = m_depthNormalCache.getTexture(DepthNormal::LAST_DEPTH_NORMAL);
    // The sky's light around the sun goes with the sun's, under its shadow, wherever the sky box's
    // diffuse light is drawn (not in paper mode, whose sky light sees white surfaces).
    lighting.gi = globalIlluminationWanted();
    lighting.skybox = std::dynamic_pointer_cast<rhi::Cubemap>(m_background.skyboxShading);
    if (lighting.skybox && !lighting.gi && !registry.r_paperModelMode.value) {
        lighting.circumsolar = {lighting.skybox, makeSkyboxLightingParams(registry).iblAmount, nullptr};
    }
    return lighting;
}

void RenderInstance::drawSunlight(GBuffer& gBuffer, FrameLighting& lighting)
{
    const std::shared_ptr<rhi::Texture2D>& lastDepthNormal = lighting.lastDepthNormal;
    shadow::CircumsolarSky& circumsolar = lighting.circumsolar;
    std::optional<glm::vec3>& circumsolarSun = lighting.circumsolarSun;
    glm::vec3& landSunlight = lighting.landSunlight;
    // The sun: traced against the scene's acceleration structure, from this view's cascades, or
    // from its global shadow map alone; the clouds' shadows darken all three.
    shadow::CloudShadows clouds;
    if (m_atmosphere) {
        clouds.map = m_atmosphere->getCloudShadowMap();
        clouds.worldToMap = m_atmosphere->getCloudShadowMapMatrix();
    }
    auto* rayTracing =
        dynamic_cast<vulkan::VulkanRaytracingAccelerationStructureUpdateManager*>(m_shadowBVHUpdater.get());
    if (m_raytracedSunlight && rayTracing && !registry.r_useGlobalShadowMap.value && useRaytracedSunShadows()) {
        // The light buffer was cleared above: without a built structure the view has no sunlight.
        m_raytracedSunlight->setSunIntensity(m_sunColor);
        m_raytracedSunlight->setCloudShadows(clouds);
        m_raytracedSunlight->setCircumsolarSky(circumsolar);
        if (m_raytracedSunlight->drawSunlight(
                *rayTracing, gBuffer, rhi::RenderTarget(std::static_pointer_cast<rhi::TextureBase>(lastDepthNormal)),
                m_depthNormalCache[DepthNormal::FULL_RES_DEPTH], m_lightBufferChain, currentCamera,
                m_depthNormalCache.getLastCamera(), cameraBuffer, m_sunShadows, registry.r_polystyrolMode.value,
                m_background.sunOcclusion, m_renderingMode, m_captureProcess)
            && circumsolar.sky) {
            circumsolarSun = m_raytracedSunlight->getSunDirection();
        }
    } else if (m_sunShadows && !registry.r_useGlobalShadowMap.value) {
        // Every cascade is redrawn when asked for, and once for a capture's start: its later
        // frames before it makes progress keep what that frame drew, as a still view does, until
        // something interrupts them or the accumulation restarts.
        const RenderingMode::FrameAccumulationState accumulation = m_renderingMode.getFrameAccumulationState();
        const bool undisturbed = m_renderingMode.getFrameInterruption() == InterruptionRequest::NONE
                                 && accumulation != RenderingMode::FrameAccumulationState::RESTARTED;
        const bool startDrawn = m_captureStartDrawn && undisturbed;
        const bool allCascades = registry.r_updateAllCascades.value || (m_captureStarting && !startDrawn);
        m_sunShadows->setFrameUndisturbed(undisturbed);
        m_sunShadows->drawSunShadowMap(gBuffer, currentCamera, allCascades, m_renderingMode.getQualityState(),
                                       accumulation);
        m_captureStartDrawn = m_captureStarting;
        if (circumsolar.sky) {
            circumsolar.samples = m_circumsolarSamples.measure(circumsolar.sky, m_sunShadows->sunUnitVector());
            circumsolar.landAlbedo = m_background.landAlbedo;
        }
        if (m_sunShadows->drawSunlight(
                m_lightBuffer, gBuffer, rhi::RenderTarget(std::static_pointer_cast<rhi::TextureBase>(lastDepthNormal)),
                rhi::RenderTarget(), cameraBuffer, m_background.sunOcclusion, registry.r_polystyrolMode.value,
                registry.r_filteredShadows.value, clouds, circumsolar)
            && circumsolar.sky) {
            circumsolarSun = m_sunShadows->sunUnitVector();
            landSunlight = m_sunShadows->landSunlight(circumsolar.landAlbedo);
        }
    } else if (m_sunShadowGenerator) {
        if (glm::length(m_sunDirection) <= 0.0f) {
            circumsolar = {};
        }
        if (circumsolar.sky) {
            circumsolar.samples = m_circumsolarSamples.measure(circumsolar.sky, glm::normalize(m_sunDirection));
        }
        if (shadow::drawSunlightFromGlobalShadowMap(executor, m_lightBuffer, gBuffer, lastDepthNormal, cameraBuffer,
                                                    m_sunDirection, m_sunColor, m_background.sunOcclusion,
                                                    *m_sunShadowGenerator, clouds, circumsolar)
            && circumsolar.sky) {
            circumsolarSun = glm::normalize(m_sunDirection);
        }
    }
}

void RenderInstance::drawSkyLight(GBuffer& gBuffer, const FrameLighting& lighting)
{
    // The sky box's light on every surface, its diffuse light and its reflection, unless the traced
    // indirect light and reflections bring the sky's light (and the scene's) in their place. Left
    // out, the occlusion's history goes with it, so that a night after the day starts its own.
    if (skyBoxLightLeftOut(lighting.gi)) {
        m_ssao.dropHistory();
        return;
    }
    if (lighting.skybox) {
        skyboxLighting(registry, m_lightBuffer, lighting.skybox, cameraBuffer.buffer, gBuffer, m_brdfLookupTexture,
                       ambientOcclusion(gBuffer), executor, lighting.gi, lighting.gi, lighting.circumsolarSun,
                       lighting.circumsolar.samples, lighting.landSunlight);
    }
}

void RenderInstance::drawTracedLight(GBuffer& gBuffer, const FrameLighting& lighting)
{
    const bool gi = lighting.gi;
    if (gi && m_giHeldFrames > 0) {
        // The traced light starts afresh with the world's structure: what the frames before the
        // world arrived left behind is not its history.
        LOGI << "Traced light joins the new world after " << m_giHeldFrames << " frames drawn without it";
        m_giHeldFrames = 0;
        m_gi->dropHistory();
    }
    if (gi && sceneHasSurfaces()) {
        overlayGlobalIllumination(gBuffer);
    } else if (gi) {
        // Nothing to trace from: the light starts afresh once the world holds surfaces again.
        m_gi->dropHistory();
    } else if (m_denoiser) {
        m_denoiser->disableDenoiser();
    }
    if (!gi && giAwaitsWorldStructure()) {
        ++m_giHeldFrames;
    }
}

void RenderInstance::drawEmissive(GBuffer& gBuffer)
{
    if (auto* scene = dynamic_cast<SceneRenderingManager*>(&sceneRenderingManager)) {
        drawEmissiveGeometry(m_lightBuffer, gBuffer[GBufferTarget::DEPTH], scene->getModelRenderManager(), *scene,
                             executor, registry, cameraBuffer.buffer, gBufferUbo, cullingId,
                             CullingParameters::CullingResultType::Previous);
    }
}

void RenderInstance::drawArtificialLights(GBuffer& gBuffer, const FrameLighting& frame)
{
    const std::shared_ptr<rhi::Texture2D>& lastDepthNormal = frame.lastDepthNormal;
    // Tiled where the GPU does that well, else deferred.
    auto* scene = dynamic_cast<SceneRenderingManager*>(&sceneRenderingManager);
    world::TextureDataManager* textures = scene ? &scene->getTextureDataManager() : nullptr;
    if (TiledLightShadingWanted(registry.r_tiledLightShading.value, m_gpuMode)) {
        if (!m_tiledLightShading) {
            m_tiledLightShading = std::make_unique<lighting::TiledLightShading>(getGPUResourceAllocator(), cameraBuffer,
                                                                                registry, executor);
        }
        m_tiledLightShading->setLightSources(lighting::TiledLightShading::ManagersOf(*m_lights), textures,
                                             m_lights->getIesLookupTexture());
        // The shadow updater's structures shadow the lights when ray-traced shadows are wanted.
        const auto structures = useRaytracedArtificialLightsShadows() ? m_shadowBVHUpdater : nullptr;
        m_tiledLightShading->tiledShading(
            m_lightBuffer, gBuffer, rhi::RenderTarget(std::static_pointer_cast<rhi::TextureBase>(lastDepthNormal)),
            m_depthNormalCache[DepthNormal::FULL_RES_DEPTH],
            m_autoExposure ? m_autoExposure->getCurrentExposureTexture() : nullptr, m_renderingMode, false, structures,
            currentCamera);
    } else {
        m_tiledLightShading.reset();
        lighting::renderDeferredLights(
            executor, m_lightBuffer, *m_lights, registry, gBuffer, lastDepthNormal, cameraBuffer,
            m_renderingMode.getQualityState() != settings::QualityState::DEFAULT, false, textures);
    }
}

void RenderInstance::lightViewWithoutSurfaces()
{
    initLightBufferRenderTarget();
    executor.clearRenderTargets(m_lightBuffer);
    // The traced light starts afresh once the world holds surfaces again.
    if (m_gi) {
        m_gi->dropHistory();
    }
}

void RenderInstance::addBloomAndGlare(const GBuffer& gBuffer)
{
    m_bloomGlareTarget = rhi::RenderTarget();
    if (!m_bloom || !m_sunGlare) {
        return;
    }
    const bool panorama = m_captureProcess == PanoramaCapture;
    const auto depth = std::dynamic_pointer_cast<rhi::Texture2D>(gBuffer[GBufferTarget::DEPTH].getTexture());
    const rhi::RenderTarget bloom =
        m_bloom->renderIntoRT(currentCamera, depth, m_sceneBuffer[SceneBufferTarget::CURRENT],
                              panorama ? post::Bloom::BloomFlags::NoLensFlare : post::Bloom::BloomFlags::Default);
    m_bloomGlareTarget = m_sunGlare->drawGlare(currentCamera, m_sunDirection, panorama || registry.vr_hmd.value, depth,
                                               m_background.sunOcclusion, bloom);
}

} // namespace vistrel::renderer::rl
