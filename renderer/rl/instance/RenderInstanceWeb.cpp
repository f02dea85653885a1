/*
 * Draws a view's frame in two steps: startPipeline turns the scene into a lit, composed and
 * anti-aliased HDR image, and renderAndReturnLdrResult turns that image into the tone-mapped final
 * one. The passes hand their targets on through locals, while the scene buffer, the bloom and
 * glare, and the last depth and velocity stay in members for the second step, which therefore
 * needs a finished first one. setCamera comes before both, as their passes read the camera buffer.
 * Passes whose helper objects were not created for the given scene leave the image as it is.
 */
#include "rl/instance/RenderInstanceWeb.h"

#include "rl/frame/FramePassWalk.h"

#include "rl/selection/SelectionHighlight.h"

#include "rl/auxrenderables/AuxRenderablesDrawer.h"

#include "rl/frame/RenderingMode.h"
#include "rl/instance/GBufferPassProperties.h"
#include "rl/lighting/DeferredLights.h"
#include "rl/lighting/WebLights.h"
#include "rl/outlines/Outlines.h"
#include "rl/passes/Composite.h"
#include "rl/post/AutoExposureWeb.h"
#include "rl/post/Bloom.h"
#include "rl/post/Sharpening.h"
#include "rl/post/SunGlare.h"
#include "rl/post/TonemapParameters.h"
#include "rl/scene/ISceneRenderingManager.h"
#include "rl/scene/SceneRendering.h"
#include "rl/scene/SceneRenderingManager.h"
#include "rl/scene/SceneRenderingManagerWeb.h"
#include "rl/shadows/ShadowGeneratorDirectional.h"
#include "rl/shadows/SunShadowsBase.h"
#include "rl/shadows/SunlightFromGlobalShadowMap.h"
#include "rl/sky/SkyboxLighting.h"
#include "rl/transparency/AlphapassWeb.h"
#include "rl/water/WaterRendererWeb.h"

#include "rhi/ClearInfo.h"
#include "rhi/Cubemap.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/Texture2D.h"

#include "cvars/CVarRegistry.h"
#include "world/textures/TextureDataManager.h"

#include <glm/geometric.hpp>

#include <optional>

#include <chrono>
#include <utility>

namespace vistrel::renderer::rl {

namespace {

// Gives null when the target holds no texture or one that is not two-dimensional, so a caller gets
// an empty pointer rather than a wrongly typed one.
std::shared_ptr<rhi::Texture2D> webTexture2D(const rhi::RenderTarget& target)
{
    return std::dynamic_pointer_cast<rhi::Texture2D>(target.getTexture());
}

// Half-float channels let summed light exceed 1 until tone mapping. The size is the shading
// resolution times 1, so the buffer has one texel for each shaded pixel.
rhi::RenderTargetParameters webLightingParameters(const char* name)
{
    rhi::TextureDefinitionParameters texture;
    texture.texFormat = rhi::TextureFormat::RGBA_16F;
    return rhi::RenderTargetParameters(name, texture, rhi::ResolutionType::RelativeToShading, glm::vec2(1.0f));
}

} // namespace

RenderInstanceWeb::RenderInstanceWeb(rhi::RenderExecutor& executorToUse,
                                     const std::shared_ptr<rhi::RenderTargetManager>& manager,
                                     ISceneRenderingManager& scene, const rhi::GPUResourceAllocatorPtr& allocator,
                                     const CVarRegistry& registryToUse, const RenderingMode& renderingMode,
                                     const post::AutoExposureWeb& autoExposure,
                                     std::shared_ptr<rhi::Texture2D> brdfLookupTexture)
    : RenderInstanceBase(executorToUse, manager, scene, allocator, registryToUse)
    , m_renderingMode(renderingMode)
    , m_autoExposure(autoExposure)
    , m_brdfLookupTexture(std::move(brdfLookupTexture))
    , m_sceneBuffer(executorToUse, manager)
    , m_depthNormalCache(registryToUse, executorToUse, manager)
    , m_temporalAA(executorToUse, registryToUse, manager)
    , m_ssao(executorToUse, registryToUse, manager, allocator, renderingMode)
    , m_dof(executorToUse, registryToUse, manager, allocator, nullptr)
    , m_motionBlur(executorToUse, registryToUse, manager, scene)
    , m_selectionHighlight(std::make_unique<selection::SelectionHighlight>(executorToUse, scene))
{
    // Stays null for a scene of neither kind below. Water, transparency, bloom and glare are then
    // not created, and waterPass, alphaPass and addBloomAndGlare return early on their null
    // pointers.
    world::TextureDataManager* sceneTextures = nullptr;
    if (auto* sceneManager = dynamic_cast<SceneRenderingManager*>(&scene)) {
        sceneTextures = &sceneManager->getTextureDataManager();
    } else if (auto* web = dynamic_cast<SceneRenderingManagerWeb*>(&scene)) {
        sceneTextures = &web->getTextureDataManager();
    }
    if (sceneTextures) {
        world::TextureDataManager& textures = *sceneTextures;
        // Either scene side's transparent surfaces and water.
        m_alphaPass = std::make_unique<AlphapassWeb>(executorToUse, registryToUse, manager, scene);
        // The water's clock counts seconds from this moment. The start is captured by value
        // because the lambda outlives the constructor, and the steady clock keeps the waves from
        // jumping when the system time is changed: a call 2.5 seconds later gives 2.5.
        const auto start = std::chrono::steady_clock::now();
        m_water = std::make_unique<WaterRendererWeb>(registryToUse, executorToUse, scene, textures, manager, [start] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        });
        m_bloom = std::make_unique<post::Bloom>(executorToUse, registryToUse, textures, manager);
        m_sunGlare = std::make_unique<post::SunGlare>(allocator, executorToUse, registryToUse, textures, manager,
                                                      textures.getFileSystem());
    }
}

