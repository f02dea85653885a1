/*
 * Draws one view per frame. startPipeline fills a G-buffer, lights it, composes light and sky into
 * a scene picture, passes that picture through outlines, transparency and depth of field, and
 * stores it in the scene buffer. That buffer's current and last targets swap at the start of a
 * frame, so the previous picture serves as history for temporal anti-aliasing and as an input of
 * the transparency pass. setCamera has to come before startPipeline, because it settles the jitter
 * and the sky-only flag the frame reads. The G-buffer of a frame that completes convergence is
 * kept for prepareCapturePipelines, which uses it up.
 */
#include "rl/instance/RenderInstance.h"

#include "rl/frame/FramePassWalk.h"

#include "rl/gi/hwrt/GIDynamicDiffuse.h"
#include "rl/auxrenderables/AuxRenderablesDrawer.h"
#include "rl/denoiser/NvDenoiser.h"
#include "rl/gi/GIBase.h"

#include "rl/lighting/TiledLightShading.h"
#include "rl/outlines/Outlines.h"

#include "rl/frame/LayeredAccumulator.h"
#include "rl/frame/RenderingMode.h"
#include "rl/passes/Composite.h"
#include "rl/scene/SceneRenderingManager.h"
#include "rl/settings/RenderSettings.h"
#include "rl/shadows/SunShadowsBase.h"
#include "rl/sky/SkyScreenRenderer.h"
#include "rl/stereo/StereoRecycler.h"

#include "rhi/Cubemap.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/Texture2D.h"

#include "cvars/CVarRegistry.h"
#include "foundation/math/SectionPlaneState.h"
#include "world/textures/TextureDataManager.h"

#include <optional>
#include <algorithm>
#include <utility>

