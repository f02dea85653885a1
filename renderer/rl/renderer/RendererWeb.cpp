/*
 * Runs the frames of the web render path. initializeSpec creates the view, prepareFrame starts the
 * executor's frame and assigns the local shadow maps, startPipeline runs the passes up to the
 * final image, and renderOnScreen places that image in the window. The highlight provider and the
 * auxiliary drawer may be set before or after the view exists: they are stored, handed over at its
 * creation and passed on by later calls. m_instances is empty before initializeSpec and after
 * onShutdown, so the frame methods test it before asking for the main camera.
 */
#include "rl/renderer/RendererWeb.h"

#include "rl/frame/FramePassWalk.h"

#include "rl/auxrenderables/AuxRenderablesDrawer.h"
#include "rl/auxrenderables/AuxRenderablesManager.h"
#include "rl/lighting/LightViewLegend.h"
#include "rl/overlay/ConsoleRenderer.h"
#include "rl/overlay/Font.h"
#include "rl/overlay/LoadingScreen.h"
#include "rl/overlay/MiniMap.h"
#include "rl/overlay/MiniMapWeb.h"
#include "rl/overlay/ScreenOverlay.h"
#include "rl/passes/BrdfLookupTable.h"
#include "rl/post/AutoExposureWeb.h"
#include "rl/renderer/FrameAutoFocus.h"
#include "rl/renderer/FrameSky.h"
#include "rl/renderer/OnScreenDraw.h"
#include "rl/scene/ISceneRenderingManager.h"
#include "rl/scene/SceneRenderingManager.h"
#include "rl/scene/SceneRenderingManagerWeb.h"
#include "rl/shadows/LocalShadowFrame.h"
#include "rl/shadows/LocalShadowMapGenerator.h"
#include "rl/shadows/SunShadowsWeb.h"
#include "rl/sky/SkyBoxDrawer.h"
#include "rl/thumbnail/ViewRenderer.h"

#include "control/automatic/AutoFocus.h"
#include "control/camera/CameraControl.h"
#include "control/environment/HorizonPlate.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "foundation/math/SectionPlaneState.h"
#include "textures/cubemaps/CubemapManager.h"
#include "textures/scene/SceneTextureManagementBase.h"
#include "world/lights/LightManager.h"
#include "world/textures/TextureDataManager.h"
#include "world/time/TimeOfDay.h"

#include "rhi/Cubemap.h"
#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace vistrel::renderer::rl {

namespace {

// The adaptation step of a frame whose clock has no last frame yet.
constexpr double DefaultFrameSeconds = 1.0 / 60.0;

} // namespace