// Defined here, where the included headers complete the types held by the unique_ptr members;
// deleting them needs complete types.
RenderInstanceWeb::~RenderInstanceWeb() = default;

// Resizes the targets whose size follows the resolution before the scene buffer is set up. The
// scene buffer may still lack textures afterwards: storeAntiAliasedScene requests them when its
// current target has none.
void RenderInstanceWeb::initialize(glm::uvec2 resolution)
{
    fboManager->resizeRelativeFramebufferTextures(resolution, nullptr);
    m_sceneBuffer.initialize(false, rhi::TextureFormat::RGBA_16F);
}

// The base takes the camera over first, and the temporal jitter is then applied to it and written
// to the camera buffer. In the other order the jitter would go to the previous view's camera and
// be lost.
void RenderInstanceWeb::setCamera(const world::Camera& camera, IWatchdog* watchdog, float subsampleFactor,
                                  float upscaleFactor)
{
    RenderInstanceBase::setCamera(camera, watchdog, subsampleFactor, upscaleFactor);
    jitterCameraAndUpdateBuffer(m_renderingMode, m_temporalAA);
}

// Can be null as far as the users here are concerned: storeAntiAliasedScene tests it and goes
// without the temporal filter when there is no exposure.
std::shared_ptr<rhi::Texture2D> RenderInstanceWeb::exposureTexture() const
{
    return m_autoExposure.getCurrentExposureTexture();
}

// Between two runs of startPipeline this is the finished scene before tone mapping. The swap at
// the start of the next run turns it into the history.
std::shared_ptr<rhi::Texture2D> RenderInstanceWeb::getSceneTargetCurrent() const
{
    return m_sceneBuffer.getTexture(SceneBufferTarget::CURRENT);
}

// Holds the depth of the last completed frame; startPipeline empties it at its start and sets it
// again after its passes.
std::shared_ptr<rhi::Texture2D> RenderInstanceWeb::getLastDepth() const
{
    return webTexture2D(m_lastDepth);
}

