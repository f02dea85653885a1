/*
 * Drives the frame of a renderer that keeps its views as a list of render instances: index 0
 * supplies the main camera, and a second entry exists while stereo is on. prepareFrame opens the
 * frame on the executor and decides what interrupts it, startPipeline walks the passes in order
 * and returns the eyes' final images, and renderOnScreen puts these and the overlays on the
 * window. What the views share (sky, shadow maps, ray tracing structures, grass) lives here and is
 * handed to the instances, so a replaced object has to reach the existing instances as well as
 * those makeRenderInstance builds later. initializeSpec creates the first view, and onShutdown
 * removes the views before the sun's shadow maps.
 */
#include "rl/renderer/Renderer.h"

#include "rl/frame/FramePassWalk.h"
#include "rl/renderer/FrameAutoFocus.h"
#include "rl/shadows/LocalShadowFrame.h"
#include "rl/renderer/FrameSky.h"
#include "rl/renderer/OnScreenDraw.h"

#include "rl/auxrenderables/AuxRenderablesDrawer.h"
#include "rl/auxrenderables/AuxRenderablesManager.h"
#include "rl/bvh/AccelerationStructureUpdaterBase.h"
#include "rl/bvh/BvhDebugDraw.h"
#include "rl/frame/LayeredAccumulator.h"
#include "rl/gi/hwrt/GIPathSpaceFiltering.h"
#include "rl/scene/SceneRenderingManager.h"
#include "rl/shadows/SunlightFromGlobalShadowMap.h"
#include "rl/sky/AtmosphereConstants.h"
#include "rl/sky/SkyScreenRenderer.h"
#include "rl/sky/SunTransmittance.h"

#include "control/automatic/SubsampleAutomatic.h"
#include "control/environment/HorizonPlate.h"
#include "physics/IPhysics.h"
#include "textures/scene/SceneTextureManagementBase.h"
#include "vulkan/device/VulkanInitializer.h"
#include "world/textures/TextureDataManager.h"
#include "textures/cubemaps/CubemapManager.h"
#include "world/lights/LightManager.h"
#include "world/time/TimeOfDay.h"

#include "rhi/Cubemap.h"
#include "rhi/DrawCall.h"
#include "rhi/GPUJobRunner.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"

#include <chrono>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

namespace vistrel::renderer::rl {

namespace {

// The sun's colour above the air (the relative intensities of the time of day's three channels).
const Color SunColourAboveTheAir(static_cast<float>(sky::atmosphere::SunColourAboveTheAir[0]),
                                 static_cast<float>(sky::atmosphere::SunColourAboveTheAir[1]),
                                 static_cast<float>(sky::atmosphere::SunColourAboveTheAir[2]));
// Light values of the renderer are physical ones (lux, cd/m2) divided by this unit.
constexpr float IntensityUnit = 30.6f;

} // namespace

Renderer::Renderer(const CVarRegistry& registry, rhi::RendererErrorState& errorState, FilesystemBase& filesystem,
                   RenderingMode& renderingMode, ISceneRenderingManager& sceneRenderingManager,
                   world::TimeOfDay& timeOfDay, const Aabb& sceneBounds,
                   std::shared_ptr<rhi::GPUResourceAllocator> allocator, rhi::RenderExecutor& executor,
                   NdcConverter ndcConverter)
    : RendererBase(registry, errorState, filesystem, renderingMode, std::move(allocator), executor, ndcConverter)
    , m_sceneRenderingManager(sceneRenderingManager)
    , m_timeOfDay(timeOfDay)
    , m_sceneBounds(sceneBounds)
    , m_brdfTable(std::make_unique<BrdfLookupTable>(executor, m_allocator, BrdfLookupTable::LutQuality::DESKTOP))
    , m_atmosphere(executor, m_targetManager, m_allocator, &registry)
    , m_cubemaps(std::make_unique<CubemapManager>(registry, filesystem, executor, m_allocator))
    , m_sunShadows(executor, sceneRenderingManager, registry, m_allocator)
    , m_localShadows(sceneRenderingManager, registry, executor)
    , m_stereoRecycler(executor, registry)
    , m_stereoMode(registry.r_stereoMode.value)
    , m_sectionPlane(registry.r_sectionPlane.value)
{
    // The wind carries the clouds; the horizon plate's and the cirrus' images come through the scene's
    // textures.
    if (auto* scene = dynamic_cast<SceneRenderingManager*>(&sceneRenderingManager)) {
        m_atmosphere.setWind(&scene->getWindProperties());
        m_atmosphere.setHorizonPlate(std::make_unique<world::HorizonPlate>(registry, scene->getTextureDataManager()));
        m_atmosphere.loadCirrusTexture(scene->getTextureDataManager());
    }
    // The drawer's clock copies m_start instead of capturing this, and returns the seconds since
    // then. The drawer also takes the cubemaps and the atmosphere, so both have to exist by now
    // and outlive it.
    m_skyBoxDrawer = std::make_unique<SkyBoxDrawer>(
        executor, timeOfDay, registry, renderingMode,
        [start = m_start] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); },
        *m_cubemaps, m_atmosphere);
    // These parts need the concrete scene manager. With another implementation of the interface
    // the cast gives null and they stay unset, which is why later code tests m_grass, m_miniMap
    // and m_lightViewLegend before use, and why an instance can be given a null grass renderer.
    if (auto* scene = dynamic_cast<SceneRenderingManager*>(&sceneRenderingManager)) {
        m_grass = std::make_unique<GrassRenderer>(m_allocator, executor, *scene, registry, filesystem, m_targetManager);
        m_lightViewLegend = std::make_unique<lighting::LightViewLegend>(registry, scene->getTextureDataManager(),
                                                                        executor, m_ndcConverter);
        // The views' ray-traced sunlight, used while ray-traced sun shadows are on.
        m_raytracedSunlight =
            std::make_unique<vulkan::VulkanRaytracingSunlight>(registry, m_targetManager, *scene, executor);
        m_raytracedSunlight->initialize(&m_timeOfDay);
        // The mini map follows the main camera until the render window gives it the viewer.
        m_miniMap = std::make_unique<overlay::MiniMap>(
            executor, errorState, registry, *scene,
            overlay::MiniMapBase::Viewer{
                [this] { return m_renderInstances.empty() ? glm::vec3(0.0f) : getMainCamera().getPosition(); }, {}},
            m_allocator);
    }
    // Budgets in milliseconds, taken in whole microseconds.
    m_jobRunner = std::make_unique<rhi::GPUJobRunner>(
        rhi::IJobScheduler::Microseconds(static_cast<int64_t>(registry.r_jobsCPUTimeBudget.value * 1000.0f)),
        rhi::IJobScheduler::Microseconds(static_cast<int64_t>(registry.r_jobsGPUTimeBudget.value * 1000.0f)), executor);
    registry.r_stereoMode.valueChangedSignal.create_connection(
        [this](int, int value) {
            // The member is set first because updateStereoRenderInstances reads m_stereoMode, not
            // the variable.
            m_stereoMode = value;
            updateStereoRenderInstances();
        },
        obtainSlot());
    // The host sets its active section plane as r_sectionPlane (the zero vector when it shows none).
    registry.r_sectionPlane.valueChangedSignal.create_connection(
        [this](const glm::vec4&, const glm::vec4& plane) {
            // Kept as well as passed on, so that a view made later, such as the second eye, starts
            // with the plane now in force.
            m_sectionPlane = SectionPlaneState(plane);
            for (const std::unique_ptr<RenderInstance>& instance : m_renderInstances) {
                instance->setSectionPlane(m_sectionPlane.getPlaneIfEnabled());
            }
        },
        obtainSlot());
    registry.vr_captureMode.valueChangedSignal.create_connection(
        [this, &errorState](int, int value) {
            // Going from 2 to 3 keeps the existing virtual camera with its state, dropping to 1
            // destroys it, and moving between 0 and 1 changes nothing.
            if (value >= 2 && !m_virtualCamera) {
                const auto start = m_start;
                m_virtualCamera = std::make_unique<VirtualCameraRenderer>(
                    m_allocator, m_executor, errorState, m_sceneRenderingManager,
                    [start] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); },
                    m_registry);
            } else if (value < 2) {
                m_virtualCamera.reset();
            }
        },
        obtainSlot());
    registry.crash_context_loss.getTriggeredSignal().create_connection(
        [this](const CVarBase&) { triggerContextLoss(); }, obtainSlot());
    registry.crash_device_loss.getTriggeredSignal().create_connection([this](const CVarBase&) { triggerDeviceLoss(); },
                                                                      obtainSlot());
    // The scene pointer is null here when the manager is not the concrete type.
    m_footprint = std::make_unique<site::FootprintImageRenderer>(
        executor, m_targetManager, m_allocator, registry, dynamic_cast<SceneRenderingManager*>(&sceneRenderingManager),
        &filesystem);
    initializeOverlays();
}

