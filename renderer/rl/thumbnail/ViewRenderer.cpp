/*
 * Draws saved views into their thumbnail textures, at most one for each call of `update`. `update`
 * picks the view, stores its parameters and camera, prepares the sky and the sun's shadow, then
 * hands its pass walk to `startPipeline`. There the G-buffer is filled first, and one picture
 * travels from lighting through composition and transparency to tone mapping, which writes the
 * result target. The steps communicate through members: the view's parameters give the sun, and
 * the camera, camera buffer and culling id tie the passes to one view. `initialize` has to come
 * before drawing, since it sizes the targets and registers for culling.
 */
#include "rl/thumbnail/ViewRenderer.h"

#include "rl/frame/FramePassWalk.h"

#include "rl/post/FXAA.h"
#include "rl/post/TonemapParameters.h"
#include "rl/sky/SkyBoxDrawer.h"
#include "rl/sky/SkyboxLighting.h"

#include "rl/lighting/DeferredLights.h"
#include "rl/passes/Composite.h"
#include "rl/renderer/Renderer.h"
#include "rl/scene/SceneRendering.h"
#include "rl/scene/SceneRenderingManager.h"
#include "rl/shadows/SunlightFromGlobalShadowMap.h"

#include "control/views/ViewCameraParams.h"
#include "control/views/ViewDataManager.h"
#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "foundation/math/MathUtils.h"
#include "foundation/math/SectionPlaneState.h"
#include "foundation/text/StringUtils.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/Texture2D.h"
#include "textures/TextureFiles.h"
#include "textures/cubemaps/CubemapManager.h"
#include "world/textures/TextureDataManager.h"
#include "world/time/TimeOfDay.h"

#include <glm/geometric.hpp>

#include <numbers>