// Prepares one draw call for each kind of geometry, lets the scene draw with them, and then adds
// the velocities of static surfaces. The G-buffer is returned by value and owned by the caller.
GBuffer RenderInstanceWeb::fillGBuffer()
{
    GBuffer gBuffer(executor, fboManager);
    gBuffer.initialize(currentCamera.getResolution(), false);
    // The uniform buffer takes a plain vector, so a missing section plane is written as zeros. The
    // draw calls below get the optional itself and can still tell a missing plane from a set one.
    updateGBufferUbo(m_sectionPlane.value_or(glm::vec4(0.0f)), std::nullopt);

    GBufferPassProperties properties;
    properties.updateCulling = !registry.r_skipCullUpdate.value;
    properties.twoPhaseCulling = true;
    properties.wireframe = registry.r_wireframe.value;
    properties.forcedLod = -1;
    properties.materialFlags = 7;
    properties.drawDecals = false;
    properties.passType = GeometryPassType::GBUFFER;
    properties.zTest = GeometryPassZTest::TEST_AND_WRITE;
    properties.writeStencil = true;

    const RenderStyle style = determineRenderStyle(registry);
    const rhi::RenderTarget& depth = gBuffer[GBufferTarget::DEPTH];
    // The three draw calls differ in their geometry type alone; sharing this lambda keeps their
    // depth target, style, depth test, wireframe state and section plane the same.
    const auto prepare = [&](GeometryPassType pass, GeometryType geometry) {
        return prepareGBufferShaderDrawCall(&gBuffer, depth, style, pass, geometry, properties.zTest, cameraBuffer,
                                            properties.wireframe, m_sectionPlane, std::nullopt, true);
    };
    const rhi::DrawCall standard = prepare(GeometryPassType::GBUFFER, GeometryType::REGULAR);
    const rhi::DrawCall displaced = prepare(GeometryPassType::GBUFFER, GeometryType::DISPLACEMENT);
    const rhi::DrawCall vegetation = prepare(GeometryPassType::GBUFFER, GeometryType::VEGETATION);
    ISceneRenderingManager::GeometryDrawCalls calls;
    // These pointers refer to locals of this method, so they are valid only until it returns.
    calls.standard = &standard;
    calls.displaced = &displaced;
    calls.vegetation = &vegetation;
    // Goes together with drawDecals being false above. Turning decals on takes a prepared draw
    // call here as well as the flag.
    calls.decals = nullptr;
    sceneRenderingManager.fillGBuffer(*cameraBuffer.camera, calls, depth, properties, cullingId);
    // Comes after the geometry, since it completes the velocity target that depth of field,
    // temporal anti-aliasing and motion blur read later in the frame.
    gBufferStaticVelocitiesPass(gBuffer);
    return gBuffer;
}