// Teardown runs from users to used. The updaters stop first, the mini map goes before the list its
// camera callback reads, and the view renderer and the instances go before the ray-traced
// sunlight, sky box drawer and grass they were given. Most of this is a no-op after onShutdown,
// since resetting an empty pointer or clearing an empty list does nothing.
Renderer::~Renderer()
{
    stopGiBVHUpdater();
    stopShadowBVHUpdater();
    m_miniMap.reset();
    m_footprint.reset();
    m_jobRunner.reset();
    m_viewRenderer.reset();
    m_virtualCamera.reset();
    m_renderInstances.clear();
    m_raytracedSunlight.reset();
    m_skyBoxDrawer.reset();
    m_grass.reset();
}

// Null while there is no virtual camera, so the caller has to test the result.
std::shared_ptr<rhi::Texture2D> Renderer::getVirtualViewFinderTexture() const
{
    return m_virtualCamera ? m_virtualCamera->getResultTexture() : nullptr;
}

// The new drawer gets the highlight provider known so far; a provider that arrives later reaches
// the manager through setSelectionHighlightProvider, so the two setters work in either order. The
// instances hold a plain pointer to the drawer, so nothing may be drawn between its replacement
// and the end of the loop.
void Renderer::setAuxRenderablesManager(auxrenderables::AuxRenderablesManager* renderables)
{
    m_auxRenderables = renderables;
    m_auxDrawer = auxrenderables::AuxRenderablesDrawer::makeForRenderer(renderables, m_allocator, m_executor,
                                                                        m_registry, m_highlightProvider);
    for (const std::unique_ptr<RenderInstance>& instance : m_renderInstances) {
        instance->setAuxRenderablesDrawer(m_auxDrawer.get());
    }
}

void Renderer::setDebugOverlay(RenderInstance::DebugOverlay overlay)
{
    // Stored so that makeRenderInstance can give it to later views; the loop then passes the
    // member, because the parameter has been moved from.
    m_debugOverlay = std::move(overlay);
    for (const std::unique_ptr<RenderInstance>& instance : m_renderInstances) {
        instance->setDebugOverlay(m_debugOverlay);
    }
}

void Renderer::setSelectionHighlightProvider(std::shared_ptr<selection::SelectionHighlight::IDataProvider> provider)
{
    // The renderables' manager may not be set yet, in which case setAuxRenderablesManager picks
    // the provider up from this member.
    m_highlightProvider = std::move(provider);
    if (m_auxRenderables) {
        m_auxRenderables->setAuxRenderableHighlightProvider(m_highlightProvider);
    }
    for (const std::unique_ptr<RenderInstance>& instance : m_renderInstances) {
        instance->getSelectionHighlight().setDataProvider(m_highlightProvider);
    }
}