// The allocator parameter is moved into the base first, so the later initialisers must read
// m_allocator instead. The scene manager, the time of day and the scene bounds are kept as
// references and have to outlive the renderer. The auto exposure has its own target manager,
// created at 1x1, which is why startPipeline notifies two managers of each frame.
RendererWeb::RendererWeb(const CVarRegistry& registry, rhi::RendererErrorState& errorState, FilesystemBase& filesystem,
                         RenderingMode& renderingMode, ISceneRenderingManager& sceneRenderingManager,
                         world::TimeOfDay& timeOfDay, const Aabb& sceneBounds,
                         std::shared_ptr<rhi::GPUResourceAllocator> allocator, rhi::RenderExecutor& executor)
    : RendererBase(registry, errorState, filesystem, renderingMode, std::move(allocator), executor,
                   NdcConverter::OPENGL)
    , m_sceneRenderingManager(sceneRenderingManager)
    , m_timeOfDay(timeOfDay)
    , m_sceneBounds(sceneBounds)
    , m_brdfTable(std::make_unique<BrdfLookupTable>(executor, m_allocator, BrdfLookupTable::LutQuality::WEB))
    , m_atmosphere(executor, m_targetManager, m_allocator, &registry)
    , m_cubemaps(std::make_unique<CubemapManager>(registry, filesystem, executor, m_allocator))
    , m_sunShadows(std::make_unique<SunShadowsWeb>(executor, sceneRenderingManager, registry, m_allocator))
    , m_exposureControl(registry, timeOfDay)
    , m_exposureTargets(
          std::make_shared<rhi::RenderTargetManager>(registry, errorState, m_allocator, executor, glm::uvec2(1)))
    , m_autoExposure(std::make_unique<post::AutoExposureWeb>(m_allocator, executor, registry, m_exposureTargets))
    , m_font(std::make_unique<overlay::Font>(m_allocator, executor, registry))
{
    // The overlays over the window (the device's, rows from the top) and the mini map of the
    // scene side this renderer draws.
    const auto makeOverlays = [&](world::TextureDataManager& textures) {
        // The legend comes first because the screen overlay keeps a plain pointer to it. It is
        // also declared before the overlay, so it is destroyed after it.
        m_lightViewLegend =
            std::make_unique<lighting::LightViewLegend>(registry, textures, executor, NdcConverter::VULKAN);
        m_screenOverlay = std::make_unique<overlay::ScreenOverlay>(
            registry, textures, m_screenTextureDrawer, m_lightViewLegend.get(), nullptr, NdcConverter::VULKAN);
        // Set together with the loading screen: prepareFrame tests only m_loadingScreen before it
        // dereferences m_textures.
        m_textures = &textures;
        m_loadingScreen =
            std::make_unique<overlay::LoadingScreen>(textures, filesystem, registry, m_screenTextureDrawer);
    };
    // The concrete type of the scene side decides which helpers exist. Over any other type the
    // local shadow generator, the overlays, the loading screen and the mini map stay null, hence
    // the null tests on them in the frame methods. This branch sets no lights; they arrive through
    // setDesktopLightManager.
    if (auto* scene = dynamic_cast<SceneRenderingManager*>(&sceneRenderingManager)) {
        m_localShadows = std::make_unique<shadow::LocalShadowMapGenerator>(sceneRenderingManager, registry, executor);
        m_atmosphere.setWind(&scene->getWindProperties());
        m_atmosphere.setHorizonPlate(std::make_unique<world::HorizonPlate>(registry, scene->getTextureDataManager()));
        m_atmosphere.loadCirrusTexture(scene->getTextureDataManager());
        makeOverlays(scene->getTextureDataManager());
        m_miniMap = std::make_unique<overlay::MiniMap>(executor, errorState, registry, *scene,
                                                       overlay::MiniMapBase::Viewer{}, m_allocator);
    } else if (auto* web = dynamic_cast<SceneRenderingManagerWeb*>(&sceneRenderingManager)) {
        // The web scene side's own lights, with their shadow maps.
        m_webScene = web;
        // Held as a pointer to const for shading. shadowedLights later compares it with the
        // scene's own manager to decide whether the shadow maps are to be kept here.
        m_lights = &web->getLightManagerConst();
        m_localShadows = std::make_unique<shadow::LocalShadowMapGenerator>(sceneRenderingManager, registry, executor);
        m_atmosphere.setWind(&web->getWindProperties());
        m_atmosphere.setHorizonPlate(std::make_unique<world::HorizonPlate>(registry, web->getTextureDataManager()));
        m_atmosphere.loadCirrusTexture(web->getTextureDataManager());
        makeOverlays(web->getTextureDataManager());
        m_miniMap = std::make_unique<overlay::MiniMapWeb>(executor, errorState, registry, *web,
                                                          overlay::MiniMapBase::Viewer{}, m_allocator);
    }
    // The clock function copies m_start rather than capturing this; drawConsole counts from the
    // same moment. The drawer refers to the cube maps and the atmosphere, which are declared
    // before it and so are destroyed after it.
    m_skyBoxDrawer = std::make_unique<SkyBoxDrawer>(
        executor, timeOfDay, registry, renderingMode,
        [start = m_start] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); },
        *m_cubemaps, m_atmosphere);
}

RendererWeb::~RendererWeb()
{
    // The views refer to the auto exposure, the BRDF table and the sky: they go first; the console
    // draws with the font.
    if (m_viewRenderer) {
        m_viewRenderer->uninitialize();
        m_viewRenderer.reset();
    }
    m_instances.clear();
    m_console.reset();
    m_brdfTable.reset();
    m_miniMap.reset();
}