// Sums the light of the sun, the lamps and the emissive surfaces in one buffer, which is cleared
// once and then drawn into by one source after another. The sky's light is not in it yet:
// startPipeline adds that afterwards, using the m_circumsolarSun left here.
rhi::RenderTarget RenderInstanceWeb::createLightingBuffer(GBuffer& gBuffer)
{
    // Reset before any return, so that a frame without sunlight does not keep the previous frame's
    // direction. The sky pass would otherwise leave out light around the sun that nothing has
    // drawn.
    m_circumsolarSun.reset();
    // The composition still needs a light texture, so a cleared one is returned. The same setting
    // turns off the sky pass in startPipeline, which keeps this buffer empty.
    if (registry.r_skipLighting.value) {
        rhi::RenderTarget empty = fboManager->getTextureForRenderTarget(webLightingParameters("EmptyLightingBuffer"));
        executor.clearRenderTargets(empty);
        return empty;
    }
    rhi::RenderTarget light =
        fboManager->getTextureForRenderTarget(webLightingParameters("RenderInstanceWeb::LightingBuffer"));
    executor.clearRenderTargets(light);
    // The sun, from this view's cascades or from the global shadow map alone; the sky's light
    // around the sun goes with it, under its shadow (as on the desktop).
    if (m_sunShadowMap) {
        // Keeps an empty sky without a sky box, without a sun direction or in paper mode. The
        // sunlight is then drawn without the sky's light around it, and that light remains with
        // the sky pass.
        shadow::CircumsolarSky circumsolar;
        auto skybox = std::dynamic_pointer_cast<rhi::Cubemap>(m_background.skyboxShading);
        // The length test also protects the normalize below: a zero vector would be divided by its
        // zero length and give NaN.
        if (skybox && glm::length(m_sunDirection) > 0.0f && !registry.r_paperModelMode.value) {
            // The sky box pointer is moved from here, so later code must ask circumsolar.sky
            // instead. The last member is null because no samples are measured on this path.
            circumsolar = {std::move(skybox), makeSkyboxLightingParams(registry).iblAmount, nullptr};
        }
        // Filled by the WebDepthNormals pass, which has to run before the lighting.
        const std::shared_ptr<rhi::Texture2D> depthNormals =
            m_depthNormalCache.getTexture(DepthNormal::LAST_DEPTH_NORMAL);
        bool drawn = false;
        // The cascades are used when they exist and the setting does not ask for the global map.
        // Both branches pass empty cloud shadows, so clouds do not darken the sun here. The global
        // map must be present even for the cascades, as the enclosing condition requires it.
        if (m_sunShadows && !registry.r_useGlobalShadowMap.value) {
            drawn = m_sunShadows->drawSunlight(
                light, gBuffer, rhi::RenderTarget(std::static_pointer_cast<rhi::TextureBase>(depthNormals)),
                rhi::RenderTarget(), cameraBuffer, m_background.sunOcclusion, registry.r_polystyrolMode.value,
                registry.r_filteredShadows.value, {}, circumsolar);
        } else {
            drawn = shadow::drawSunlightFromGlobalShadowMap(executor, light, gBuffer, depthNormals, cameraBuffer,
                                                            m_sunDirection, m_sunColor, m_background.sunOcclusion,
                                                            *m_sunShadowMap, {}, circumsolar);
        }
        // The direction is recorded only if the sunlight was really drawn and carried the sky's
        // light with it, so that this light is counted once. A sun direction of (0, 3, 4), of
        // length 5, is stored as (0, 0.6, 0.8).
        if (drawn && circumsolar.sky) {
            m_circumsolarSun = glm::normalize(m_sunDirection);
        }
    }
    // Independent of the m_desktopLights block below: when both are set, both draw into the same
    // buffer and their light adds up.
    if (m_lights) {
        lighting::renderWebLights(light, *m_lights, gBuffer,
                                  m_depthNormalCache.getTexture(DepthNormal::LAST_DEPTH_NORMAL), cameraBuffer);
    }
    if (m_desktopLights) {
        auto* scene = dynamic_cast<SceneRenderingManager*>(&sceneRenderingManager);
        // The texture manager is null unless the scene is a SceneRenderingManager; the other scene
        // kind's textures are not passed on.
        lighting::renderDeferredLights(executor, light, *m_desktopLights, registry, gBuffer,
                                       m_depthNormalCache.getTexture(DepthNormal::LAST_DEPTH_NORMAL), cameraBuffer,
                                       false, false, scene ? &scene->getTextureDataManager() : nullptr);
    }
    // Emissive surfaces add their own light where the G-buffer shows them.
    if (registry.r_emissive.value) {
        // Each scene kind has its own way to draw emissive surfaces, and a scene of neither kind
        // adds no light. Both use the G-buffer's depth, so hidden surfaces do not shine through.
        if (auto* scene = dynamic_cast<SceneRenderingManager*>(&sceneRenderingManager)) {
            drawEmissiveGeometry(light, gBuffer[GBufferTarget::DEPTH], scene->getModelRenderManager(), *scene, executor,
                                 registry, cameraBuffer.buffer, gBufferUbo, cullingId,
                                 CullingParameters::CullingResultType::Previous);
        } else if (auto* web = dynamic_cast<SceneRenderingManagerWeb*>(&sceneRenderingManager)) {
            web->drawEmissiveGeometry(light, gBuffer[GBufferTarget::DEPTH], cameraBuffer.buffer, gBufferUbo, cullingId);
        }
    }
    return light;
}