// Returns a view that is wired up but not initialized: the caller still has to call initialize
// with a resolution. Any new setter that pushes state to the existing instances needs its
// counterpart here, or a second eye switched on later would lack that state.
std::unique_ptr<RenderInstance> Renderer::makeRenderInstance()
{
    auto instance = std::make_unique<RenderInstance>(m_executor, m_targetManager, m_sceneRenderingManager, m_allocator,
                                                     m_registry, m_renderingMode, m_brdfTable->getBrdfLookupTexture());
    instance->setScreenSky(std::make_unique<SkyScreenRenderer>(m_executor, m_targetManager, m_atmosphere, *m_cubemaps,
                                                               m_registry, m_renderingMode, m_timeOfDay));
    instance->setStereoRecycler(&m_stereoRecycler);
    instance->setGrassRenderer(m_grass.get());
    instance->setRaytracedSunlight(m_raytracedSunlight.get());
    instance->getSelectionHighlight().setDataProvider(m_highlightProvider);
    instance->setAuxRenderablesDrawer(m_auxDrawer.get());
    instance->setDebugOverlay(m_debugOverlay);
    // A shadow structure whose last build ran out of memory is withheld from the new view. The GI
    // updater below is passed as it is, null included.
    if (m_shadowBVHUpdater && !m_shadowBVHUpdater->isLastBuildOutOfMemory()) {
        instance->setShadowBVHUpdater(m_shadowBVHUpdater);
    }
    instance->setGiBVHUpdater(m_giBVHUpdater);
    instance->setDDGI(m_ddgi.get());
    instance->setSectionPlane(m_sectionPlane.getPlaneIfEnabled());
    instance->setScreenText(m_screenText);
    return instance;
}

// Works out one mode and gives it to all views, so both eyes adapt alike. Without an active
// capture the default capture state is used. Normal frames get here through runRenderInstances;
// startPipeline calls it directly for a skipped frame of a capture, where that method does not
// run.
void Renderer::setExposureUpdateModes()
{
    world::ExposureCaptureState capture;
    if (m_captureSink != nullptr && m_captureSink->isCaptureActive()) {
        capture.process = m_captureSink->keepsExposure() ? 4 : 2;
    }
    const world::ExposureUpdateMode exposure = m_exposureControl.getCurrentUpdateMode(capture);
    for (const std::unique_ptr<RenderInstance>& instance : m_renderInstances) {
        instance->setExposureUpdateMode(exposure);
    }
}

void Renderer::runRenderInstances()
{
    setExposureUpdateModes();
    for (const std::unique_ptr<RenderInstance>& instance : m_renderInstances) {
        // Handed over anew each time the views run, so setPhysics can replace the auto focus
        // without touching the instances.
        instance->setAutoFocus(m_autoFocus.get());
        instance->setAnimationTime(m_animationClock ? m_animationClock() : 0.0);
    }
    // Recycling between the eyes needs exactly two views; with any other number they simply run in
    // list order.
    m_stereoRecycler.setActive(m_renderInstances.size() == 2);
    if (m_renderInstances.size() != 2) {
        for (const std::unique_ptr<RenderInstance>& instance : m_renderInstances) {
            instance->startPipeline();
        }
        return;
    }
    // The dominant eye runs first and the other second, with the recycler told before each run
    // whose turn it is. If RIGHT dominates, the instance at size_t(RIGHT) runs with true, then the
    // one at size_t(LEFT) with false. Moving both setDominance calls ahead of the runs would leave
    // the first eye running under the second one's setting.
    const EyeSelection dominant = getEyeDominance(m_renderingMode);
    const EyeSelection other = dominant == EyeSelection::LEFT ? EyeSelection::RIGHT : EyeSelection::LEFT;
    m_stereoRecycler.setDominance(true, dominant, m_renderingMode);
    m_renderInstances[size_t(dominant)]->startPipeline();
    m_stereoRecycler.setDominance(false, other, m_renderingMode);
    m_renderInstances[size_t(other)]->startPipeline();
}

// The first view must be in the list before updateStereoRenderInstances, which adds the second
// only when it finds exactly one. The grass and the sun's shadow map resolution are set up before
// any view exists.
void Renderer::initializeSpec(RenderWindowParams params)
{
    if (m_grass) {
        m_grass->initialize();
    }
    m_sunShadows.setShadowmapResolution(m_renderingMode.getQualityState());
    m_renderInstances.push_back(makeRenderInstance());
    const glm::ivec2 resolution = m_registry.r_renderingResolution.value;
    // Clamped per axis while still signed: (0, -5) becomes (1, 1), whereas a negative value
    // converted to unsigned first would turn into a huge size.
    m_renderInstances[0]->initialize(glm::uvec2(glm::max(resolution, glm::ivec2(1))));
    updateStereoRenderInstances();
    setupGiBVHUpdater();
    setupShadowBVHUpdater();
    // A redraw asked for, or a new depth bias, makes every local shadow map stale.
    for (const CVarBase* variable : shadowMapInvalidatingVariables(m_registry)) {
        variable->getTriggeredSignal().create_connection(
            [this](const CVarBase&) {
                // Tested when the signal fires, not when it is connected, since the light manager
                // can be absent at either moment.
                if (m_lights) {
                    m_lights->invalidateShadowMaps();
                }
            },
            obtainSlot());
    }
    setWindowSize(params.windowSize);
    m_font->initialize(static_cast<uint32_t>(m_registry.r_defaultFontSize.value),
                       m_filesystem.getFullPath(FileType::Font, "default"));
    if (m_screenOverlay) {
        m_screenOverlay->initialize();
    }
    if (m_miniMap) {
        m_miniMap->initialize();
    }
}