namespace vistrel::renderer::rl {

namespace {

// The capture processes that light every view fully.
constexpr int NoCapture = 0;
// Compared with m_captureProcess as plain integers, so these numbers must stay equal to the values
// stored there.
constexpr int ScreenshotCapture = 2;
constexpr int BatchScreenshotCapture = 3;

} // namespace

// The drawer is kept as a plain pointer and handed on to the selection highlight as well. It is
// not owned here, so it must outlive its use by this instance.
void RenderInstance::setAuxRenderablesDrawer(auxrenderables::AuxRenderablesDrawer* drawer)
{
    m_auxDrawer = drawer;
    m_selectionHighlight.setAuxRenderablesDrawer(drawer);
}

// The alpha pass, bloom and sun glare need the concrete SceneRenderingManager. With another
// implementation of the scene interface the cast gives null and this constructor leaves all three
// unmade; alphaPass() then returns the scene unchanged.
RenderInstance::RenderInstance(rhi::RenderExecutor& executorToUse,
                               const std::shared_ptr<rhi::RenderTargetManager>& manager, ISceneRenderingManager& scene,
                               const rhi::GPUResourceAllocatorPtr& allocator, const CVarRegistry& registryToUse,
                               const RenderingMode& renderingMode, std::shared_ptr<rhi::Texture2D> brdfLookupTexture)
    : RenderInstanceBase(executorToUse, manager, scene, allocator, registryToUse)
    , m_renderingMode(renderingMode)
    , m_brdfLookupTexture(std::move(brdfLookupTexture))
    , m_depthNormalCache(registryToUse, executorToUse, manager, allocator)
    , m_sceneBuffer(executorToUse, manager)
    , m_circumsolarSamples(executorToUse, manager, allocator)
    , m_temporalAA(executorToUse, registryToUse, manager)
    , m_ssao(executorToUse, registryToUse, manager, allocator, renderingMode)
    , m_dof(executorToUse, registryToUse, manager, allocator, nullptr)
    , m_dofIndicator(executorToUse, renderingMode, post::DofIndicator::SteadyClock())
    , m_motionBlur(executorToUse, registryToUse, manager, scene)
    , m_selectionHighlight(executorToUse, scene)
    , m_autoExposure(std::make_unique<post::AutoExposure>(executorToUse, registryToUse, manager, allocator))
{
    // Gives the exposure textures a known content before a pass reads them through
    // exposureTexture().
    m_autoExposure->clearExposureTextures(0.0f);
    // The layer count is read once: a change takes effect when the instance is rebuilt.
    if (auto* sceneManager = dynamic_cast<SceneRenderingManager*>(&scene)) {
        m_alphaPass =
            std::make_unique<AlphaPass>(executorToUse, *sceneManager, allocator, manager, registryToUse, nullptr,
                                        m_depthNormalCache, unsigned(registryToUse.r_alphaMaxLayerCount.value));
        world::TextureDataManager& textures = sceneManager->getTextureDataManager();
        m_bloom = std::make_unique<post::Bloom>(executorToUse, registryToUse, textures, manager);
        m_sunGlare = std::make_unique<post::SunGlare>(allocator, executorToUse, registryToUse, textures, manager,
                                                      textures.getFileSystem());
    }
}

// Destroying a unique_ptr member needs its complete type, which the headers included here provide.
RenderInstance::~RenderInstance() = default;

void RenderInstance::initialize(glm::uvec2 resolution)
{
    fboManager->resizeRelativeFramebufferTextures(resolution, nullptr);
    // The same format that storeAntiAliasedScene requests when the current target is missing.
    // Change both together, or the format would depend on which path made the target.
    m_sceneBuffer.initialize(false, rhi::TextureFormat::RGBA_16F);
}

// Releases nothing: passes and targets stay with the members until they are replaced or the
// instance is destroyed.
void RenderInstance::uninitialize() {}

// Takes ownership and destroys the previous renderer. Passing null makes startPipeline draw the
// sky through m_atmosphere->drawSky again.
void RenderInstance::setScreenSky(std::unique_ptr<SkyScreenRenderer> skyScreen)
{
    m_skyScreen = std::move(skyScreen);
}

void RenderInstance::setCamera(const world::Camera& camera, IWatchdog* watchdog, float subsampleFactor,
                               float upscaleFactor)
{
    RenderInstanceBase::setCamera(camera, watchdog, subsampleFactor, upscaleFactor);
    // Kept for the whole frame: storeAntiAliasedScene skips the temporal resolve for a view of sky
    // alone, and startPipeline then hands out no velocity target. The same flag goes to the jitter
    // call below, since a jittered picture without a resolve would visibly shake.
    m_skyOnly = showsOnlySky();
    jitterCameraAndUpdateBuffer(m_renderingMode, m_temporalAA, !m_skyOnly);
}

// Worked out afresh from the current camera and the accumulation state, so ask for it after
// setCamera. Only the horizontal upsample factor counts.
float RenderInstance::lodBias() const
{
    const bool accumulating =
        m_renderingMode.getFrameAccumulationState() == RenderingMode::FrameAccumulationState::CONVERGING;
    return settings::getRequiredTextureLodBias(registry, accumulating, currentCamera.getUpsampleFactor().x);
}

// An explicit r_forceLOD wins over the quality state. A setting of 1 gives 1 and a setting of 5 is
// cut to 2. With -1 the quality state decides: the default gives -1, no forced level, and any
// other state gives 0, the finest level.
int RenderInstance::calcForcedLodLevel() const
{
    if (registry.r_forceLOD.value != -1) {
        // Levels of detail run from 0 to 2: a larger forced level would match no index collector
        // (and is refused by LevelOfDetail), so everything would vanish; it forces the coarsest.
        return std::min(registry.r_forceLOD.value, 2);
    }
    return m_renderingMode.getQualityState() != settings::QualityState::DEFAULT ? 0 : -1;
}

// Holds the finished picture after startPipeline. The next frame's swap turns that target into the
// history, so fetch it again each frame instead of keeping it.
std::shared_ptr<rhi::Texture2D> RenderInstance::getSceneTargetCurrent() const
{
    return m_sceneBuffer.getTexture(SceneBufferTarget::CURRENT);
}

// m_lightBuffer mirrors the chain's light buffer and has to be refreshed through here.
// startPipeline calls this after lightScene and the composition reads m_lightBuffer next, so a
// repeated call must not lose light already drawn in the frame.
void RenderInstance::initLightBufferRenderTarget()
{
    m_lightBufferChain.initLightBufferRenderTarget(fboManager);
    m_lightBuffer = m_lightBufferChain.getLightBuffer();
}

// May be null: storeAntiAliasedScene and prepareCapturePipelines check it before they run temporal
// anti-aliasing.
std::shared_ptr<rhi::Texture2D> RenderInstance::exposureTexture() const
{
    return m_autoExposure->getCurrentExposureTexture();
}

// False only when a stereo recycler exists, this view is not the dominant one, no screenshot is
// being taken and the dominant view has lighting to reuse. recycleLighting uses m_stereoRecycler
// without a check and relies on this.
bool RenderInstance::runsFullLighting() const
{
    if (!m_stereoRecycler || m_stereoRecycler->isDominant()) {
        return true;
    }
    // Screenshots and batch screenshots light every view fully (there are no headset captures).
    if (m_captureProcess == ScreenshotCapture || m_captureProcess == BatchScreenshotCapture) {
        return true;
    }
    // Without light from the dominant view there is nothing to reproject, so this view lights
    // itself.
    return !m_stereoRecycler->hasDominantLighting();
}

void RenderInstance::recycleLighting(GBuffer& gBuffer)
{
    // Caching comes before the new light buffer is set up, so that the previous light is what
    // getLastLightBuffer returns below. With the last camera frozen the cached light stays too,
    // since the two are used as a pair for reprojection.
    if (!registry.r_freezeLastCamera.value) {
        m_lightBufferChain.cacheLightingBuffer();
    }
    initLightBufferRenderTarget();
    // Until a light buffer has been cached the last one is not valid, and the current one is
    // passed in its place.
    const rhi::RenderTarget last = m_lightBufferChain.getLastLightBuffer();
    m_stereoRecycler->recycleDraw(m_lightBuffer, last.isValid() ? last : m_lightBuffer, cameraBuffer, lastCamera,
                                  gBuffer[GBufferTarget::DEPTH], m_depthNormalCache[DepthNormal::LAST_DEPTH_NORMAL],
                                  gBuffer[GBufferTarget::NORMAL], gBuffer[GBufferTarget::ALBEDO_MATERIAL],
                                  rhi::RenderTarget());
}

// An empty result means no fog; alphaPass passes it on as it is. Orthographic views get none,
// whatever r_fog says.
FogResult RenderInstance::drawFog(GBuffer& gBuffer)
{
    auto* sceneManager = dynamic_cast<SceneRenderingManager*>(&sceneRenderingManager);
    if (registry.r_fog.value <= 0.0f || currentCamera.getProjectionType() == ProjectionType::Orthographic
        || !m_atmosphere || !sceneManager) {
        return {};
    }
    // Compared by address: a replaced atmosphere object needs a new Fog, because the old one still
    // refers to the former atmosphere.
    if (!m_fog || &m_fog->getAtmosphere() != m_atmosphere) {
        m_fog = std::make_unique<Fog>(executor, fboManager, *m_atmosphere, registry);
    }
    // A copy, so the view's own sun direction does not overwrite the shared parameters.
    AtmosphereRenderer::Parameters sun = m_atmosphereParameters;
    sun.sunDirection = m_sunDirection;
    m_fog->setAtmosphereParameters(sun);
    // Drawn at full resolution when the transparency pass lays it over the scene. The generated
    // sky is seen through the fog; a loaded sky box's picture holds its own air.
    return m_fog->drawFogLazily(gBuffer[GBufferTarget::DEPTH], cameraBuffer, m_sunShadowGenerator,
                                m_background.sunOcclusion, m_renderingMode.currentFrameSampleIndex(),
                                sceneManager->getGlobalGeometricBoundingBox(), m_background.loadedSkybox);
}

// Returns the same target when outlines are off, so the caller can assign the result either way.
rhi::RenderTarget RenderInstance::drawOutlines(const GBuffer& gBuffer, const rhi::RenderTarget& scene)
{
    const float thickness = registry.r_outlines.value;
    if (thickness == 0.0f || !cameraBuffer.buffer) {
        return scene;
    }
    // Drawn into a second target of the same kind, because the scene is read as a texture during
    // the draw.
    rhi::RenderTarget outlined = fboManager->get(rhi::SameAs(scene, "OutlineTarget"));
    const auto texture = [](const rhi::RenderTarget& target) {
        return std::dynamic_pointer_cast<rhi::Texture2D>(target.getTexture());
    };
    outlines::renderOutlines(outlined, executor, thickness, cameraBuffer, texture(gBuffer[GBufferTarget::DEPTH]),
                             texture(gBuffer[GBufferTarget::GEOMETRIC_NORMAL]), texture(scene));
    return outlined;
}

// Hands the scene back untouched when there is no alpha pass, in the light view or when
// r_skipAlpha is set. It asks for the previous culling result of cullingId instead of culling
// again, so a pass that culls has to run earlier in the frame.
rhi::RenderTarget RenderInstance::alphaPass(GBuffer& gBuffer, const rhi::RenderTarget& scene)
{
    if (!m_alphaPass || registry.r_lightView.value || registry.r_skipAlpha.value) {
        return scene;
    }
    m_alphaPass->setShadowGenerator(m_sunShadowGenerator);
    // The parameters hold the addresses of this local and of the GI inputs below; both must live
    // until drawAlpha returns. A missing section plane is passed as a zero vector.
    const SectionPlaneState sectionPlane(m_sectionPlane.value_or(glm::vec4(0.0f)));
    // The sky box lights the transparent surfaces with the sky's diffuse light and reflects in them,
    // as it does the opaque ones.
    AlphaPassParameters parameters(registry, &cameraBuffer, &sectionPlane, cullingId,
                                   CullingParameters::CullingResultType::Previous,
                                   std::dynamic_pointer_cast<rhi::Cubemap>(m_background.skyboxShading), m_sunDirection,
                                   &m_renderingMode, m_sceneBuffer[SceneBufferTarget::LAST], drawFog(gBuffer));
    // With a GI pass the transparent and water surfaces read their occlusion records, and the
    // reflective layers' reflections are traced.
    parameters.giAvailable = globalIlluminationWanted();
    // Declared outside the block that uses it, because parameters.giInputs points to it until the
    // draw at the end.
    const gi::GiFrameInputs inputs = parameters.giAvailable ? giFrameInputs(gBuffer) : gi::GiFrameInputs();
    if (parameters.giAvailable) {
        parameters.gi = m_gi.get();
        parameters.giInputs = &inputs;
        parameters.reflectionsEnabled =
            parameters.gi && settings::getReflectionMode(registry) != settings::ReflectionMode::LOW;
    }
    return m_alphaPass->drawAlpha(gBuffer, scene, lastCamera, parameters);
}

void RenderInstance::storeAntiAliasedScene(const rhi::RenderTarget& scene, const GBuffer& gBuffer)
{
    // Temporal anti-aliasing resolves into the scene buffer's current target, which is the next
    // frame's history. The scene buffer has the view's full resolution: a scene shaded at a lower
    // resolution (subsampled or upscaled) is stretched over it by a copy instead.
    rhi::RenderTarget& current = m_sceneBuffer[SceneBufferTarget::CURRENT];
    // A scene buffer without textures gets them here; current is a reference into the buffer and
    // then names the new target.
    if (!current.isTexture()) {
        m_sceneBuffer.requestAllHdrFramebufferTextures(rhi::TextureFormat::RGBA_16F);
    }
    // For example, a scene shaded at 960x540 for a 1920x1080 target counts as stretched, and so
    // does any frame of a camera with upsampling active.
    const bool stretched = currentCamera.isUpsamplingActive()
                           || current.getTargetTextureResolution() != scene.getTargetTextureResolution();
    // A frame after a stretched one starts the history afresh: blended over the stretched scene,
    // a still view kept its blur, and a point of light showed as a blob for many frames.
    const bool historyStretched = std::exchange(m_sceneStretched, stretched);
    // The sky alone has no edges to resolve: its composed picture is copied as it is. Copied, not
    // taken as the current target: the composition's target goes back to the pool, while the
    // current target is the history of the frames that follow; taken, the empty world's target
    // stayed in the scene buffer, and a model arriving at half the resolution came out wrong.
    const rhi::RenderTarget& history = m_sceneBuffer[SceneBufferTarget::LAST];
    const std::shared_ptr<rhi::Texture2D> exposure = exposureTexture();
    // Frames A (stretched), B and C (both full size) show the effect: A is copied with upsampling,
    // B is copied plainly because its history is A, and C is the first to be resolved, against B.
    // Missing history, exposure or camera buffer also leads to the copy.
    if (registry.r_tempAa.value && !m_skyOnly && !stretched && !historyStretched && history.isTexture() && exposure
        && cameraBuffer.buffer) {
        current = m_temporalAA.render(gBuffer[GBufferTarget::DEPTH], gBuffer[GBufferTarget::VELOCITY],
                                      gBuffer[GBufferTarget::GEOMETRIC_NORMAL], scene, history, cameraBuffer,
                                      lastCamera, exposure, m_renderingMode);
        return;
    }
    rhi::DrawCall copy;
    copy.setShader("Vistrel/Frame/Copy.glsl", rhi::shader::UberParams(stretched ? "UPSAMPLE" : ""));
    rhi::AttachmentLoadStoreFlags discard;
    // The copy covers the whole target, so its old content need not be loaded.
    discard.loadOp = rhi::AttachmentLoadOp::DONT_CARE;
    copy.setRenderTargets(rhi::RenderTargetWithFlags{current, discard});
    copy.pipelineState.blend = rhi::BlendState();
    copy.pipelineState.depthStencil =
        rhi::DepthStencilState(rhi::DepthState(false, rhi::CompareOperator::LESS, false), rhi::StencilState());
    copy.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::NONE;
    // Stretching samples between texels, hence the linear filter clamped at the edges, and its
    // scale comes from the subsample ratio. CopyParams is attached only here, together with the
    // UPSAMPLE variant chosen above; keep the two conditions the same.
    if (stretched) {
        copy.uniformSampler("Source", scene, rhi::SamplerSpecification::LinearClampToEdge);
        copy.attachResource("CopyParams", rhi::DataBlock<64>::fromValue(currentCamera.getSubsampleRatio(0)));
    } else {
        copy.uniformSampler("Source", scene, scene.getTextureSamplingParameters());
    }
    executor.executeDrawCall(copy);
}

// Called every frame. Layers build up only while a screenshot is converging with one of the two
// layer settings on; the first frame outside that state frees the accumulator and its sums, so one
// capture cannot run into the next.
void RenderInstance::accumulateScreenshotLayers(const GBuffer& gBuffer)
{
    const bool screenshot = m_captureProcess == ScreenshotCapture || m_captureProcess == BatchScreenshotCapture;
    const bool wanted = registry.r_screenshotLayered.value || registry.r_screenshotApplyAlphaMask.value;
    auto* scene = dynamic_cast<SceneRenderingManager*>(&sceneRenderingManager);
    if (!screenshot || !wanted || scene == nullptr
        || m_renderingMode.getFrameAccumulationState() != RenderingMode::FrameAccumulationState::CONVERGING) {
        m_layeredAccumulator.reset();
        return;
    }
    // A new accumulator for a new size, and for every view of a batch.
    const bool newView = m_captureProcess == BatchScreenshotCapture && m_renderingMode.currentFrameSampleIndex() == 0;
    if (!m_layeredAccumulator || newView || m_layeredAccumulator->getResolution() != currentCamera.getResolution()) {
        // Freed before the new one is made: a plain assignment would keep both alive, with their
        // targets, during construction.
        m_layeredAccumulator.reset();
        m_layeredAccumulator = std::make_unique<capture::LayeredAccumulator>(executor, registry, fboManager, *scene);
    }
    m_layeredAccumulator->accumulateLayers(cameraBuffer, gBuffer, gBufferUbo, cullingId);
}

RenderInstance::Result RenderInstance::startPipeline()
{
    // The view's passes in the order of the frame's pass list (frame/FramePasses.inc). A converged
    // frame's G-buffer kept for the capture's pipelines goes back to the pool before this one's.
    m_convergedGBuffer.reset();
    // Must come before anything writes the current target: it turns the previous frame's picture
    // into the history, and the older target is reused for this frame.
    m_sceneBuffer.swapCurrentTargetLastTarget();
    m_viewDepthTarget = rhi::RenderTarget();
    FramePassWalk walk(executor, FrameDriver::View);
    // The pass fills it inside the walk, hence the optional. It is read unchecked below, which
    // relies on the G-buffer pass being passed as wanted.
    std::optional<GBuffer> filled;
    walk.run(FramePass::GBuffer, true, [&] { filled.emplace(fillGBuffer()); });
    GBuffer& gBuffer = *filled;
    walk.run(FramePass::ScreenshotLayers, true, [&] { accumulateScreenshotLayers(gBuffer); });
    lightScene(walk, gBuffer);
    initLightBufferRenderTarget();

    std::shared_ptr<rhi::Texture2D> sky;
    rhi::RenderTarget composed;
    // The conditions in this list are evaluated while it is built, before the first of these
    // passes runs, so a condition must not depend on what an earlier entry produces. Such checks
    // belong inside the lambdas. The picture travels in composed, which each pass replaces with
    // its result until anti-aliasing stores it in the scene buffer.
    walk.run({
        {FramePass::Sky, m_atmosphere != nullptr,
         [&] {
             // With a screen sky renderer that is not in use, sky stays null and the composition
             // receives no sky texture.
             if (m_skyScreen) {
                 if (m_skyScreen->useScreenSky()) {
                     m_skyScreen->updateScreenSky(
                         cameraBuffer, lastCamera,
                         std::dynamic_pointer_cast<rhi::Texture2D>(gBuffer[GBufferTarget::DEPTH].getTexture()),
                         m_animationTime, m_atmosphere->getHour(),
                         std::dynamic_pointer_cast<rhi::Cubemap>(m_background.skyboxShading), true);
                     sky = m_skyScreen->getScreenSkyCache();
                 }
             } else {
                 AtmosphereRenderer::Parameters parameters = m_atmosphereParameters;
                 parameters.sunDirection = m_sunDirection;
                 sky = std::dynamic_pointer_cast<rhi::Texture2D>(
                     m_atmosphere->drawSky(cameraBuffer, parameters).getTexture());
             }
         }},
        {FramePass::Composition, true,
         [&] {
             composed = compositePass(fboManager, registry, m_background, cameraBuffer, gBuffer,
                                      std::dynamic_pointer_cast<rhi::Texture2D>(m_lightBuffer.getTexture()),
                                      exposureTexture(), m_sunDirection, executor, sky,
                                      m_atmosphere && m_atmosphere->isHorizonPlateLoaded(), rhi::shader::UberParams());
         }},
        {FramePass::Outlines, true, [&] { composed = drawOutlines(gBuffer, composed); }},
        {FramePass::Transparency, true, [&] { composed = alphaPass(gBuffer, composed); }},
        {FramePass::DepthOfField, true,
         [&] {
             // Without a camera buffer the picture goes on unchanged.
             if (cameraBuffer.buffer) {
                 composed = m_dof.render(composed, gBuffer[GBufferTarget::DEPTH], gBuffer[GBufferTarget::VELOCITY],
                                         gBuffer.getResolution(), cameraBuffer, lastCamera, exposureTexture(),
                                         m_renderingMode);
             }
         }},
        {FramePass::ProbeDebugView, m_ddgi && registry.r_ddgiDebugView.value && cameraBuffer.buffer,
         [&] { m_ddgi->debugRenderProbes(composed, cameraBuffer.buffer, gBuffer); }},
        {FramePass::AntiAliasing, true, [&] { storeAntiAliasedScene(composed, gBuffer); }},
        {FramePass::BloomAndGlare, true, [&] { addBloomAndGlare(gBuffer); }},
    });

    m_viewDepthTarget = gBuffer[GBufferTarget::DEPTH];
    // Sky alone leaves no velocity target for motion blur, and clearing it keeps an earlier
    // frame's velocities from being used.
    m_motionBlurVelocityTarget = m_skyOnly ? rhi::RenderTarget() : gBuffer[GBufferTarget::VELOCITY];
    m_sceneDrawnThisFrame = true;
    // Outside captures, the frame that completes convergence keeps its G-buffer, so its targets
    // stay out of the pool until prepareCapturePipelines or the next frame drops it.
    if (m_captureProcess == NoCapture && m_renderingMode.isConvergenceCompleteThisFrame()) {
        m_convergedGBuffer.emplace(gBuffer);
    }
    Result result;
    result[rhi::ColorAndDepthEnum::Color] = m_sceneBuffer[SceneBufferTarget::CURRENT];
    result[rhi::ColorAndDepthEnum::Depth] = gBuffer[GBufferTarget::DEPTH];
    return result;
}

// Runs passes a capture will need on the converged frame's data, so their pipelines are ready
// beforehand. Returns true at most once per kept G-buffer; a second call finds none and returns
// false.
bool RenderInstance::prepareCapturePipelines()
{
    if (!m_convergedGBuffer) {
        return false;
    }
    // Moved to a local first, so the targets are given up on every way out. If the check below
    // fails, another attempt needs a newly converged frame.
    const GBuffer gBuffer = *m_convergedGBuffer;
    m_convergedGBuffer.reset();
    const rhi::RenderTarget& scene = m_sceneBuffer[SceneBufferTarget::CURRENT];
    const std::shared_ptr<rhi::Texture2D> exposure = exposureTexture();
    if (!cameraBuffer.buffer || !scene.isTexture() || !exposure) {
        return false;
    }
    // Has to stay in scope to the end of the function, since the passes below are meant to run
    // under it.
    rhi::RenderExecutor::PipelinePreparation preparing(executor);
    if (!skyBoxLightLeftOut(globalIlluminationWanted())) {
        ambientOcclusion(gBuffer);
    }
    if (m_gi) {
        m_gi->prepareCapturePipelines(currentCamera);
    }
    if (m_skyScreen && m_atmosphere && m_skyScreen->useScreenSky()) {
        m_skyScreen->prepareCapturePipelines(
            cameraBuffer, std::dynamic_pointer_cast<rhi::Texture2D>(gBuffer[GBufferTarget::DEPTH].getTexture()),
            std::dynamic_pointer_cast<rhi::Cubemap>(m_background.skyboxShading));
    }
    if (m_sunShadows) {
        m_sunShadows->prepareCapturePipelines(gBuffer, currentCamera);
    }
    const rhi::RenderTarget& history = m_sceneBuffer[SceneBufferTarget::LAST];
    // The returned target is dropped on purpose of the preparation: the scene buffer keeps the
    // picture already shown, unlike in storeAntiAliasedScene.
    if (registry.r_tempAa.value && history.isTexture()) {
        m_temporalAA.render(gBuffer[GBufferTarget::DEPTH], gBuffer[GBufferTarget::VELOCITY],
                            gBuffer[GBufferTarget::GEOMETRIC_NORMAL], scene, history, cameraBuffer, lastCamera,
                            exposure, m_renderingMode);
    }
    prepareCaptureToneMapping();
    return true;
}

} // namespace vistrel::renderer::rl