// Returns the given target itself at a thickness of exactly 0, else a new target. Callers must go
// on with the returned one.
rhi::RenderTarget RenderInstanceWeb::drawOutlines(const GBuffer& gBuffer, const rhi::RenderTarget& scene)
{
    const float thickness = registry.r_outlines.value;
    if (thickness == 0.0f) {
        return scene;
    }
    // The outline shader reads the scene as a texture, and a texture cannot be sampled and drawn
    // into at once, hence the second target of the same kind.
    rhi::RenderTarget outlined = fboManager->get(rhi::SameAs(scene, "OutlineTarget"));
    outlines::renderOutlines(outlined, executor, thickness, cameraBuffer, webTexture2D(gBuffer[GBufferTarget::DEPTH]),
                             webTexture2D(gBuffer[GBufferTarget::GEOMETRIC_NORMAL]), webTexture2D(scene));
    return outlined;
}

// Draws into the given scene in place, and leaves it untouched if water is absent, switched off or
// hidden by the light view.
void RenderInstanceWeb::waterPass(const GBuffer& gBuffer, const rhi::RenderTarget& scene)
{
    if (!m_water || !registry.r_water.value || registry.r_lightView.value || !m_water->hasWater()) {
        return;
    }
    WaterRendererWeb::Parameters parameters;
    parameters.cameraBuffer = &cameraBuffer;
    parameters.camera = &currentCamera;
    parameters.depth = gBuffer[GBufferTarget::DEPTH];
    parameters.skybox = std::dynamic_pointer_cast<rhi::Cubemap>(m_background.skyboxShading);
    parameters.sunDirection = m_sunDirection;
    parameters.sunColor = glm::vec3(m_sunColor.r, m_sunColor.g, m_sunColor.b);
    parameters.sunShadowMap = m_sunShadowMap;
    parameters.sectionPlane = m_sectionPlane;
    m_water->drawWater(parameters, scene);
}

// Draws into the target it was given and returns that same target in either case, so the caller's
// assignment never changes which target is in use.
rhi::RenderTarget RenderInstanceWeb::alphaPass(const GBuffer& gBuffer, rhi::RenderTarget scene)
{
    if (!m_alphaPass || registry.r_lightView.value || registry.r_skipAlpha.value
        || !m_alphaPass->hasTransparentDraws()) {
        return scene;
    }
    AlphapassWeb::Parameters parameters;
    parameters.cameraBuffer = &cameraBuffer;
    parameters.depth = gBuffer[GBufferTarget::DEPTH];
    parameters.cullingId = cullingId;
    parameters.sunDirection = m_sunDirection;
    parameters.sunShadowMap = m_sunShadowMap;
    parameters.sectionPlane = m_sectionPlane;
    m_alphaPass->drawAlpha(parameters, scene);
    return scene;
}

// Puts the composed frame into the scene buffer's current target, either blended with the history
// or as a plain copy. Bloom, tone mapping and the next frame's history read it from there.
void RenderInstanceWeb::storeAntiAliasedScene(const rhi::RenderTarget& scene, const GBuffer& gBuffer)
{
    // A reference, because the assignment below has to replace the scene buffer's own target; with
    // a copy, getSceneTargetCurrent would keep returning the old one.
    rhi::RenderTarget& current = m_sceneBuffer[SceneBufferTarget::CURRENT];
    if (!current.isTexture()) {
        m_sceneBuffer.requestAllHdrFramebufferTextures(rhi::TextureFormat::RGBA_16F);
    }
    const rhi::RenderTarget& history = m_sceneBuffer[SceneBufferTarget::LAST];
    const std::shared_ptr<rhi::Texture2D> exposure = exposureTexture();
    // The temporal filter needs last frame's image, an exposure and equal sizes. A scene of 960 by
    // 540 with a current target of 1920 by 1080 therefore takes the copy below, as does a frame
    // with no history.
    if (registry.r_tempAa.value && history.isTexture() && exposure
        && current.getTargetTextureResolution() == scene.getTargetTextureResolution()) {
        current =
            m_temporalAA.render(gBuffer[GBufferTarget::DEPTH], gBuffer[GBufferTarget::VELOCITY], rhi::RenderTarget(),
                                scene, history, cameraBuffer, lastCamera, exposure, m_renderingMode);
        return;
    }
    // Without temporal anti-aliasing (or its history) the composed scene is copied as it is.
    rhi::DrawCall copy;
    copy.setShader("Vistrel/Frame/Copy.glsl", rhi::shader::UberParams());
    // The copy covers the whole target, so loading its former content would be wasted work.
    rhi::AttachmentLoadStoreFlags discard;
    discard.loadOp = rhi::AttachmentLoadOp::DONT_CARE;
    copy.setRenderTargets(rhi::RenderTargetWithFlags{current, discard});
    // With no blending, depth test or culling, each pixel of the target is simply replaced,
    // whatever the winding of the covering geometry.
    copy.pipelineState.blend = rhi::BlendState();
    copy.pipelineState.depthStencil =
        rhi::DepthStencilState(rhi::DepthState(false, rhi::CompareOperator::LESS, false), rhi::StencilState());
    copy.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::NONE;
    copy.uniformSampler("Source", scene, scene.getTextureSamplingParameters());
    executor.executeDrawCall(copy);
}