// Creates the single view and gives it what the setters stored earlier. The edited scene reaches
// the view's highlights only here, so setting it afterwards leaves them unchanged.
void RendererWeb::initializeSpec(RenderWindowParams params)
{
    setWindowSize(params.windowSize);
    m_font->initialize(static_cast<uint32_t>(m_registry.r_defaultFontSize.value),
                       m_filesystem.getFullPath(FileType::Font, "Default.ttf"));
    if (m_screenOverlay) {
        m_screenOverlay->initialize();
    }
    if (m_miniMap) {
        m_miniMap->initialize();
    }
    // Taken from the quality state before the first frame can draw the sun's shadow map.
    m_sunShadows->setShadowmapResolution(m_renderingMode.getQualityState());
    m_instances.push_back(std::make_unique<RenderInstanceWeb>(m_executor, m_targetManager, m_sceneRenderingManager,
                                                              m_allocator, m_registry, m_renderingMode, *m_autoExposure,
                                                              m_brdfTable->getBrdfLookupTexture()));
    const glm::ivec2 resolution = m_registry.r_renderingResolution.value;
    // Clamped while still signed: a setting of (0, 720) gives a 1x720 view, whereas a negative
    // size cast straight to unsigned would become a huge one.
    m_instances[0]->initialize(glm::uvec2(glm::max(resolution, glm::ivec2(1))));
    m_instances[0]->getSelectionHighlight().setDataProvider(m_highlightProvider);
    m_instances[0]->setAuxRenderablesDrawer(m_auxDrawer.get());
    if (m_editedScene) {
        m_instances[0]->setHighlightScene(*m_editedScene);
    }
    // The view cuts its scene with the host's active section plane (the zero vector: none).
    m_instances[0]->setSectionPlane(SectionPlaneState(m_registry.r_sectionPlane.value).getPlaneIfEnabled());
    // The current value was applied just above; this connection follows later changes. It walks
    // m_instances when it fires, so it does nothing once onShutdown has emptied the list.
    m_registry.r_sectionPlane.valueChangedSignal.create_connection(
        [this](const glm::vec4&, const glm::vec4& plane) {
            for (const std::unique_ptr<RenderInstanceWeb>& instance : m_instances) {
                instance->setSectionPlane(SectionPlaneState(plane).getPlaneIfEnabled());
            }
        },
        obtainSlot());
    // A redraw asked for, or a new depth bias, makes every local shadow map stale.
    for (const CVarBase* variable : shadowMapInvalidatingVariables(m_registry)) {
        variable->getTriggeredSignal().create_connection(
            [this](const CVarBase&) {
                // Looked up when the signal fires, not when it is connected, because the light
                // managers can be set or replaced after initialisation.
                if (world::LightManagerBase* lights = shadowedLights()) {
                    lights->invalidateShadowMaps();
                }
            },
            obtainSlot());
    }
}

// Throws std::out_of_range for a missing view: with one view, index 1 reports "Render instance 1
// requested of 1". getMainCamera and getResolution go through index 0, so they throw too before
// initializeSpec and after onShutdown.
RenderInstanceWeb& RendererWeb::getRenderInstance(size_t index) const
{
    if (index >= m_instances.size()) {
        throw std::out_of_range("Render instance " + std::to_string(index) + " requested of "
                                + std::to_string(m_instances.size()));
    }
    return *m_instances[index];
}

const world::Camera& RendererWeb::getMainCamera() const
{
    return getRenderInstance(0).getCurrentCamera();
}

// The resolution of the view, which comes from r_renderingResolution and can differ from the
// window size returned by getWindowSize.
glm::uvec2 RendererWeb::getResolution() const
{
    return getRenderInstance(0).getResolution();
}

void RendererWeb::onShutdown()
{
    // Draws still queued may use targets and textures of the views, so they are executed before
    // those are released.
    m_executor.executePendingDrawCommands();
    if (m_viewRenderer) {
        // Only uninitialised here; the object itself is dropped by setViewDataManager or the
        // destructor.
        m_viewRenderer->uninitialize();
    }
    m_instances.clear();
    m_sunShadows->uninitialize();
    // The map went with the uninitialise above. Were the flag left set, updateSunAndSky would go
    // on handing that map to the views.
    m_sunShadowMapDrawn = false;
}

// A null console drops the drawing object; drawConsole then does nothing and hasChangingOverlays
// no longer counts the console.
void RendererWeb::setConsole(ConsoleState* console, OverlayFont* font)
{
    // Drawn into the window, the device's: in its convention, as the screen overlays are.
    m_console = console ? std::make_unique<ConsoleRenderer>(m_executor, *console, font, NdcConverter::VULKAN) : nullptr;
}