// Acts only where mode and number of views disagree, so it can be called repeatedly. Mode 1 with
// one view adds the second, mode 0 with two removes it, and a change from mode 1 to 2 leaves the
// pair alone. With an empty list, before initializeSpec or after onShutdown, it does nothing.
void Renderer::updateStereoRenderInstances()
{
    if (m_stereoMode != 0 && m_renderInstances.size() == 1 && m_brdfTable) {
        m_renderInstances.push_back(makeRenderInstance());
        // The second eye starts at the first one's resolution; startPipeline then sets each eye's
        // own camera and upscale factor every frame.
        m_renderInstances[1]->initialize(m_renderInstances[0]->getResolution());
    } else if (m_stereoMode == 0 && m_renderInstances.size() == 2) {
        m_renderInstances.pop_back();
        // What the recycler holds belongs to the pair that has just been broken up, and must not
        // be reused when stereo comes back.
        m_stereoRecycler.invalidateBuffers();
    }
}

RenderInstance& Renderer::getRenderInstance(size_t index) const
{
    // getMainCamera goes through this check, so without views it throws instead of reading past
    // the list. Callers that can run without views test m_renderInstances.empty() first.
    if (index >= m_renderInstances.size()) {
        throw std::out_of_range("Render instance " + std::to_string(index) + " requested of "
                                + std::to_string(m_renderInstances.size()));
    }
    return *m_renderInstances[index];
}

const world::Camera& Renderer::getMainCamera() const
{
    return getRenderInstance(0).getCurrentCamera();
}

rhi::GpuMode Renderer::getUsedGpu() const
{
    return m_errorState.getGpuMode();
}

// The updaters are stopped and then taken away from the views, so that no view keeps a stopped one
// while the remaining work is carried out.
void Renderer::onShutdown()
{
    stopGiBVHUpdater();
    stopShadowBVHUpdater();
    updateRenderInstanceShadowBVHUpdater(nullptr);
    for (const std::unique_ptr<RenderInstance>& instance : m_renderInstances) {
        instance->setGiBVHUpdater(nullptr);
    }
    // Commands still queued can refer to resources of the views, so they are executed while the
    // views exist.
    m_executor.executePendingDrawCommands();
    // The views go first, the last eye before the first.
    while (!m_renderInstances.empty()) {
        m_renderInstances.pop_back();
    }
    m_sunShadows.uninitialize();
    // Once cleared, updateSunAndSky asks for a forced first draw again and gives the views no sun
    // shadows until that has happened.
    m_sunShadowMapDrawn = false;
    if (m_viewRenderer) {
        m_viewRenderer->uninitialize();
    }
}

// Reads the red channel alone and returns a scalar in the renderer's unit: an intensity of 306
// gives 306 / 30.6 = 10.
float Renderer::SunIlluminance(const CVarRegistry& registry)
{
    return world::TimeOfDay::GetSunIntensity(registry).r / IntensityUnit;
}

Color Renderer::SunColorFor(const glm::vec3& sunDirection)
{
    const float length = glm::length(sunDirection);
    // Written as a negated comparison so that a NaN length is caught too; length <= 0.0f would be
    // false for NaN and let it through. A zero vector has no direction and gives black.
    if (!(length > 0.0f)) {
        return Color(0.0f);
    }
    // The light that crosses the atmosphere of the sky: warmer and weaker towards the horizon, none
    // once the sun has set.
    const glm::vec3 air = sky::sunTransmittance(sunDirection);
    // Multiplied channel by channel: where the air lets half the blue through and all the red,
    // blue is halved and red is kept.
    return Color(SunColourAboveTheAir.r * air.r, SunColourAboveTheAir.g * air.g, SunColourAboveTheAir.b * air.b);
}

// The sky is updated first because its result holds the sun direction, colour and illuminance the
// rest depends on. The global shadow map follows, and then the outcome is published twice: to
// m_probeFrame for the probe grid and to the views. Both therefore have to run after this in the
// frame.
void Renderer::updateSunAndSky(IWatchdog* watchdog)
{
    const FrameSky frame = updateFrameSky(m_registry, m_timeOfDay, m_renderingMode, m_atmosphere, *m_cubemaps,
                                          *m_skyBoxDrawer, m_sunShadows, watchdog);
    const CompositeBackground& background = frame.background;
    const glm::vec3& sun = frame.sunDirection;
    const Color& sunColor = frame.sunColor;
    const float sunIlluminance = frame.sunIlluminance;
    const bool sunUp = frame.isSunUp();
    // Without a view getMainCamera would throw, and a sun below the horizon casts nothing to draw.
    // In these cases an earlier map stays as it is.
    if (sunUp && m_sceneBounds.isValid() && !m_renderInstances.empty()) {
        // The last argument is true until a first update has succeeded. Later calls may return
        // false without harm, because the flag stays set and the earlier map remains in use.
        if (m_sunShadows.updateGlobalShadowMap(getMainCamera().getPosition(), m_sceneBounds, false,
                                               m_renderingMode.getFrameAccumulationState(), false,
                                               !m_sunShadowMapDrawn)) {
            m_sunShadowMapDrawn = true;
            m_globalShadowMapChanged = true;
        }
    }
    AtmosphereRenderer::Parameters sky;
    sky.sunDirection = sun;
    sky.sunIntensity = sunIlluminance;
    sky.groundAlbedo = m_atmosphere.getLandAlbedo();
    // Sun up is not enough: until a map has been drawn the views and the probes get null, not a
    // map without content.
    const bool sunShadows = sunUp && m_sunShadowMapDrawn;
    m_probeFrame.sunDirection = sun;
    m_probeFrame.sunColor = sunUp ? glm::vec3(sunColor.r, sunColor.g, sunColor.b) : glm::vec3(0.0f);
    // Null when the shading sky box is not a Cubemap.
    m_probeFrame.skybox = std::dynamic_pointer_cast<rhi::Cubemap>(background.skyboxShading);
    // m_probeFrame lives on between frames, so the map is cleared before it is perhaps set again.
    // The matrix and the normal offset are not cleared and keep old values, so they mean something
    // only while the map is not null.
    m_probeFrame.sunShadowMap = nullptr;
    if (sunShadows) {
        const ShadowGeneratorDirectional& global = m_sunShadows.getGlobalShadowMapConst();
        m_probeFrame.sunShadowMap = global.getShadowMap();
        m_probeFrame.sunShadowMatrix = global.getShadowMatrix();
        m_probeFrame.sunShadowNormalOffset = shadow::SunlightNormalOffset(global);
    }
    for (const std::unique_ptr<RenderInstance>& instance : m_renderInstances) {
        instance->setSunDirection(sun);
        instance->setBackground(background);
        instance->setAtmosphere(&m_atmosphere, sky);
        // The colour goes to the views even when the sun is down, while the probe frame above gets
        // black in that case.
        instance->setSunShadowGenerator(sunShadows ? &m_sunShadows.getGlobalShadowMapConst() : nullptr, sunColor);
        instance->setSunShadows(sunShadows ? &m_sunShadows : nullptr);
        instance->setLightManager(m_lights, getUsedGpu());
    }
}