// Has to follow storeAntiAliasedScene, since the bloom is taken from the scene buffer's current
// target. The glare pass receives the bloom, and its output serves tone mapping for both.
void RenderInstanceWeb::addBloomAndGlare(const GBuffer& gBuffer)
{
    // Emptied first, so that an early return hands tone mapping no bloom instead of the previous
    // frame's.
    m_bloomAndGlare = rhi::RenderTarget();
    if (!m_bloom || !m_sunGlare) {
        return;
    }
    const std::shared_ptr<rhi::Texture2D> depth = webTexture2D(gBuffer[GBufferTarget::DEPTH]);
    const rhi::RenderTarget bloom = m_bloom->renderIntoRT(
        currentCamera, depth, m_sceneBuffer[SceneBufferTarget::CURRENT], post::Bloom::BloomFlags::Default);
    m_bloomAndGlare = m_sunGlare->drawGlare(currentCamera, m_sunDirection, registry.vr_hmd.value, depth,
                                            m_background.sunOcclusion, bloom);
}

// Runs the frame from the G-buffer to the bloom and returns the HDR colour with its depth. The
// colour is not yet tone-mapped; that is left to renderAndReturnLdrResult.
RenderInstanceWeb::Result RenderInstanceWeb::startPipeline()
{
    // Must precede the passes: last frame's result becomes the history, and the current slot is
    // free for this frame. Without the swap, the temporal filter would have no previous image to
    // read.
    m_sceneBuffer.swapCurrentTargetLastTarget();
    // Last frame's depth and velocity are let go before fillGBuffer asks for new targets.
    m_lastDepth = rhi::RenderTarget();
    m_lastVelocity = rhi::RenderTarget();
    // The view's passes in the order of the frame's pass list (frame/FramePasses.inc).
    FramePassWalk walk(executor, FrameDriver::WebView);
    // The G-buffer is created inside a pass, so it needs an optional to live in. That pass has its
    // own walk call because gBuffer can be bound only once the optional holds a value, and the
    // passes below capture gBuffer by reference.
    std::optional<GBuffer> filled;
    walk.run(FramePass::WebGBuffer, true, [&] { filled.emplace(fillGBuffer()); });
    GBuffer& gBuffer = *filled;
    // Declared outside the list because passes hand them on: the occlusion goes to the sky's
    // light, and composed travels from the composition to the anti-aliasing, each pass drawing
    // into it or replacing it.
    rhi::RenderTarget occlusion;
    rhi::RenderTarget composed;
    const auto skybox = std::dynamic_pointer_cast<rhi::Cubemap>(m_background.skyboxShading);
    // The conditions are evaluated while this list is built, before its first pass runs. A
    // condition here must not depend on what an earlier pass of the same list produces; such a
    // test belongs inside the pass.
    walk.run({
        {FramePass::WebDepthNormals, true,
         [&] { m_depthNormalCache.copyDepthNormals(gBuffer[GBufferTarget::DEPTH], gBuffer[GBufferTarget::NORMAL]); }},
        // The cascades due this frame are fitted to this view and drawn, whichever map the sunlight
        // then reads.
        {FramePass::WebSunShadowMap, m_sunShadows && m_sunShadowMap,
         [&] {
             m_sunShadows->drawSunShadowMap(gBuffer, currentCamera, registry.r_updateAllCascades.value,
                                            m_renderingMode.getQualityState(),
                                            m_renderingMode.getFrameAccumulationState());
         }},
        {FramePass::WebAmbientOcclusion, true,
         [&] { occlusion = m_ssao.draw(gBuffer, cameraBuffer, m_depthNormalCache.getLastCamera(), false, true); }},
        {FramePass::WebLighting, true, [&] { m_lightBuffer = createLightingBuffer(gBuffer); }},
        {FramePass::WebSkyLight, skybox && !registry.r_skipLighting.value,
         [&] {
             // Adds to m_lightBuffer and reads m_circumsolarSun, both set by the lighting pass
             // just before. The two false arguments say that no traced light replaces the sky's
             // diffuse light or its reflection.
             skyboxLighting(registry, m_lightBuffer, skybox, cameraBuffer.buffer, gBuffer, m_brdfLookupTexture,
                            webTexture2D(occlusion), executor, false, false, m_circumsolarSun);
         }},
        {FramePass::WebComposition, true,
         [&] {
             composed =
                 compositePass(fboManager, registry, m_background, cameraBuffer, gBuffer, webTexture2D(m_lightBuffer),
                               exposureTexture(), m_sunDirection, executor, nullptr, false, rhi::shader::UberParams());
         }},
        {FramePass::WebOutlines, true, [&] { composed = drawOutlines(gBuffer, composed); }},
        {FramePass::WebWater, true, [&] { waterPass(gBuffer, composed); }},
        {FramePass::WebTransparency, true, [&] { composed = alphaPass(gBuffer, composed); }},
        {FramePass::WebDepthOfField, true,
         [&] {
             composed =
                 m_dof.render(composed, gBuffer[GBufferTarget::DEPTH], gBuffer[GBufferTarget::VELOCITY],
                              gBuffer.getResolution(), cameraBuffer, lastCamera, exposureTexture(), m_renderingMode);
         }},
        {FramePass::WebAntiAliasing, true, [&] { storeAntiAliasedScene(composed, gBuffer); }},
        {FramePass::WebBloomAndGlare, true, [&] { addBloomAndGlare(gBuffer); }},
    });

    // Kept for the final image, whose motion blur and overlays need the depth and velocity of the
    // very frame they are drawn over.
    m_lastDepth = gBuffer[GBufferTarget::DEPTH];
    m_lastVelocity = gBuffer[GBufferTarget::VELOCITY];
    // Cached last, because the ambient occlusion above still needs the previous frame's camera;
    // cached earlier, it would compare this frame with itself.
    m_depthNormalCache.cacheCamera(currentCamera);
    Result result;
    // This is the scene buffer's own target, not a copy: the next run turns it into the history,
    // and the run after that replaces it.
    result[rhi::ColorAndDepthEnum::Color] = m_sceneBuffer[SceneBufferTarget::CURRENT];
    result[rhi::ColorAndDepthEnum::Depth] = gBuffer[GBufferTarget::DEPTH];
    return result;
}