// Asks the console, the screen overlay and the loading screen only. A change in the mini map or
// the auxiliary renderables is not reported here.
bool RendererWeb::hasChangingOverlays() const
{
    return (m_console && m_console->isShown()) || (m_screenOverlay && m_screenOverlay->isAnimating(m_clock))
           || (m_loadingScreen && m_loadingScreen->isShown());
}

void RendererWeb::drawLoadingScreen() const
{
    if (m_loadingScreen) {
        m_loadingScreen->draw(rhi::RenderTarget(rhi::ScreenRenderTarget{}), false);
    }
}

// The previous thumbnail renderer is always torn down first, so null switches thumbnails off and a
// repeated call starts again with the new views.
void RendererWeb::setViewDataManager(world::ViewDataManager* views)
{
    if (m_viewRenderer) {
        m_viewRenderer->uninitialize();
        m_viewRenderer.reset();
    }
    // The edited scene wins over the drawn one. Without it the cast gives null over the web scene
    // side, and no thumbnail renderer is made.
    auto* desktop = m_editedScene ? m_editedScene : dynamic_cast<SceneRenderingManager*>(&m_sceneRenderingManager);
    if (views && desktop != nullptr) {
        m_viewRenderer = std::make_unique<ViewRenderer>(m_executor, m_errorState, *desktop, *views, m_registry,
                                                        m_brdfTable->getBrdfLookupTexture(), m_allocator);
        m_viewRenderer->setSky(*m_cubemaps, m_atmosphere, *m_skyBoxDrawer);
        m_viewRenderer->initialize(m_registry.r_viewThumbResolution.value);
    }
}

void RendererWeb::setAuxRenderablesManager(auxrenderables::AuxRenderablesManager* renderables)
{
    m_auxRenderables = renderables;
    // The assignment destroys the previous drawer while the views still hold its plain pointer, so
    // the loop below has to follow before anything is drawn.
    m_auxDrawer = auxrenderables::AuxRenderablesDrawer::makeForRenderer(renderables, m_allocator, m_executor,
                                                                        m_registry, m_highlightProvider);
    for (const std::unique_ptr<RenderInstanceWeb>& instance : m_instances) {
        instance->setAuxRenderablesDrawer(m_auxDrawer.get());
    }
}

// Reaches both users of the provider: the auxiliary renderables and each view's highlight. If the
// renderables are set later, setAuxRenderablesManager passes the stored provider on, so the two
// calls may come in either order.
void RendererWeb::setSelectionHighlightProvider(std::shared_ptr<selection::SelectionHighlight::IDataProvider> provider)
{
    m_highlightProvider = std::move(provider);
    if (m_auxRenderables) {
        m_auxRenderables->setAuxRenderableHighlightProvider(m_highlightProvider);
    }
    for (const std::unique_ptr<RenderInstanceWeb>& instance : m_instances) {
        instance->getSelectionHighlight().setDataProvider(m_highlightProvider);
    }
}

// The views need no update here, because startPipeline gives them the current m_autoFocus pointer
// again before each frame they render.
void RendererWeb::setPhysics(physics::IPhysics* physics)
{
    m_autoFocus = physics ? std::make_unique<world::AutoFocus>(*physics) : nullptr;
}

void RendererWeb::prepareFrame(const ::vistrel::control::CameraControl& camera, bool windowFocused,
                               glm::uvec2 scaledWindowSize)
{
    if (m_loadingScreen) {
        const SceneTextureManagementBase* textures = m_textures->getSceneTextureManagement();
        m_loadingScreen->updateVisibility(textures != nullptr && textures->isLoadingTextures());
    }
    // While resting, the executor's frame is started with a window size of 0x0 instead of the real
    // one.
    m_executor.startFrame(m_resting ? glm::uvec2(0) : scaledWindowSize);
    m_executor.resetRendererState();
    // A new blur finds its focus at once.
    if (m_autoFocus && (camera.getChangedFields() & CameraParams::DOF_AMOUNT) != 0) {
        m_autoFocus->requestInstantUpdate();
    }
    assignLocalShadowMaps(camera, windowFocused);
}

// Measures its own time step. The time stamp moves on even without an auto focus, so one created
// later does not begin with a step covering all the time before it. Skipped frames do not come
// here; the next step spans them.
void RendererWeb::updateAutoFocus()
{
    const auto now = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(now - m_lastFocusUpdate).count();
    m_lastFocusUpdate = now;
    if (m_autoFocus && !m_instances.empty()) {
        updateFrameAutoFocus(*m_autoFocus, getMainCamera(), m_renderingMode, m_registry, seconds);
    }
}