// Draws into the maps handed out by assignLocalShadowMaps during prepareFrame, so it relies on
// that call having been made for the same frame.
void Renderer::updateLocalShadowMaps()
{
    if (m_lights) {
        renderLocalShadowMaps(m_renderingMode, *m_lights, m_localShadows);
    }
}

void Renderer::setPhysics(physics::IPhysics* physics)
{
    m_physics = physics;
    // The auto focus is built on the given physics, so another physics needs a new one and null
    // removes it.
    m_autoFocus = physics ? std::make_unique<world::AutoFocus>(*physics) : nullptr;
    // What the rays hit changes with the scene.
    if (auto* scene = dynamic_cast<SceneRenderingManager*>(&m_sceneRenderingManager); scene && m_autoFocus) {
        scene->getOnIsUpdatingChangedSignal().create_connection(
            [this] {
                // Looks the member up when the signal fires, so it reaches whichever auto focus is
                // current and does nothing after the physics has been taken away.
                if (m_autoFocus) {
                    m_autoFocus->requestInstantUpdate();
                }
            },
            obtainSlot());
    }
}

void Renderer::prepareFrame(const ::vistrel::control::CameraControl& camera, bool windowFocused,
                            glm::uvec2 scaledWindowSize)
{
    // Kept for renderOnScreen, which sizes the window's draw and the overlays by it.
    m_frameSize = scaledWindowSize;
    updateLoadingScreenState();
    // A resting frame takes no image of the window: it presents none.
    m_executor.startFrame(m_resting ? glm::uvec2(0) : scaledWindowSize);
    m_executor.resetRendererState();
    if (m_vulkanInitializer) {
        m_vulkanInitializer->notifyFrameStart();
    }
    reactOnCameraChanges(camera);
    // The shadow maps of the local lights show the scene as it was.
    auto* scene = dynamic_cast<SceneRenderingManager*>(&m_sceneRenderingManager);
    // Comes before assignLocalShadowMaps below, so that the frame's assignment already sees the
    // maps as stale. The sun's shadows are told of any change to a collection, the local ones only
    // of changed geometry.
    if (m_lights && scene && scene->didSceneGeometryChangeThisFrame()) {
        m_lights->invalidateShadowMaps();
    }
    if (scene && scene->didAnyCollectionChangeThisFrame()) {
        m_sunShadows.castersChanged();
    }
    updateFixedSunVector();
    assignLocalShadowMaps(camera, windowFocused);
    interruptWhileSceneLoads();
}

void Renderer::reactOnCameraChanges(const ::vistrel::control::CameraControl& camera)
{
    const auto changed = camera.getChangedFields();
    // Stands before the early return, so a changed depth of field amount refocuses during captures
    // and without views too.
    if (m_autoFocus && (changed & CameraParams::DOF_AMOUNT) != 0) {
        m_autoFocus->requestInstantUpdate();
    }
    // The focal plane's marking shows while the focus is adjusted, not in captures.
    if (m_renderInstances.empty() || (m_captureSink != nullptr && m_captureSink->isCaptureActive())) {
        return;
    }
    // Taken from eye 0 for all views, so both eyes' markings agree. The changed fields are a bit
    // mask, and a frame that alters distance and amount sends both notices.
    const float amount = camera.getCurrentEyeCamera(::vistrel::control::EyeIndex(0)).getDofAmount();
    for (const std::unique_ptr<RenderInstance>& instance : m_renderInstances) {
        if ((changed & CameraParams::DOF_FOCUS_DISTANCE) != 0) {
            instance->getDofIndicator().notifyFocusChanged();
        }
        if ((changed & CameraParams::DOF_AMOUNT) != 0) {
            instance->getDofIndicator().notifyAmountChanged(amount);
        }
    }
}

// Evaluated every frame, so the sun follows a newly loaded sky box and is released in the frame
// after which either condition fails. The release applies to any fixed vector, so one set
// elsewhere does not survive while the sky box is not in use.
void Renderer::updateFixedSunVector()
{
    if (m_cubemaps->isLoadedSkyboxUsed() && m_registry.r_skyBoxUseSunSpot.value) {
        m_timeOfDay.setFixedSunVec(m_cubemaps->getSkyboxBrightestSpot());
    } else if (m_timeOfDay.hasFixedSunVec()) {
        m_timeOfDay.unsetFixedSunVec();
    }
}

void Renderer::assignLocalShadowMaps(const ::vistrel::control::CameraControl& camera, bool windowFocused)
{
    // Read and cleared in one step, so one start is acted on by one frame. This happens ahead of
    // the early return, otherwise a start without lights would stay pending and take effect much
    // later.
    const bool captureStarted = m_captureStarted.exchange(false);
    if (captureStarted && m_autoFocus) {
        m_autoFocus->requestInstantUpdate();
    }
    if (!m_lights || m_renderInstances.empty()) {
        return;
    }
    // Qualified because the method's own name hides the free function. The frame counter advances
    // only when this line is reached, so it counts assignments, not frames.
    rl::assignLocalShadowMaps(LocalShadowFrame{m_registry, m_renderingMode, m_sceneRenderingManager, m_captureSink},
                              *m_lights, m_localShadows, m_shadowFrame++, getMainCamera(), camera, windowFocused,
                              captureStarted);
}