// Only the highlights switch to the given scene; the other passes keep drawing the one from the
// constructor. The data provider is read from the old highlight, which is why that is replaced
// last.
void RenderInstanceWeb::setHighlightScene(ISceneRenderingManager& scene)
{
    auto highlight = std::make_unique<selection::SelectionHighlight>(executor, scene);
    highlight->setDataProvider(m_selectionHighlight->getDataProvider());
    highlight->setAuxRenderablesDrawer(m_auxDrawer);
    m_selectionHighlight = std::move(highlight);
}

// The pointer is not owned, so the drawer must outlive its use here or be replaced by null, which
// turns the auxiliary pass off. It is also stored so that setHighlightScene can give it to a new
// highlight.
void RenderInstanceWeb::setAuxRenderablesDrawer(auxrenderables::AuxRenderablesDrawer* drawer)
{
    m_auxDrawer = drawer;
    m_selectionHighlight->setAuxRenderablesDrawer(drawer);
}

// Tone-maps the current scene and passes the image through the optional steps. Sharpening and
// motion blur come before the auxiliary renderables, boxes and highlights, so these overlays stay
// crisp. Without a frame time there is no motion blur.
rhi::RenderTarget RenderInstanceWeb::renderAndReturnLdrResult(std::optional<double> lastFrameSeconds)
{
    const rhi::RenderTarget& scene = m_sceneBuffer[SceneBufferTarget::CURRENT];
    const bool converging =
        m_renderingMode.getFrameAccumulationState() == RenderingMode::FrameAccumulationState::CONVERGING;
    // Null for any other scene kind, which turns the node boxes off.
    auto* web = dynamic_cast<SceneRenderingManagerWeb*>(&sceneRenderingManager);
    rhi::RenderTarget result;
    FramePassWalk walk(executor, FrameDriver::WebFinalImage);
    walk.run({
        {FramePass::WebToneMapping, true,
         [&] {
             // Tone mapping creates the image that all later passes build on. m_bloomAndGlare is
             // an empty target if the bloom and glare objects do not exist.
             const post::TonemapParameters parameters =
                 post::TonemapParameters::createTonemapParametersForWeb(registry, exposureTexture(), m_bloomAndGlare);
             result = fboManager->getTextureForRenderTarget(
                 FinalImageParameters("AfterTonemapping", scene.getTargetTextureResolution()));
             post::tonemap(executor, result, scene, m_renderingMode.currentFrameSampleIndex(), parameters);
         }},
        {FramePass::WebSharpening, registry.r_sharpening.value > 0.0f && !registry.vr_hmd.value && !converging,
         [&] {
             // Sharpening reads neighbouring pixels of the image, so it writes to a second target,
             // which then takes the image's place.
             rhi::RenderTarget sharpened = fboManager->get(rhi::SameAs(result, "AfterSharpening"));
             post::sharpening(sharpened, result, executor, registry.r_sharpening.value);
             result = sharpened;
         }},
        {FramePass::WebMotionBlur,
         !registry.vr_hmd.value && registry.r_motionblur.value > 0.0f && lastFrameSeconds && m_lastDepth.isValid()
             && m_lastVelocity.isValid(),
         [&] {
             // The condition above checks that a frame time is present, not that it is above zero,
             // and so allows the dereference here; a time of 0.0 still reaches the blur.
             result =
                 m_motionBlur.render(result, m_lastDepth, m_lastVelocity, cameraBuffer, *lastFrameSeconds, lastCamera);
         }},
        // Over the scene's depth of the frame the image shows (the last drawn one).
        {FramePass::WebAuxRenderables, m_auxDrawer != nullptr,
         [&] {
             result = m_auxDrawer->render(result, m_lastDepth, currentCamera, m_background.sunOcclusion, m_sunDirection,
                                          cameraBuffer, *fboManager, m_capturing);
         }},
        // The culling nodes' boxes (the view of the models' boxes), over the same depth.
        {FramePass::WebNodeBoxes, registry.r_drawBoundingBoxes.value == 2 && m_lastDepth.isValid() && web != nullptr,
         [&] {
             // The view matrix applies first and the projection second, taking the boxes from
             // world to clip space. They are drawn straight into result, so nothing is assigned.
             web->getModelRenderManagerWeb().debugDrawNodeBoxes(
                 result, m_lastDepth, currentCamera.getProjectionMatrix() * currentCamera.getViewMatrix(), executor,
                 rhi::PolygonMode::LINE);
         }},
        {FramePass::WebHighlights, !m_capturing || registry.sel_allowHighlightInCapture.value,
         [&] { result = m_selectionHighlight->render(registry, *fboManager, cameraBuffer, result); }},
    });
    return result;
}

} // namespace vistrel::renderer::rl