namespace vistrel::renderer::rl {

namespace {

constexpr ShadowBias ThumbnailShadowBias{0.0f, 0.002f, 0.0f};
constexpr float FarPlaneLimit = 5000.0f;

// A free function because the base class needs the target manager before any member of this class
// exists. The manager starts at 1 x 1 and gets its real size in `initialize`.
std::shared_ptr<rhi::RenderTargetManager> ownTargets(rhi::RenderExecutor& executor, rhi::RendererErrorState& errorState,
                                                     const rhi::GPUResourceAllocatorPtr& allocator,
                                                     const CVarRegistry& registry)
{
    return std::make_shared<rhi::RenderTargetManager>(registry, errorState, allocator, executor, glm::uvec2(1, 1));
}

SceneRenderingManager& desktopScene(ISceneRenderingManager& scene)
{
    return dynamic_cast<SceneRenderingManager&>(scene);
}

world::Camera thumbnailCamera()
{
    // The angle is pi / 2, so 90 degrees measured horizontally, with a square aspect and clipping
    // planes at 0.05 and 2000.
    return world::Camera(1.5707964f, CameraParams::HORIZONTAL, {1, 1}, {0.05f, 2000.0f});
}

} // namespace

// Members are initialised in the order the class declares them, not in the order of this list. The
// transparency pass receives the scene, the shadow generator and the depth-normal cache, so those
// three must stay declared ahead of it.
ViewRenderer::ViewRenderer(rhi::RenderExecutor& executorToUse, rhi::RendererErrorState& errorState,
                           ISceneRenderingManager& scene, world::ViewDataManager& views,
                           const CVarRegistry& registryToUse, std::shared_ptr<rhi::Texture2D> brdfLookupTexture,
                           const rhi::GPUResourceAllocatorPtr& allocator)
    : RenderInstanceBase(executorToUse, ownTargets(executorToUse, errorState, allocator, registryToUse), scene,
                         allocator, registryToUse)
    , m_errorState(errorState)
    , m_scene(desktopScene(scene))
    , m_views(views)
    , m_depthNormalCache(registryToUse, executorToUse, fboManager)
    , m_exposure(executorToUse, registryToUse, fboManager, allocator)
    , m_shadowGenerator(executorToUse, scene, allocator)
    , m_sky(executorToUse, fboManager)
    , m_alphaPass(executorToUse, m_scene, allocator, fboManager, registryToUse, &m_shadowGenerator, m_depthNormalCache,
                  2)
    , m_brdfLookupTexture(std::move(brdfLookupTexture))
{
    // The base registered every draw type; thumbnails register theirs when initialised.
    sceneRenderingManager.unregisterFromCulling(cullingId);
    cullingId = CullingId();
    // The callback captures `this`, so its connection must not outlive the object. The slot in
    // `m_signals` holds it for that purpose.
    registry.r_viewThumbScreenshot.getTriggeredSignal().create_connection(
        [this](const CVarBase&) { saveThumbnailScreenshot(); }, m_signals.obtainSlot());
}

ViewRenderer::~ViewRenderer()
{
    // Disconnected first, so that a screenshot request cannot reach an object that is already
    // being taken down.
    m_signals.clearSlots();
    uninitialize();
}

void ViewRenderer::initialize(glm::ivec2 resolution)
{
    // Clamped while still signed: (-3, 200) becomes (1, 200), whereas converting first would turn
    // -3 into a huge unsigned width.
    m_resolution = glm::uvec2(glm::max(resolution, glm::ivec2(1)));
    fboManager->resizeRelativeFramebufferTextures(m_resolution, nullptr);
    m_shadowGenerator.initialize(ShadowMapSize);
    // The shadow map was just initialised again, so its content no longer counts. The next
    // `placeSunShadow` passes this on as a forced update, and until a map is drawn the lighting
    // leaves the sun out.
    m_shadowMapDrawn = false;
    // A repeated call changes the sizes but keeps the existing culling registration. Registering
    // again would overwrite `cullingId` and lose the id needed to unregister the first one.
    if (m_registered) {
        return;
    }
    using rhi::DrawType;
    cullingId = m_scene.getModelRenderManager().registerForCulling(
        {DrawType::OPAQUE_DRAW_STD, DrawType::OPAQUE_DRAW_DOUBLESIDED, DrawType::OPAQUE_DRAW_DISPLACED,
         DrawType::OPAQUE_DRAW_DISPLACED_DOUBLESIDED, DrawType::EMISSIVE_DRAW, DrawType::EMISSIVE_DRAW_DISPLACED,
         DrawType::GRASS_DRAW, DrawType::TRANSPARENT_DRAW, DrawType::ANIM_VEGETATION_DRAW});
    m_registered = true;
}

void ViewRenderer::uninitialize()
{
    // Makes repeated calls harmless, which matters because the destructor calls this even after an
    // explicit `uninitialize` or when `initialize` never ran.
    if (!m_registered) {
        return;
    }
    m_registered = false;
    m_scene.getModelRenderManager().unregisterFromCulling(cullingId);
    cullingId = CullingId();
}

// Each early return leaves the thumbnail unmarked; it is declared valid only after the whole
// pipeline has run. False therefore covers both an idle frame and a request that could not be
// served.
bool ViewRenderer::update()
{
    const world::EntityId id = m_views.getNextRenderRequest();
    if (id.isInvalid()) {
        return false;
    }
    const world::ViewEntity* view = m_views.getView(id);
    if (view == nullptr) {
        LOGE << "Invalid view render request index";
        return false;
    }
    const std::shared_ptr<rhi::Texture2D>& thumbnail = m_views.getThumbnail(id);
    if (!thumbnail) {
        // Views kept without a GPU allocator have nothing to draw into.
        return false;
    }
    if (view->getParams().camera.setFieldsMask == 0) {
        LOGW << "View '" << util::WidestringToString(view->getViewName())
             << "' does not have any camera parameters defined!";
    }
    // The own targets' frame: what the last thumbnail used may be handed out again.
    fboManager->notifyFrameStart(rhi::RenderTargetManager::FrameMode::Rendered);
    // A copy, because width and height are replaced by the thumbnail's own size. The saved view
    // keeps the values it was stored with, while the camera takes its proportions from the texture
    // being drawn.
    world::ViewParams params = view->getParams();
    const glm::uvec2 size = thumbnail->getResolution(0);
    params.camera.width = size.x;
    params.camera.height = size.y;
    // Must precede the walk below: `getSunVec` and the sky box's hour both read the parameters
    // stored here.
    setRenderParameter(params);
    m_result = rhi::RenderTarget(std::static_pointer_cast<rhi::TextureBase>(thumbnail));
    // The thumbnail's passes in the order of the frame's pass list (frame/FramePasses.inc).
    FramePassWalk walk(executor, FrameDriver::Thumbnail);
    // Both passes produce inputs of the pipeline: lighting and composition read the thumbnail sky
    // box, and the sunlight needs the shadow map. Without a sky set by `setSky` the first pass is
    // disabled, and composition draws a sky of its own.
    walk.run({
        {FramePass::ThumbnailSky, m_skyBoxDrawer != nullptr && m_cubemaps != nullptr,
         [&] {
             m_skyBoxDrawer->updateThumbnailSkybox(m_viewParams.time.hour, getSunVec(),
                                                   m_cubemaps->isLoadedSkyboxUsed());
         }},
        {FramePass::ThumbnailSunShadow, true, [&] { placeSunShadow(getSunVec()); }},
    });
    startPipeline(walk);
    m_views.setThumbnailValid(id);
    return true;
}

void ViewRenderer::setRenderParameter(const world::ViewParams& params)
{
    // Starting from a fresh camera keeps settings of the previously drawn view from leaking into
    // one that defines only some of its camera fields.
    currentCamera = thumbnailCamera();
    // A zero width or height is raised to 1, so the camera never gets an empty picture size to
    // derive its proportions from.
    currentCamera.updateFromParams(world::cameraParamsOf(
        params.camera, glm::uvec2(std::max(params.camera.width, 1u), std::max(params.camera.height, 1u))));
    const Aabb& box = m_scene.getGlobalBoundingBox();
    // With an invalid box, as an empty scene may have, the clipping planes stay as the view's
    // parameters left them.
    if (box.isValid()) {
        currentCamera.adjustClippingPlanesToBoundingBox(box, FarPlaneLimit, false);
    }
    m_viewParams = params;
}

// The date mode also depends on the registry's time zone, location and north offset, so changing
// those moves the sun of such views. A stored direction is returned as it is, of whatever length,
// which is why the shadow and sunlight code normalise it themselves.
glm::vec3 ViewRenderer::getSunVec() const
{
    const world::TimeDataRecord& time = m_viewParams.time;
    switch (time.sunMode) {
    case 0:
        return world::TimeOfDay::CalculateSunVec(registry.g_timezone.value, int(time.year), int(time.month),
                                                 int(time.day), time.hour, registry.g_longitude.value,
                                                 registry.g_latitude.value, registry.g_trueNorthRotationOffset.value);
    case 1:
        return time.sunDirection;
    default:
        return FixedSunDirection;
    }
}

void ViewRenderer::placeSunShadow(const glm::vec3& sunVector)
{
    const float length = glm::length(sunVector);
    const Aabb& box = m_scene.getGlobalGeometricBoundingBox();
    // Written as a negated comparison so that a NaN length is refused along with zero; `length <=
    // 0.0f` would let NaN through to the division below.
    if (!(length > 0.0f) || !box.isValid()) {
        return;
    }
    // For example (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8).
    const glm::vec3 sun = sunVector / length;
    // A cross product with `sun` is perpendicular to it, so the up vector cannot line up with the
    // light's direction.
    const glm::vec3 up = glm::cross(util::math::GetPerpendicular(sun), sun);
    // The light travels away from the sun, hence the minus sign. The last argument is true until a
    // first map exists; when the call answers false, the map already drawn is kept.
    if (m_shadowGenerator.setLightSource(box, -sun, box.getCenter(), up, !m_shadowMapDrawn)) {
        m_shadowGenerator.drawShadowmap(ThumbnailShadowBias);
        m_shadowMapDrawn = true;
    }
}

void ViewRenderer::startPipeline()
{
    FramePassWalk walk(executor, FrameDriver::Thumbnail);
    startPipeline(walk);
}

void ViewRenderer::startPipeline(FramePassWalk& walk)
{
    // Comes before the passes because the G-buffer, lighting, composition and transparency all
    // read `cameraBuffer`.
    updateCameraBuffer(0, 0);
    // The G-buffer is built inside the pass but used by the later ones, so it lives out here and
    // is filled from the lambda.
    std::optional<GBuffer> filled;
    walk.run(FramePass::ThumbnailGBuffer, true, [&] {
        filled.emplace(fillGBuffer());
        m_depthNormalCache.copyDepthNormals((*filled)[GBufferTarget::DEPTH], (*filled)[GBufferTarget::NORMAL]);
    });
    // Relies on the pass above having run. Its condition is the constant true; making it optional
    // would leave nothing to dereference here.
    GBuffer& gBuffer = *filled;
    m_depthNormalCache.cacheCamera(currentCamera);
    // Handed from pass to pass: each of the first three replaces it with its own output, and the
    // next one takes that as input. Reordering them would feed a step an empty or unfinished
    // picture.
    rhi::RenderTarget lit;
    walk.run({
        {FramePass::ThumbnailLighting, true, [&] { lit = overlayLighting(gBuffer); }},
        {FramePass::ThumbnailComposition, true, [&] { lit = composite(gBuffer, lit); }},
        {FramePass::ThumbnailTransparency, true, [&] { lit = alphaPass(gBuffer, lit); }},
        {FramePass::ThumbnailToneMapping, m_result.isValid(), [&] { toneMap(gBuffer, lit); }},
    });
}

void ViewRenderer::toneMap(const GBuffer& gBuffer, const rhi::RenderTarget& lit)
{
    // Measured at once on the view's own picture: a thumbnail has no frames before it.
    m_exposure.calcExposure(world::ExposureUpdateMode::Instant, currentCamera,
                            std::dynamic_pointer_cast<rhi::Texture2D>(lit.getTexture()),
                            std::dynamic_pointer_cast<rhi::Texture2D>(gBuffer[GBufferTarget::DEPTH].getTexture()), 0.0);
    // Has to follow `calcExposure`, so that the parameters take up the exposure measured on this
    // picture.
    const post::TonemapParameters parameters = post::TonemapParameters::createTonemapParametersForViewRenderer(
        registry, m_exposure.getCurrentExposureTexture());
    // An intermediate target is needed because the anti-aliasing reads the tone mapped picture
    // while writing the result.
    const rhi::RenderTarget toneMapped = fboManager->getTextureForRenderTarget(
        FinalImageParameters("AfterTonemapping", lit.getTargetTextureResolution()));
    post::tonemap(executor, toneMapped, lit, 0, parameters);
    // Thumbnails have no temporal anti-aliasing: their edges are smoothed here.
    post::FXAA::render(m_result, toneMapped, executor);
}

GBuffer ViewRenderer::fillGBuffer()
{
    GBuffer gBuffer(executor, fboManager);
    gBuffer.initialize(m_resolution, false);
    updateGBufferUbo(SectionPlaneState().getPlane(), std::nullopt);

    const RenderStyle style = determineRenderStyle(registry);
    const rhi::RenderTarget& depth = gBuffer[GBufferTarget::DEPTH];
    // The draw calls differ in geometry type alone; depth, style, test and camera are shared, so a
    // change here reaches the four kinds together.
    const auto prepare = [&](GeometryType geometry) {
        return prepareGBufferShaderDrawCall(&gBuffer, depth, style, GeometryPassType::GBUFFER, geometry,
                                            GeometryPassZTest::TEST_AND_WRITE, cameraBuffer, registry.r_wireframe.value,
                                            std::nullopt, std::nullopt, true);
    };
    const rhi::DrawCall standard = prepare(GeometryType::REGULAR);
    const rhi::DrawCall vegetation = prepare(GeometryType::VEGETATION);
    const rhi::DrawCall displaced = prepare(GeometryType::DISPLACEMENT);
    const rhi::DrawCall decals = prepare(GeometryType::DECAL);

    GBufferPassProperties properties;
    // Culling is refreshed here under `cullingId`. The emissive and transparency passes later ask
    // for results under the same id, so this pass has to run before them.
    properties.updateCulling = true;
    properties.twoPhaseCulling = false;
    properties.wireframe = false;
    properties.forcedLod = -1;
    properties.drawDecals = style == RenderStyle::STANDARD;
    properties.materialFlags = 7;
    properties.passType = GeometryPassType::GBUFFER;
    properties.zTest = GeometryPassZTest::TEST_AND_WRITE;
    properties.writeStencil = true;
    ISceneRenderingManager::GeometryDrawCalls calls;
    // These are pointers to the local draw calls above, which must therefore stay alive until
    // `fillGBuffer` has returned.
    calls.standard = &standard;
    calls.displaced = &displaced;
    calls.vegetation = &vegetation;
    calls.decals = &decals;
    sceneRenderingManager.fillGBuffer(currentCamera, calls, depth, properties, cullingId);
    return gBuffer;
}

rhi::RenderTarget ViewRenderer::overlayLighting(const GBuffer& gBuffer)
{
    rhi::TextureDefinitionParameters texture;
    texture.texFormat = rhi::TextureFormat::RGBA_16F;
    rhi::RenderTargetParameters parameters("ViewRenderer::LightingBuffer", texture,
                                           rhi::ResolutionType::RelativeToShading, glm::vec2(1.0f));
    // Adds to the default usage instead of replacing it.
    parameters.usage |= rhi::TextureUsageFlagBits::STORAGE;
    m_lighting = fboManager->getTextureForRenderTarget(parameters);
    // The target may be one handed out before, so it is emptied ahead of the contributions
    // gathered in it.
    executor.clearRenderTargets(m_lighting);

    const std::shared_ptr<rhi::Texture2D> depthNormals = m_depthNormalCache.getTexture(DepthNormal::LAST_DEPTH_NORMAL);
    const glm::vec3 sunVector = getSunVec();
    // The sun of the main view: its colour through the air at the radiance of a white surface
    // facing it, through the clouds' occlusion.
    const Color relative = Renderer::SunColorFor(sunVector);
    // A white diffuse surface lit with illuminance E reflects a radiance of E / pi. With E = 10
    // this gives about 3.18, and a relative red of 0.5 then makes the sun's red about 1.59.
    const float radiance = Renderer::SunIlluminance(registry) / std::numbers::pi_v<float>;
    const Color sunColor(relative.r * radiance, relative.g * radiance, relative.b * radiance);
    // The red channel alone decides whether the sun still shines. Without a drawn shadow map the
    // sun's light is skipped entirely, leaving the lights, emissive surfaces and sky.
    if (m_shadowMapDrawn && sunColor.r > 0.0f) {
        shadow::drawSunlightFromGlobalShadowMap(
            executor, m_lighting, gBuffer, depthNormals, cameraBuffer, glm::normalize(sunVector), sunColor,
            m_atmosphere ? m_atmosphere->getSunOcclusion() : nullptr, m_shadowGenerator);
    }
    lighting::renderDeferredLights(executor, m_lighting, m_scene.getLightManager(), registry, gBuffer, depthNormals,
                                   cameraBuffer, false, false, &m_scene.getTextureDataManager());
    if (registry.r_emissive.value) {
        drawEmissiveGeometry(m_lighting, gBuffer[GBufferTarget::DEPTH], m_scene.getModelRenderManager(), m_scene,
                             executor, registry, cameraBuffer.buffer, gBufferUbo, cullingId,
                             CullingParameters::CullingResultType::NewlyVisible);
    }
    // Null both when no sky was set and when the thumbnail sky box does not exist; the picture
    // then gets no light from the sky.
    if (const std::shared_ptr<rhi::Cubemap> sky = m_cubemaps ? m_cubemaps->getSkyboxThumbnail() : nullptr) {
        skyboxLighting(registry, m_lighting, sky, cameraBuffer.buffer, gBuffer, m_brdfLookupTexture, nullptr, executor);
    }
    return m_lighting;
}

rhi::RenderTarget ViewRenderer::composite(const GBuffer& gBuffer, const rhi::RenderTarget& lit)
{
    const bool orthographic = currentCamera.getProjectionType() == ProjectionType::Orthographic;
    const bool white = registry.r_whiteBackground.value || orthographic;
    // The white background is drawn at the inverse of the exposure: white whatever it measures.
    if (white) {
        m_exposure.clearExposureTextures(0.0001f);
    }
    // Told in both cases, so that a thumbnail with a sky clears the state left by an earlier white
    // one.
    m_exposure.setWhiteBackgroundShown(white);
    CompositeBackground background;
    std::shared_ptr<rhi::Texture2D> sky;
    if (!white) {
        // The sky box serves as both the visible background and the shading source. If there is
        // none, a sky is drawn from the same sun direction and illuminance that the lighting uses.
        if (const std::shared_ptr<rhi::Cubemap> cube = m_cubemaps ? m_cubemaps->getSkyboxThumbnail() : nullptr) {
            background.skyboxComposite = cube;
            background.skyboxShading = cube;
        } else {
            AtmosphereRenderer::Parameters parameters;
            parameters.sunDirection = getSunVec();
            parameters.sunIntensity = Renderer::SunIlluminance(registry);
            sky = std::dynamic_pointer_cast<rhi::Texture2D>(m_sky.drawSky(cameraBuffer, parameters).getTexture());
        }
    }
    return compositePass(fboManager, registry, background, cameraBuffer, gBuffer,
                         std::dynamic_pointer_cast<rhi::Texture2D>(lit.getTexture()),
                         m_exposure.getCurrentExposureTexture(), getSunVec(), executor, sky, false,
                         rhi::shader::UberParams());
}

rhi::RenderTarget ViewRenderer::alphaPass(GBuffer& gBuffer, const rhi::RenderTarget& lit)
{
    // Returning the input keeps the chain intact: tone mapping then works on the composed picture
    // without transparency.
    if (registry.r_lightView.value || registry.r_skipAlpha.value) {
        return lit;
    }
    // The parameters take its address, so this default state must live until `drawAlpha` has
    // returned.
    const SectionPlaneState sectionPlane;
    const AlphaPassParameters parameters(registry, &cameraBuffer, &sectionPlane, cullingId,
                                         CullingParameters::CullingResultType::NewlyVisible, nullptr, getSunVec());
    return m_alphaPass.drawAlpha(gBuffer, lit, lastCamera, parameters);
}

std::optional<std::filesystem::path> ViewRenderer::ScreenshotPath(const std::filesystem::path& writableRoot,
                                                                  const std::string& value)
{
    const std::filesystem::path name(value);
    // Joining with an absolute path discards the left side, so "/tmp/a" would replace the root
    // altogether. The root name test also covers a Windows name such as "C:a", which is not
    // absolute yet still leaves the root.
    if (value.empty() || name.is_absolute() || name.has_root_name() || name.has_root_directory()) {
        return std::nullopt;
    }
    for (const std::filesystem::path& part : name) {
        // Compares whole path components: "a..b" is accepted, while "shots/../a" is refused even
        // though it would end up inside the root.
        if (part == "..") {
            return std::nullopt;
        }
    }
    std::filesystem::path path = writableRoot / name;
    // "shot" becomes "shot.png", and "shot.jpg" stays. In "view.1" the ".1" counts as an
    // extension, so nothing is added.
    if (!path.has_extension()) {
        path += ".png";
    }
    return path;
}

// Renders nothing itself: it writes what the last view's texture holds at the moment, whether or
// not that view has been drawn yet.
bool ViewRenderer::saveThumbnailScreenshot()
{
    const std::vector<std::shared_ptr<world::ViewEntity>> views = m_views.getViews();
    if (views.empty()) {
        return false;
    }
    const std::shared_ptr<rhi::Texture2D>& thumbnail = m_views.getThumbnail(views.back()->getEntityId());
    if (!thumbnail) {
        return false;
    }
    const FilesystemBase& files = m_scene.getTextureDataManager().getFileSystem();
    const std::optional<std::filesystem::path> path =
        ScreenshotPath(files.getDirectory(FileType::Root, DirType::Writable), registry.r_viewThumbScreenshot.value);
    // Filled either by the refused name or by the failed write, so both end in the one log line
    // below.
    std::string error;
    if (!path) {
        error = "the name must stay inside the user folder";
    } else if (TextureUtils::TextureFiles::saveTextureToFile(executor, thumbnail, *path, error)) {
        return true;
    }
    LOGE << "Could not save texture to file: " << error;
    return false;
}

} // namespace vistrel::renderer::rl