void RendererWeb::updateAuxRenderables(bool skipping)
{
    if (!m_auxRenderables || m_instances.empty()) {
        return;
    }
    // While a converged view rests, the window shows an earlier image: only what the
    // renderables' owners fade by the viewer's distance is still looked at.
    if (m_resting && skipping) {
        // The full update is left out, since no new image will be drawn for it. Resting alone is
        // not enough: a frame that is rendered takes the path below.
        m_auxRenderables->preUpdateResting(getMainCamera(), m_executor.getFrameIndex());
        return;
    }
    const bool captureActive = m_captureSink != nullptr && m_captureSink->isCaptureActive();
    m_auxRenderables->updateFrame(getMainCamera(), m_executor.getFrameIndex(), captureActive);
}

void RendererWeb::assignLocalShadowMaps(const ::vistrel::control::CameraControl& camera, bool windowFocused)
{
    // Reads and clears the flag in one atomic step, so each request is used once and one arriving
    // meanwhile waits for the next frame. This stands before the early return because exposure and
    // focus must jump at a capture's start even when there are no shadowed lights.
    const bool captureStarted = m_captureStarted.exchange(false);
    if (captureStarted) {
        m_exposureControl.requestInstantAdjustment();
        if (m_autoFocus) {
            m_autoFocus->requestInstantUpdate();
        }
    }
    world::LightManagerBase* lights = shadowedLights();
    if (!lights || !m_localShadows || m_instances.empty()) {
        return;
    }
    // The shadow maps of the local lights show the scene as it was.
    auto* scene = dynamic_cast<SceneRenderingManager*>(&m_sceneRenderingManager);
    // Invalidation precedes the assignment below, so that the assignment already sees the maps as
    // stale in the frame in which the geometry changed.
    if ((scene && scene->didSceneGeometryChangeThisFrame())
        || (m_webScene && m_webScene->didSceneGeometryChangeThisFrame())) {
        lights->invalidateShadowMaps();
    }
    // The rl:: qualifier is needed: inside the class the bare name finds the member function,
    // which hides the free one. m_shadowFrame counts only the frames that get this far, not those
    // that returned early.
    rl::assignLocalShadowMaps(LocalShadowFrame{m_registry, m_renderingMode, m_sceneRenderingManager, m_captureSink},
                              *lights, *m_localShadows, m_shadowFrame++, getMainCamera(), camera, windowFocused,
                              captureStarted);
}

// Desktop lights take precedence. The web scene's manager is returned only while m_lights still
// points to it; after setLightManager with null or another manager the result is null, and no
// local shadow maps are assigned or drawn. The scene is asked again because m_lights is const and
// the maps must be modified.
world::LightManagerBase* RendererWeb::shadowedLights() const noexcept
{
    if (m_desktopLights) {
        return m_desktopLights;
    }
    if (m_webScene && m_lights == &m_webScene->getLightManagerConst()) {
        return &m_webScene->getLightManager();
    }
    return nullptr;
}

// Updates the sky first, then the sun's global shadow map, and finally hands both to the views,
// which must have them before the views pass draws.
void RendererWeb::updateSunAndSky(IWatchdog* watchdog)
{
    const FrameSky frame = updateFrameSky(m_registry, m_timeOfDay, m_renderingMode, m_atmosphere, *m_cubemaps,
                                          *m_skyBoxDrawer, *m_sunShadows, watchdog);
    const bool sunUp = frame.isSunUp();
    if (sunUp && m_sceneBounds.isValid() && !m_instances.empty()) {
        // The last argument is true until a first map has been drawn. A return of false leaves the
        // flag as it was, so a map drawn earlier stays in use.
        if (m_sunShadows->updateGlobalShadowMap(getMainCamera().getPosition(), m_sceneBounds, false,
                                                m_renderingMode.getFrameAccumulationState(), false,
                                                !m_sunShadowMapDrawn)) {
            m_sunShadowMapDrawn = true;
        }
    }
    // With the sun down, or before the first map exists, the views get null for both the map and
    // the shadow object, and no stale shadow is applied.
    const bool sunShadows = sunUp && m_sunShadowMapDrawn;
    for (const std::unique_ptr<RenderInstanceWeb>& instance : m_instances) {
        instance->setBackground(frame.background);
        instance->setSun(frame.sunDirection, frame.sunColor,
                         sunShadows ? &m_sunShadows->getGlobalShadowMapConst() : nullptr);
        instance->setSunShadows(sunShadows ? m_sunShadows.get() : nullptr);
        instance->setLightManager(m_lights);
        instance->setDesktopLightManager(m_desktopLights);
    }
}