void Renderer::interruptWhileSceneLoads()
{
    auto* scene = dynamic_cast<SceneRenderingManager*>(&m_sceneRenderingManager);
    const SceneTextureManagementBase* textures =
        scene ? scene->getTextureDataManager().getSceneTextureManagement() : nullptr;
    const ICaptureFrameSink* capture = m_captureSink;
    // While a capture is being prepared the pending request decides the quality; afterwards the
    // running capture does.
    const bool highQuality =
        capture != nullptr
        && (capture->isPreparingCapture() ? capture->isPendingRequestHQCapture() : capture->isHQCapture());
    // The shadow structure still being built for this view waits too. A busy physics worker holds
    // only high-quality captures: it also runs the viewer's own ray casts (placement, pointer
    // hover), which would otherwise keep every interactive frame restarting.
    const bool waiting = (textures != nullptr && textures->isLoadingTextures())
                         || (!m_renderInstances.empty() && isUpdatingAnyBvh(&getMainCamera()))
                         || (highQuality && m_physics != nullptr && m_physics->isUpdating());
    // Some cases: loading textures give SKIP_FRAME in a high-quality capture and MOVEMENT
    // otherwise; physics that is merely busy gives SKIP_FRAME in such a capture and nothing in an
    // interactive frame.
    if (!waiting) {
        return;
    }
    // A high-quality capture takes no frame of a half-loaded scene; other frames go on drawing.
    m_renderingMode.interrupt(highQuality ? InterruptionRequest::SKIP_FRAME : InterruptionRequest::MOVEMENT);
}

void Renderer::updateAutoFocus()
{
    const auto now = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(now - m_lastFocusUpdate).count();
    // Moved on even when there is nothing to focus; otherwise the first update after a spell
    // without physics would get that whole time as its step. Frames that skip this pass do not
    // move it, so the next step spans them.
    m_lastFocusUpdate = now;
    if (!m_autoFocus || m_renderInstances.empty()) {
        return;
    }
    updateFrameAutoFocus(*m_autoFocus, getMainCamera(), m_renderingMode, m_registry, seconds);
}

bool Renderer::showsOnlyTheLoadingScreen() const
{
    auto* scene = dynamic_cast<SceneRenderingManager*>(&m_sceneRenderingManager);
    const bool capturing =
        m_captureSink != nullptr && (m_captureSink->isCaptureActive() || m_captureSink->isPreparingCapture());
    // A world without models and without the editing's renderables (placeholders, gizmos, which the
    // frame hands to the physics world for picking) has nothing to show.
    const bool emptyWorld = scene != nullptr
                            && scene->getModelEntityManager().getModelEntitySlots().highestUsedIndex < 0
                            && (m_auxRenderables == nullptr || m_auxRenderables->getRenderables().empty());
    // Kept over a world only while the textures its last switch brought load (its variable off).
    const bool keptForTextures = !m_registry.g_displayLoadingScreen.value;
    // With the loading screen shown and no capture, an empty world is covered whatever the
    // variable says. A world with one model is covered only while g_displayLoadingScreen is off. A
    // capture, running or in preparation, always needs the real views.
    return m_viewsCoverable && m_loadingScreen && m_loadingScreen->isShown() && (emptyWorld || keptForTextures)
           && !capturing;
}