// Works in two stages: the first updates the scene's inputs and renders the views, the second
// meters exposure, makes the final images and delivers captures. A skipped frame leaves out focus
// and views but still runs the second stage, unless the renderer is also resting.
RendererWeb::EyeResults RendererWeb::startPipeline(const ::vistrel::control::CameraControl& camera, IWatchdog* watchdog)
{
    const bool skipping = m_renderingMode.isSkipRenderPipelineFrame();
    // Both target managers are told the same mode, so the exposure's targets stay in step with the
    // view's.
    m_targetManager->notifyFrameStart(skipping ? rhi::RenderTargetManager::FrameMode::Skipped
                                               : rhi::RenderTargetManager::FrameMode::Rendered);
    m_exposureTargets->notifyFrameStart(skipping ? rhi::RenderTargetManager::FrameMode::Skipped
                                                 : rhi::RenderTargetManager::FrameMode::Rendered);
    for (size_t i = 0; i < m_instances.size(); ++i) {
        // The cameras are set before any pass runs, because the sun, the auxiliary renderables and
        // the focus all read the main view's camera.
        m_instances[i]->setCamera(camera.getCurrentEyeCamera(::vistrel::control::EyeIndex(int(i))), watchdog, 1.0f,
                                  1.0f);
    }
    // The frame's steps, in the order of its pass list (frame/FramePasses.inc); thumbnails as in
    // the desktop frame, on resting frames too.
    FramePassWalk walk(m_executor, FrameDriver::WebFrame);
    // May be null. The first pass dereferences it inside its function, so that pass's condition
    // has to include the null test.
    const world::LightManagerBase* lights = shadowedLights();
    walk.run({
        {FramePass::WebLocalShadowMaps, lights != nullptr && m_localShadows != nullptr,
         [&] { renderLocalShadowMaps(m_renderingMode, *lights, *m_localShadows); }},
        {FramePass::WebMiniMap, m_miniMap != nullptr, [&] { m_miniMap->update(m_clock); }},
        {FramePass::WebThumbnails, m_viewRenderer != nullptr, [&] { m_viewRenderer->update(); }},
        {FramePass::WebSunAndSky, true, [&] { updateSunAndSky(watchdog); }},
        // The auxiliary renderables turn to the main view's camera and are uploaded for its image.
        {FramePass::WebAuxRenderablesUpdate, true, [&] { updateAuxRenderables(skipping); }},
        {FramePass::WebAutoFocus, !skipping, [&] { updateAutoFocus(); }},
        {FramePass::WebViews, !skipping,
         [&] {
             for (const std::unique_ptr<RenderInstanceWeb>& instance : m_instances) {
                 // Handed over anew each time, as setPhysics may have replaced or removed the
                 // object since the last rendered frame.
                 instance->setAutoFocus(m_autoFocus.get());
                 instance->startPipeline();
             }
         }},
    });
    EyeResults results;
    // Empty results make renderOnScreen return without drawing, and leave out the capture delivery
    // as well.
    if (m_instances.empty() || (m_resting && skipping)) {
        return results;
    }
    // The exposure follows the scene even in a frame that skipped the view, from its last targets.
    world::ExposureCaptureState capture;
    if (m_captureSink != nullptr && m_captureSink->isCaptureActive()) {
        capture.process = m_captureSink->keepsExposure() ? 4 : 2;
    }
    RenderInstanceWeb& main = *m_instances[0];
    // Stays empty if the clock has no such function or no last frame. The exposure then assumes
    // 1/60 s, about 16.7 ms, while the view receives the empty value itself.
    const std::optional<double> lastFrame = m_clock.lastFrameDuration ? m_clock.lastFrameDuration() : std::nullopt;
    const bool capturing = m_captureSink != nullptr && m_captureSink->isCaptureActive();
    // The second run on the same walk, so its passes continue the order of the first. Exposure
    // needs both the scene colour and the depth, and is passed over while either is missing. It
    // comes before the final images, which use its result.
    walk.run({
        {FramePass::WebExposure, main.getSceneTargetCurrent() && main.getLastDepth(),
         [&] {
             m_autoExposure->calcExposure(m_exposureControl.getCurrentUpdateMode(capture), main.getSceneTargetCurrent(),
                                          main.getLastDepth(), m_renderingMode.currentFrameSampleIndex(),
                                          m_cubemaps->getSkybox(), main.getCurrentCamera(),
                                          lastFrame.value_or(DefaultFrameSeconds));
         }},
        {FramePass::WebFinalImages, true,
         [&] {
             if (m_screenOverlay) {
                 m_screenOverlay->setCapture(m_captureSink);
             }
             for (size_t i = 0; i < m_instances.size(); ++i) {
                 m_instances[i]->setCapturing(capturing);
                 results.targets[i] = m_instances[i]->renderAndReturnLdrResult(lastFrame);
                 // After a skipped frame the last camera stays that of the last image really
                 // rendered.
                 if (!skipping) {
                     m_instances[i]->setCurrentCameraAsLastCamera();
                 }
                 // The custom overlay goes into the view's image, so that captures show it too.
                 if (m_screenOverlay && results.targets[i].isValid()) {
                     m_screenOverlay->drawPreCapture(results.targets[i],
                                                     glm::ivec2(m_instances[i]->getCurrentCamera().getResolution()),
                                                     m_autoExposure->getCurrentExposureTexture());
                 }
             }
         }},
        {FramePass::WebCaptureFrame, true, [&] { deliverCaptureFrame(results, skipping); }},
    });
    return results;
}