// Ends in one of three ways. A covered frame updates only the ray tracing structures, and a
// resting skipped frame keeps the window's earlier picture; both return empty results, on which
// renderOnScreen does nothing. Any other frame draws final images, even a skipped one, which then
// reuses what the views last rendered.
Renderer::EyeResults Renderer::startPipeline(const ::vistrel::control::CameraControl& camera, IWatchdog* watchdog)
{
    // Nothing of the views would be seen: the structures' builds go on for the views' cameras,
    // the sky and the views wait for the first frame that shows a world (the sky box then drawn
    // once, for its date and ground).
    const bool covered = showsOnlyTheLoadingScreen();
    m_viewsCovered = covered;
    // Past the covered branch below, which returns, skipping can only stem from the rendering
    // mode.
    const bool skipping = covered || m_renderingMode.isSkipRenderPipelineFrame();
    m_targetManager->notifyFrameStart(skipping ? rhi::RenderTargetManager::FrameMode::Skipped
                                               : rhi::RenderTargetManager::FrameMode::Rendered);
    const bool hq = m_renderingMode.getQualityState() == settings::QualityState::HQ_CAPTURING;
    const float subsample = m_subsampling ? m_subsampling->getSubsampleFactor(hq) : 1.0f;
    // Runs for covered and skipped frames too, because the structures' updates and the main
    // camera's readers further down depend on current cameras.
    for (size_t i = 0; i < m_renderInstances.size(); ++i) {
        // The views shade, filter and hand over their frames by the running capture's kind.
        if (m_captureSink != nullptr) {
            m_renderInstances[i]->setCaptureProcess(int(m_captureSink->getActiveProcessKind()));
            // True only at the very beginning: progress 0 counts as starting, 0.01 no longer does.
            m_renderInstances[i]->setCaptureStarting(m_captureSink->isCaptureActive()
                                                     && m_captureSink->getProgress() < 0.000001f);
        }
        const world::Camera& eye = camera.getCurrentEyeCamera(::vistrel::control::EyeIndex(int(i)));
        m_renderInstances[i]->setCamera(eye, watchdog, subsample,
                                        m_targetManager->calculateNewUpscaleFactor(eye.getResolution(), hq));
    }
    m_jobRunner->executeJobs();
    // Billboards face the main camera in every pass that draws or traces them.
    if (auto* scene = dynamic_cast<SceneRenderingManager*>(&m_sceneRenderingManager)) {
        // getMainCamera throws on an empty list, so with the concrete scene manager at least one
        // view must exist here.
        scene->getModelEntityManager().turnBillboards(getMainCamera());
    }
    // The frame's steps, in the order of its pass list (frame/FramePasses.inc).
    FramePassWalk walk(m_executor, FrameDriver::Frame);
    if (covered) {
        walk.run(FramePass::RayTracingStructures, true, [&] {
            updateGiBVH();
            updateShadowBVH();
        });
        return {};
    }
    // An entry holds the pass, whether it runs, and its work. None of these depends on skipping,
    // so local shadows, sky and structures stay current while the image rests.
    walk.run({
        {FramePass::LocalShadowMaps, true, [&] { updateLocalShadowMaps(); }},
        {FramePass::MiniMap, m_miniMap != nullptr, [&] { m_miniMap->update(m_overlayClock); }},
        // Thumbnails are drawn on resting frames too: a view saved while the image rests gets one.
        // Its sky box and sun occlusion are drawn for the view's time of day; the live sky's
        // update that follows draws them back for the views.
        {FramePass::Thumbnails, m_viewRenderer != nullptr, [&] { m_viewRenderer->update(); }},
        {FramePass::SunAndSky, true, [&] { updateSunAndSky(watchdog); }},
        {FramePass::RayTracingStructures, true,
         [&] {
             updateGiBVH();
             updateShadowBVH();
         }},
    });
    if (skipping) {
        // The final images of this frame are drawn all the same: while a capture runs they keep
        // its exposure (a person's view adapts as before).
        if (m_captureSink != nullptr && m_captureSink->isCaptureActive()) {
            // The views do not run on this frame, and with them the usual place where the exposure
            // modes are set.
            setExposureUpdateModes();
        } else {
            // A view come to rest has the pipelines made that only a still's frames use, before
            // its rest is reported: a still asked for then costs the first time what it costs
            // the next.
            RenderingMode::CaptureQualityScope capture(m_renderingMode);
            for (const auto& instance : m_renderInstances) {
                // The call stands left of the || on purpose: the other way round, once the flag is
                // true the remaining views would no longer prepare their pipelines. renderOnScreen
                // takes the flag and clears it.
                m_restingFrame = instance->prepareCapturePipelines() || m_restingFrame;
            }
        }
        // Skipped frames have little to do, and without a pause the loop would spin; 5 ms keeps it
        // below 1000 / 5 = 200 frames a second.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Grass positions, focus and probes are prepared before the views that use them. The virtual
    // camera and the footprint are not tied to skipping and can run on skipped frames.
    walk.run({
        {FramePass::Grass, !skipping && m_grass && m_grass->isGrassActive() && !m_renderInstances.empty(),
         [&] { m_grass->writePositions(m_renderInstances[0]->getCameraBuffer(), m_renderingMode.getQualityState()); }},
        {FramePass::AutoFocus, !skipping, [&] { updateAutoFocus(); }},
        {FramePass::ProbeGrid, !skipping, [&] { updateProbeGrid(); }},
        {FramePass::Views, !skipping, [&] { runRenderInstances(); }},
        {FramePass::VirtualCamera, m_virtualCamera != nullptr,
         [&] {
             // Follows the main camera with both factors at 1, so neither the subsampling nor the
             // upscaling of the views applies to it.
             m_virtualCamera->setCamera(getMainCamera(), watchdog, 1.0f, 1.0f);
             m_virtualCamera->startPipeline();
         }},
        {FramePass::Footprint, true, [&] { m_footprint->renderFootprintImageAndGeneratePathsIfRequested(); }},
    });
    EyeResults results;
    // A frame that is skipped but not resting goes on, since the window still expects an image
    // from it.
    if (m_resting && skipping) {
        // The window still shows the final images of an earlier frame of this converged view;
        // what the renderables' owners fade by the viewer's distance is still looked at.
        if (m_auxRenderables && !m_renderInstances.empty()) {
            m_auxRenderables->preUpdateResting(getMainCamera(), m_executor.getFrameIndex());
        }
        return results;
    }
    if (m_auxRenderables && !m_renderInstances.empty()) {
        const bool captureActive = m_captureSink != nullptr && m_captureSink->isCaptureActive();
        m_auxRenderables->updateFrame(getMainCamera(), m_executor.getFrameIndex(), captureActive);
    }
    // The order decides what a capture contains: the debug view and the pre-capture overlays are
    // drawn into the results before CaptureFrame delivers them. The two debug variables differ in
    // their off value: r_giDebugDraw is off at 0, while r_shadowBVHDebugDraw already shows at 0
    // and is off when negative.
    walk.run({
        {FramePass::FinalImages, true,
         [&] {
             for (size_t i = 0; i < m_renderInstances.size(); ++i) {
                 results.targets[i] = m_renderInstances[i]->renderAndReturnLdrResult();
                 if (!skipping) {
                     // Only after the views have really rendered. On a skipped frame the last
                     // camera must stay the one their existing images were made with, or the next
                     // comparison with the previous frame would be wrong.
                     m_renderInstances[i]->setCurrentCameraAsLastCamera();
                 }
             }
         }},
        {FramePass::BvhDebugView, m_registry.r_giDebugDraw.value > 0 || m_registry.r_shadowBVHDebugDraw.value >= 0,
         [&] { drawBvhDebugView(results); }},
        {FramePass::PreCaptureOverlays, true, [&] { drawPreCaptureOverlays(results); }},
        {FramePass::CaptureFrame, true, [&] { deliverCaptureFrame(results, skipping); }},
    });
    return results;
}

// Tells whether something drawn over the views can change although the views themselves do not.
// The overlays and the world callback are optional, so each is tested before it is asked.
bool Renderer::hasChangingOverlays() const
{
    return (m_console && m_console->isShown()) || (m_screenText && m_screenText->hasTextToRender())
           || (m_worldUpdating && m_worldUpdating()) || (m_loadingScreen && m_loadingScreen->isShown())
           || (m_screenOverlay && m_screenOverlay->isAnimating(m_overlayClock));
}

// Called on every frame that draws final images; the sink decides whether this one completes a
// capture frame, and is told if the views were skipped.
void Renderer::deliverCaptureFrame(const EyeResults& results, bool skipping)
{
    if (m_captureSink == nullptr || !m_captureSink->isCaptureFrameComplete(skipping)) {
        return;
    }
    for (size_t i = 0; i < m_renderInstances.size(); ++i) {
        // Made anew for each eye, so a target that is not a texture leaves its field at the
        // default and does not carry over the other eye's.
        capture::CaptureTextures textures;
        if (results.targets[i].isTexture()) {
            textures.color = results.targets[i].getTexture();
        }
        // The composed scene before exposure and tone mapping.
        const rhi::RenderTarget& scene = m_renderInstances[i]->getSceneBuffer()[SceneBufferTarget::CURRENT];
        if (scene.isTexture()) {
            textures.hdrColor = scene.getTexture();
        }
        if (const capture::LayeredAccumulator* layers = m_renderInstances[i]->getLayeredAccumulator()) {
            // Gives null for a layer that is not held in a texture, so the sink has to expect
            // missing layers.
            const auto texture = [](const rhi::RenderTarget& target) {
                return target.isTexture() ? target.getTexture() : nullptr;
            };
            textures.depthLayer = texture(layers->getDepthLayer());
            textures.alphaMaskLayer = texture(layers->getAlphaMaskLayer());
            textures.materialIdLayer = texture(layers->getMaterialIdLayer());
            textures.objectIdLayer = texture(layers->getObjectIdLayer());
        }
        m_captureSink->onCaptureFrameFinished(textures, i, m_executor);
    }
}

// A target size with a zero side, such as (0, 1080), is replaced as a whole by the window size.
// The safe frame shows when its variable is on and captures do not use the original resolution, or
// whenever a capture runs.
rhi::DrawCall Renderer::makeOnScreenDrawCall(const EyeResults& results, const rhi::RenderTarget& target,
                                             glm::uvec2 targetSize) const
{
    // Both conditions are needed: with stereo on but no valid right image, the left one is shown
    // alone.
    const bool dual = m_stereoMode != 0 && results[EyeSelection::RIGHT].isValid();
    // The pixels of the image drawn into: the window's size may be reported before its image
    // has taken it on.
    const glm::uvec2 size = targetSize.x > 0 && targetSize.y > 0 ? targetSize : m_windowSize;
    // A capture renders at its own size, which the window shows at its aspect ratio too.
    const bool safeFrame = (m_registry.r_showCaptureSafeFrame.value && !m_registry.r_captureOriginalRes.value)
                           || (m_captureSink != nullptr && m_captureSink->isCaptureActive());
    return makeFrameOnScreenDrawCall(m_executor, results[EyeSelection::LEFT],
                                     dual ? &results[EyeSelection::RIGHT] : nullptr, target, size, safeFrame);
}

void Renderer::setConsole(ConsoleState* console, OverlayFont* font)
{
    m_console = console ? std::make_unique<ConsoleRenderer>(m_executor, *console, font, m_ndcConverter) : nullptr;
}

void Renderer::setViewDataManager(world::ViewDataManager* views)
{
    // The old renderer is uninitialized before it is destroyed, and a null manager leaves none,
    // which turns the thumbnail pass off. The new one gets its sky before initialize.
    if (m_viewRenderer) {
        m_viewRenderer->uninitialize();
        m_viewRenderer.reset();
    }
    if (views) {
        m_viewRenderer = std::make_unique<ViewRenderer>(m_executor, m_errorState, m_sceneRenderingManager, *views,
                                                        m_registry, m_brdfTable->getBrdfLookupTexture(), m_allocator);
        m_viewRenderer->setSky(*m_cubemaps, m_atmosphere, *m_skyBoxDrawer);
        m_viewRenderer->initialize(m_registry.r_viewThumbResolution.value);
    }
}

void Renderer::drawConsole()
{
    if (m_console) {
        // Counted from m_start, the same origin as the sky box drawer's clock.
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
        m_console->draw(rhi::RenderTarget(rhi::ScreenRenderTarget{}), elapsed);
    }
}

void Renderer::renderOnScreen(EyeResults& results)
{
    // Covered and resting frames return empty results, so nothing is drawn here for them.
    if (!results[EyeSelection::LEFT].isValid()) {
        return;
    }
    FramePassWalk walk(m_executor, FrameDriver::Frame);
    walk.run(FramePass::OnScreen, true, [&] {
        const rhi::RenderTarget screen(rhi::ScreenRenderTarget{});
        m_executor.executeDrawCall(makeOnScreenDrawCall(results, screen, m_frameSize));
        // The exchange comes first in the condition, so the flag is used up even when a right
        // image prevents the extra draw. The preparation scope ends with this block, before the
        // overlays are drawn.
        if (std::exchange(m_restingFrame, false) && !results[EyeSelection::RIGHT].isValid()) {
            // A capture's picture is shown at its own proportions (the draw's SAFE_FRAME form).
            rhi::RenderExecutor::PipelinePreparation preparing(m_executor);
            m_executor.executeDrawCall(
                makeFrameOnScreenDrawCall(m_executor, results[EyeSelection::LEFT], nullptr, screen, m_frameSize, true));
        }
        // Later draws lie on top, so the text comes last. All of this goes to the screen after
        // startPipeline has delivered the capture, and so never appears in a captured image.
        drawOverlays(screen, m_frameSize);
        drawPostCaptureOverlays(screen);
        drawText(screen);
    });
}

void Renderer::drawOverlays(const rhi::RenderTarget& target, glm::uvec2 targetSize) const
{
    // The test for views precedes the draw because front() on an empty list is undefined. The
    // legend uses the first view's exposure, also in stereo.
    if (m_lightViewLegend && !m_renderInstances.empty() && m_lightViewLegend->isShown(targetSize)) {
        m_lightViewLegend->draw(target, targetSize,
                                m_renderInstances.front()->getAutoExposure().getCurrentExposureTexture());
    }
}

} // namespace vistrel::renderer::rl