// Asks the sink whether this frame completes a captured one and otherwise does nothing. It must
// run after the final images pass, which fills the results it reads.
void RendererWeb::deliverCaptureFrame(const EyeResults& results, bool skipping)
{
    if (m_captureSink == nullptr || !m_captureSink->isCaptureFrameComplete(skipping)) {
        return;
    }
    for (size_t i = 0; i < m_instances.size(); ++i) {
        capture::CaptureTextures textures;
        // Colour is passed on only if the final image is a texture, and the HDR colour only if the
        // view has a scene target; either may be left unset.
        if (results.targets[i].isTexture()) {
            textures.color = results.targets[i].getTexture();
        }
        if (const std::shared_ptr<rhi::Texture2D> scene = m_instances[i]->getSceneTargetCurrent()) {
            textures.hdrColor = scene;
        }
        m_captureSink->onCaptureFrameFinished(textures, i, m_executor);
    }
}

rhi::DrawCall RendererWeb::makeOnScreenDrawCall(const EyeResults& results, const rhi::RenderTarget& target) const
{
    return makeFrameOnScreenDrawCall(m_executor, results[EyeSelection::LEFT], nullptr, target, m_windowSize);
}

void RendererWeb::renderOnScreen(EyeResults& results)
{
    // Invalid when startPipeline returned early, for instance at rest; the window is then not
    // drawn to.
    if (!results[EyeSelection::LEFT].isValid()) {
        return;
    }
    FramePassWalk walk(m_executor, FrameDriver::WebFrame);
    walk.run(FramePass::WebOnScreen, true, [&] {
        const rhi::RenderTarget screen(rhi::ScreenRenderTarget{});
        m_executor.executeDrawCall(makeOnScreenDrawCall(results, screen));
        if (m_screenOverlay && !m_instances.empty()) {
            m_screenOverlay->setCapture(m_captureSink);
            m_screenOverlay->setHeadsetFound(false);
            // Drawn straight to the window after the capture was delivered, so these pictures do
            // not appear in captured images, unlike those of drawPreCapture.
            m_screenOverlay->drawPostCapture(screen, m_timeOfDay, m_clock, *m_font, getMainCamera().getResolution(),
                                             m_autoExposure->getCurrentExposureTexture());
        }
    });
}

void RendererWeb::drawConsole()
{
    if (m_console) {
        // Seconds since construction, from the steady clock, so a change of the system time cannot
        // make it jump.
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
        m_console->draw(rhi::RenderTarget(rhi::ScreenRenderTarget{}), elapsed);
    }
}

} // namespace vistrel::renderer::rl
