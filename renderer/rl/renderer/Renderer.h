#pragma once

// The desktop frame renderer: the RendererBase the render window builds and drives once per frame
// on the render thread. It owns one RenderInstance per view (one, or two for side-by-side stereo)
// and the passes shared between views, runs every view's pipeline (or, while the image is
// converged, only the final images, sleeping 5 ms per frame) and places the per-eye results in
// the window.
//
// The sun and the sky are shared by the views: the sun follows the world's time of day, its
// global shadow map covers the scene around the viewer and is redrawn when the sun or its box
// moved, each view draws the sun's cascades around its own camera, and the atmosphere's sky is shown behind the scene. The world's
// lights are shaded after the sun when a light manager was given. The sun and the sky shine at
// their physical strength (in the renderer's light unit); each render instance measures its own
// exposure. The shared passes run in startPipeline in the order renderer/rl/README.md lists.

#include "rl/base/RendererBase.h"
#include "rl/gi/hwrt/GIDynamicDiffuse.h"
#include "rl/gi/hwrt/MeshletBoundingBoxBvh.h"
#include "rl/grass/GrassRenderer.h"
#include "rl/instance/RenderInstance.h"
#include "rl/lighting/LightViewLegend.h"
#include "rl/overlay/ConsoleRenderer.h"
#include "rl/overlay/Font.h"
#include "rl/overlay/LoadingScreen.h"
#include "rl/overlay/MiniMap.h"
#include "rl/site/FootprintImageRenderer.h"
#include "rl/overlay/ScreenOverlay.h"
#include "rl/overlay/ScreenText.h"
#include "rl/overlay/ScreenTextureDrawer.h"
#include "rl/passes/BrdfLookupTable.h"
#include "rl/secondary/VirtualCameraRenderer.h"
#include "rl/shadows/LocalShadowMapGenerator.h"
#include "rl/shadows/SunShadows.h"
#include "rl/shadows/VulkanRaytracingSunlight.h"
#include "rl/sky/AtmosphereRenderer.h"
#include "rl/stereo/StereoRecycler.h"
#include "rl/thumbnail/ViewRenderer.h"
#include "rl/sky/SkyBoxDrawer.h"

#include "control/automatic/AutoFocus.h"
#include "control/automatic/ExposureControl.h"
#include "foundation/math/Aabb.h"
#include "foundation/math/Color.h"
#include "foundation/math/SectionPlaneState.h"
#include "rhi/GPUJobRunner.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace vistrel::physics {
class IPhysics;
}

namespace vistrel::renderer {
class CubemapManager;
}

namespace vistrel::renderer::rhi {
class GPUJobRunner;
}

namespace vistrel::renderer::vulkan {
class VulkanInitializer;
}

namespace vistrel::renderer::world {
class LightManager;
class SubsampleAutomatic;
class TimeOfDay;
} // namespace vistrel::renderer::world

namespace vistrel::renderer::rl {
namespace auxrenderables {
class AuxRenderablesDrawer;
class AuxRenderablesManager;
} // namespace auxrenderables

class ISceneRenderingManager;
namespace bvh {
class AccelerationStructureUpdaterBase;
class BvhDebugDraw;
} // namespace bvh
namespace gi::hwrt {
class GIPathSpaceFiltering;
}

class Renderer : public RendererBase {
public:
    // `timeOfDay` and `sceneBounds` (the box the sun's shadow map covers) are owned by the world
    // side and outlive the renderer. The sun is pinned to a loaded sky box's brightest spot
    // while r_skyBoxUseSunSpot is on.
    Renderer(const CVarRegistry& registry, rhi::RendererErrorState& errorState, FilesystemBase& filesystem,
             RenderingMode& renderingMode, ISceneRenderingManager& sceneRenderingManager, world::TimeOfDay& timeOfDay,
             const Aabb& sceneBounds, std::shared_ptr<rhi::GPUResourceAllocator> allocator,
             rhi::RenderExecutor& executor, NdcConverter ndcConverter);
    ~Renderer() override;

    // Starts the frame and readies what the views share: the camera's focus, the sun pinned to
    // the sky box, the local lights' ranking and which of their shadow maps this frame redraws
    // (every frame while the wind moves what they see, r_lightDynamicShadows on); interrupts the
    // views while the physics world or the scene's textures are still busy.
    void prepareFrame(const ::vistrel::control::CameraControl& camera, bool windowFocused,
                      glm::uvec2 scaledWindowSize) override;
    EyeResults startPipeline(const ::vistrel::control::CameraControl& camera, IWatchdog* watchdog) override;
    // The console over the window's image, when one was given (setConsole).
    void drawConsole() override;
    rhi::GpuMode getUsedGpu() const override;
    void onShutdown() override;
    // Stops the running acceleration-structure build before the world's buffers switch.
    void preSwitchBuffer(IWatchdog* watchdog) override;
    void postSwitchBuffer(IWatchdog*) override {}
    // Draws the eyes' results side by side (or the one result) onto the window's image.
    void renderOnScreen(EyeResults& results) override;
    // Ages the screen text.
    void postFrameUpdate() override;
    glm::uvec2 getWindowSize() const override { return m_windowSize; }
    void setWindowSize(const glm::uvec2& size) override { m_windowSize = size; }
    // The loading screen over the window while it is shown (overlay::LoadingScreen) or the
    // shadow structure is not ready for the view.
    void drawLoadingScreen() const override;
    bool hasChangingOverlays() const override;
    bool wereViewsCovered() const override { return m_viewsCovered; }
    // Whoever drives the frames draws the loading screen over the views (drawLoadingScreen) after
    // each startPipeline: the views are left undrawn where it covers them. Off by default.
    void setViewsCoverable(bool coverable) noexcept { m_viewsCoverable = coverable; }
    void initializeSpec(RenderWindowParams params) override;
    // Throws std::out_of_range for an index at or beyond the count.
    RenderInstance& getRenderInstance(size_t index) const override;
    // What every view highlights (none: nothing); render thread.
    void setSelectionHighlightProvider(std::shared_ptr<selection::SelectionHighlight::IDataProvider> provider);
    size_t getRenderInstanceCount() const override { return m_renderInstances.size(); }

    // Adds or drops the second eye's render instance to follow r_stereoMode.
    void updateStereoRenderInstances();
    const world::Camera& getMainCamera() const;
    // The shared BRDF table's texture (rendered on first use).
    std::shared_ptr<rhi::Texture2D> getBrdfLookupTexture() { return m_brdfTable->getBrdfLookupTexture(); }
    // The virtual view finder's image while VR capturing (vr_captureMode 2 or more), else empty.
    std::shared_ptr<rhi::Texture2D> getVirtualViewFinderTexture() const;
    // The draw call renderOnScreen executes, onto `target` of `targetSize` (zero: the window size).
    rhi::DrawCall makeOnScreenDrawCall(const EyeResults& results, const rhi::RenderTarget& target,
                                       glm::uvec2 targetSize = glm::uvec2(0)) const;
    // The world's lights, shaded in every view after the sun, their shadow maps drawn before the
    // views run; null: none. Their shadow maps are redrawn when r_updateShadowMaps is run or
    // the shadow offsets change.
    void setLightManager(world::LightManager* lights) { m_lights = lights; }
    // The render window's automatic subsampling (it outlives the renderer): every view is shaded
    // at its factor of the view's resolution. Null: every view is shaded at full resolution.
    void setSubsampling(const world::SubsampleAutomatic* subsampling) noexcept { m_subsampling = subsampling; }
    // The world's physics (it outlives the renderer): its rays find the depth of field's focus
    // and frames wait while it updates. Null: neither.
    void setPhysics(physics::IPhysics* physics);
    // Told of every frame's start (it outlives the renderer); null: none.
    void setVulkanInitializer(vulkan::VulkanInitializer* initializer) noexcept { m_vulkanInitializer = initializer; }
    // The camera has arrived somewhere else at once (a view set without transition, the end of
    // a fly-to): the next rendered frame takes its exposure at once instead of adapting from the
    // old place over many frames, which on a slow device lasts seconds. Render thread.
    void requestInstantExposure() noexcept { m_exposureControl.requestInstantAdjustment(); }
    // A capture has started: the next frame redraws the shadow maps that see moving objects and
    // finds the focus at once. Any thread.
    void notifyCaptureStarted() noexcept { m_captureStarted.store(true); }
    // The GPU jobs run a few a frame within r_jobsCPUTimeBudget and r_jobsGPUTimeBudget (read
    // when the renderer is made).
    rhi::IJobScheduler& getJobScheduler() noexcept { return *m_jobRunner; }
    // The local lights' shadow maps: prepareFrame queues those the frame redraws.
    const shadow::LocalShadowMapGenerator& getLocalShadows() const noexcept { return m_localShadows; }
    // The depth of field's focus finder (null without physics).
    world::AutoFocus* getAutoFocus() noexcept { return m_autoFocus.get(); }
    // The sun's light as the lighting step takes it: the sun's colour above the air times the
    // share the atmosphere lets through (rl::sky::sunTransmittance), black once the sun has set.
    static Color SunColorFor(const glm::vec3& sunDirection);
    // The sun's illuminance at its physical strength (g_sunPower), in the renderer's light unit:
    // it lights the surfaces and the sky.
    static float SunIlluminance(const CVarRegistry& registry);
    // The light view's legend, drawn over the window's image while the light view is on and the
    // legend fits (built over the scene's textures when the scene is the desktop scene rendering
    // manager; null: none).
    void setLightViewLegend(std::unique_ptr<lighting::LightViewLegend> legend)
    {
        m_lightViewLegend = std::move(legend);
    }
    // What is drawn over the views' images in the window: the light view's legend.
    void drawOverlays(const rhi::RenderTarget& target, glm::uvec2 targetSize) const;
    // The text console drawn over every frame (its state outlives the renderer; the font may be
    // null: panel and rules only). Null: no console.
    void setConsole(ConsoleState* console, OverlayFont* font);
    // The saved views whose thumbnails are drawn, one per frame (the manager outlives the
    // renderer; the scene must be the desktop scene rendering manager). Null: no thumbnails.
    void setViewDataManager(world::ViewDataManager* views);
    // Updated once a frame with the main camera and drawn over every view's final image before
    // its selection highlight (the manager outlives the renderer); null draws none.
    void setAuxRenderablesManager(auxrenderables::AuxRenderablesManager* renderables);
    // Drawn over every view's final image after its selection highlight (see
    // RenderInstance::setDebugOverlay); empty draws none.
    void setDebugOverlay(RenderInstance::DebugOverlay overlay);
    // The sun's global shadow map, drawn while the sun is up over a scene with bounds.
    bool hasSunShadowMap() const noexcept { return m_sunShadowMapDrawn; }
    // The sky box (procedural or from a file) and the sky that the views share.
    CubemapManager& getCubemapManager() noexcept { return *m_cubemaps; }
    AtmosphereRenderer& getAtmosphere() noexcept { return m_atmosphere; }
    SkyBoxDrawer& getSkyBoxDrawer() noexcept { return *m_skyBoxDrawer; }
    // Shared by the two eyes of stereo: the second eye of a frame reprojects the first's light.
    const StereoRecycler& getStereoRecycler() const noexcept { return m_stereoRecycler; }
    // The grass of the views (null unless the scene is the desktop scene rendering manager).
    GrassRenderer* getGrassRenderer() noexcept { return m_grass.get(); }
    // The plane every view cuts its scene with (r_sectionPlane, followed on each change; the zero
    // vector: none).
    const SectionPlaneState& getSectionPlane() const noexcept { return m_sectionPlane; }

    // ---- Overlays (RendererOverlays.cpp) -------------------------------------------------------
    // The frame clock the screen text and overlays follow (the render window's timer); by default
    // the renderer's own, from its construction and its frames' ends.
    void setOverlayClock(overlay::OverlayClock clock) { m_overlayClock = std::move(clock); }
    // The animation time in seconds (it stands while animation is frozen): the views' sky
    // contrails drift with it. None: they stand.
    void setAnimationClock(std::function<double()> clock) { m_animationClock = std::move(clock); }
    // Whether the world is being updated (the overlays' spinning icon); none: never.
    void setWorldUpdatingQuery(std::function<bool()> query) { m_worldUpdating = std::move(query); }
    overlay::Font& getFont() noexcept { return *m_font; }
    const std::shared_ptr<overlay::ScreenText>& getScreenText() const noexcept { return m_screenText; }
    const overlay::ScreenTextureDrawer& getScreenTextureDrawer() const noexcept { return m_screenTextureDrawer; }
    // Null unless the scene is the desktop scene rendering manager.
    overlay::ScreenOverlay* getScreenOverlay() noexcept { return m_screenOverlay.get(); }
    const overlay::LoadingScreen* getLoadingScreen() const noexcept { return m_loadingScreen.get(); }
    // The mini map the in-viewport user interface shows (null unless the scene is the desktop
    // scene rendering manager); it follows the main camera until given the viewer.
    overlay::MiniMap* getMiniMap() noexcept { return m_miniMap.get(); }
    // Answers footprint requests of any thread; served once per frame at the end of the pipeline start.
    site::FootprintImageRenderer& getFootprintImageRenderer() noexcept { return *m_footprint; }
    // The stacked screen text onto the target.
    void drawText(const rhi::RenderTarget& target) const;
    // The developer's view of a tracing structure over the main view's final image, asked for on
    // the console: r_shadowBVHDebugDraw 0 or 1 shows the shadow structure's sun or lights
    // instance, else r_giDebugDraw 1 to 12 shows the GI structure in that debug mode (the shadow
    // structure in it too, wireframe without one). Its mode's name, or why nothing could be
    // drawn, stands in the screen text.
    void drawBvhDebugView(const EyeResults& results);

    // ---- Acceleration structures of ray-traced shadows ---------------------------------------
    // The shadow updater ("Sun BVH updater") lives while r_rtxSunLight or r_rtxArtificialLights
    // is on, the device ray-traces in hardware and the shadows have not been stopped for lack
    // of memory; every render instance gets it (or nothing) on each call.
    void setupShadowBVHUpdater();
    // Aborts, joins and drops the shadow updater and its bottom levels; the render instances
    // are not told.
    void stopShadowBVHUpdater();
    void updateRenderInstanceShadowBVHUpdater(std::shared_ptr<bvh::AccelerationStructureUpdaterBase> updater) const;
    // After a build ran out of memory: no shadow updater until startRayTracedSunShadows; the
    // status callback gets 0, or, without one, the error state gets a non-fatal allocation error.
    void stopRayTracedSunShadows();
    void startRayTracedSunShadows();
    // Global illumination (render thread; allowed unless switched off): while it is allowed here
    // and the detail level's GI mode is 2 or more, the GI updater ("GI BVH updater") lives (of the
    // hardware kind on a device that ray-traces in hardware unless r_rtx is 0, else of the software
    // kind) and the views trace their indirect light against its structure; a lower mode drops it (the views lose their GI and its history at once).
    // Checked on every frame.
    void setGlobalIllumination(bool allowed);
    bool isGlobalIlluminationOn() const noexcept { return m_globalIllumination; }
    bool isGlobalIlluminationWanted() const;
    void setupGiBVHUpdater();
    // Aborts, joins and drops the GI updater; the render instances are not told.
    void stopGiBVHUpdater();
    // Chains the scene's unwrapper processor and a fresh lightmap maintainer onto the GI updater
    // once the scene has its unwrapper (made with its first meshlets) and no build is outstanding;
    // false while it cannot yet.
    bool
    configureAccelerationStructureProcessors(const std::shared_ptr<bvh::AccelerationStructureUpdaterBase>& updater);
    const std::shared_ptr<bvh::AccelerationStructureUpdaterBase>& getGiBVHUpdater() const noexcept
    {
        return m_giBVHUpdater;
    }
    // Makes or drops the path-space filtering map the views' GI rays share (r_giPsfMode 1 while
    // the GI updater exists, checked on every frame) and hands it to the views.
    void changePSFMode(bool enabled);
    gi::hwrt::GIPathSpaceFiltering* getPSF() const noexcept { return m_psf.get(); }
    // Makes (replacing any previous one) or drops the probe grid and hands it to the views. The
    // grid is kept while the GI updater exists and r_ddgiMode asks for a bounce from it
    // (`GIDynamicDiffuse::PrimaryRayShading`, `SecondaryRayShading`) or r_ddgiDebugView is set,
    // checked on every frame; once a rendered frame, after the focus, it traces around the viewer.
    void changeDDGIMode(bool enabled);
    gi::hwrt::GIDynamicDiffuse* getDDGI() const noexcept { return m_ddgi.get(); }
    // Debugging aids that lose the GPU (crash_context_loss, crash_device_loss): a pass whose
    // fragments never end their loop, then a wait for it. A device that resets itself after a hang
    // reports the loss to that wait; on one that never does (Mesa's software device) the wait runs
    // out and the device is taken as lost all the same. Either way the loss is recorded (error kind
    // 9, "Vulkan Error: ... at wait for fences.") and the renderer is closed. The device loss
    // needs the Vulkan device: without it the warning "Vulkan device is not initialized" only.
    void triggerContextLoss();
    void triggerDeviceLoss();
    // The meshlet boxes whose ray counts weigh the GI culling: kept beside a hardware GI updater
    // while r_meshletBBBvh is on and sys_gpu is 2 or more (null otherwise), rebuilt when the scene
    // changed; a readback that finds many meshlets newly hit rebuilds the GI structure.
    gi::hwrt::MeshletBoundingBoxBvh* getMeshletBBBvh() const noexcept { return m_meshletBBBvh.get(); }
    // Told when ray-traced sun shadows switch off (0: their structure's build ran out of memory)
    // or on again (1). Only the first callback given is kept: false, and the one kept stays,
    // when one was given before. Any thread.
    bool setOnRayTracedSunShadowsStatusChangeCallback(void (*callback)(int32_t status)) noexcept
    {
        void (*none)(int32_t) = nullptr;
        return callback != nullptr && m_sunShadowStatusCallback.compare_exchange_strong(none, callback);
    }
    const std::shared_ptr<bvh::AccelerationStructureUpdaterBase>& getShadowBVHUpdater() const noexcept
    {
        return m_shadowBVHUpdater;
    }
    const vulkan::VulkanRaytracingSunlight* getRaytracedSunlight() const noexcept { return m_raytracedSunlight.get(); }
    // True while an updater (not out of memory) has no structure ready: for `camera` when given,
    // else at all.
    bool isUpdatingAnyBvh(const world::Camera* camera) const;
    // True while the traced light's structure holds none of the world that arrived (its build is
    // outstanding or waits to be requested) or a structure for the main camera is being built:
    // what is drawn meanwhile lacks the world's traced light.
    bool isAwaitingWorldStructure() const;
    // The GPU jobs of the updaters (run each frame on the render thread).
    rhi::GPUJobRunner& getJobRunner() noexcept { return *m_jobRunner; }

private:
    // Draws the endless pass of `shader` and waits for it (see triggerContextLoss).
    void loseTheGpu(const char* shader);
    // The loading screen covers the window over a world that holds no model, or over the world
    // whose textures it waits for, and no capture waits for the frame: its views would not be
    // seen.
    bool showsOnlyTheLoadingScreen() const;
    // The frame's shadow step: keeps the updater, asks it for a build when the scene or the
    // sun's shadow map changed, and stops ray-traced shadows when its build ran out of memory.
    void updateShadowBVH();
    // The frame's GI step: keeps the GI updater by the GI mode and asks it for a build when the
    // scene changed; a build out of memory is a critical error.
    void updateGiBVH();
    // The probe grid's frame around the main camera.
    void updateProbeGrid();
    // Makes or drops the meshlet boxes beside the GI updater, hands them to the views and sets the
    // updater's culling parameters by them.
    void setupMeshletBBBvh();
    // The boxes' frame step: follows the capture (a screenshot's first frames gather the counts
    // its structure is culled by, the frames waiting for them held), consumes a finished readback
    // and rebuilds the boxes when the scene changed (or they were never built); true when the GI
    // structure must be rebuilt.
    bool updateMeshletBBBvh(bool sceneChanged);
    // Tells the boxes when a capture starts and ends.
    void followCaptureWithMeshletBBBvh();
    // Brings the animated and dynamic meshes of both of the updater's sets up to date for the main
    // camera: all of them while the picture converges or a quality mode runs, else up to
    // r_rtxMaxDynamicMeshesPerFrame.
    void updateDynamicMeshesOf(bvh::AccelerationStructureUpdaterBase& updater);
    // Aborts the shadow updater's build, joins its thread and drops its bottom levels.
    void abortAndJoinShadowBVHUpdater();
    // The device ray-traces in hardware and the scene has geometry to build from.
    bool canBuildHardwareBVH() const;
    // A hardware updater over the scene, its build thread started.
    std::shared_ptr<bvh::AccelerationStructureUpdaterBase>
    startHardwareBVHUpdater(std::string name, uint32_t vertexAttributes, unsigned long jobTag);
    // The executor has a device and the scene has geometry to build from.
    bool canBuildSoftwareBVH() const;
    // A software updater over the scene, its build thread started.
    std::shared_ptr<bvh::AccelerationStructureUpdaterBase>
    startSoftwareBVHUpdater(std::string name, uint32_t vertexAttributes, unsigned long jobTag);

    // Builds the font, screen text, loading screen and screen overlays (RendererOverlays.cpp).
    void initializeOverlays();
    void updateLoadingScreenState();
    // The overlays that belong in captured images, drawn into every view's result.
    void drawPreCaptureOverlays(const EyeResults& results) const;
    // The window's own overlays after the views' images are on it.
    void drawPostCaptureOverlays(const rhi::RenderTarget& screen);

    // Hands every view's finished frame to the capture sink when a capture waits for it.
    void deliverCaptureFrame(const EyeResults& results, bool skipping);
    std::unique_ptr<RenderInstance> makeRenderInstance();
    // Every view's pipeline; in stereo the dominant eye first, then the other.
    void runRenderInstances();
    // How every view's exposure follows this frame, by the running capture: a panorama's stays
    // as it was at its start. Set before each frame's final images, those of frames that skip
    // the pipeline too (their final image would otherwise adapt the exposure to the last measure,
    // and each slice of a panorama would be exposed on its own).
    void setExposureUpdateModes();
    // Moves the sun's shadow camera (and redraws its map) and hands sun, sky and lights to the views.
    void updateSunAndSky(IWatchdog* watchdog);
    // Draws the shadow maps of the lights queued by prepareFrame.
    void updateLocalShadowMaps();
    // The focus is found anew when the depth of field's amount changed.
    void reactOnCameraChanges(const ::vistrel::control::CameraControl& camera);
    // Pins the sun to a loaded sky box's brightest spot while r_skyBoxUseSunSpot is on.
    void updateFixedSunVector();
    // Ranks the lights by the main camera and queues the shadow maps this frame redraws.
    void assignLocalShadowMaps(const ::vistrel::control::CameraControl& camera, bool windowFocused);
    // Holds the views back while the physics world updates or scene textures still load.
    void interruptWhileSceneLoads();
    // The focus follows the main camera while its depth of field is on with autofocus.
    void updateAutoFocus();

    ISceneRenderingManager& m_sceneRenderingManager;
    world::TimeOfDay& m_timeOfDay;
    const Aabb& m_sceneBounds;
    world::LightManager* m_lights = nullptr;
    const world::SubsampleAutomatic* m_subsampling = nullptr;
    std::unique_ptr<BrdfLookupTable> m_brdfTable;
    AtmosphereRenderer m_atmosphere;
    std::unique_ptr<CubemapManager> m_cubemaps;
    std::unique_ptr<SkyBoxDrawer> m_skyBoxDrawer;
    SunShadows m_sunShadows;
    bool m_sunShadowMapDrawn = false;
    // This frame's view rests: the on-screen draw makes the pipeline of a capture's picture too.
    bool m_restingFrame = false;
    shadow::LocalShadowMapGenerator m_localShadows;
    // Frames whose local shadow maps were updated: the light type served first turns with it.
    std::size_t m_shadowFrame = 0;
    // The size of the window's image this frame (prepareFrame), which the final images fill.
    glm::uvec2 m_frameSize{0, 0};
    StereoRecycler m_stereoRecycler;
    std::unique_ptr<GrassRenderer> m_grass;
    std::vector<std::unique_ptr<RenderInstance>> m_renderInstances;
    std::shared_ptr<selection::SelectionHighlight::IDataProvider> m_highlightProvider;
    RenderInstance::DebugOverlay m_debugOverlay;
    std::unique_ptr<VirtualCameraRenderer> m_virtualCamera;
    std::unique_ptr<ConsoleRenderer> m_console;
    auxrenderables::AuxRenderablesManager* m_auxRenderables = nullptr;
    std::unique_ptr<auxrenderables::AuxRenderablesDrawer> m_auxDrawer;
    // The overlays: the window's font, its screen text, the picture drawer, the loading screen and
    // the screen overlays (the last two over the desktop scene's textures only).
    std::unique_ptr<overlay::Font> m_font;
    overlay::OverlayClock m_overlayClock;
    std::function<double()> m_animationClock;
    std::shared_ptr<overlay::ScreenText> m_screenText;
    overlay::ScreenTextureDrawer m_screenTextureDrawer{m_executor, m_ndcConverter};
    std::unique_ptr<overlay::LoadingScreen> m_loadingScreen;
    bool m_viewsCoverable = false;
    bool m_viewsCovered = false;
    std::unique_ptr<overlay::ScreenOverlay> m_screenOverlay;
    std::unique_ptr<overlay::MiniMap> m_miniMap;
    std::unique_ptr<site::FootprintImageRenderer> m_footprint;
    std::function<bool()> m_worldUpdating;
    std::chrono::steady_clock::time_point m_lastFrameEnd{};
    std::optional<double> m_lastFrameSeconds;
    std::unique_ptr<lighting::LightViewLegend> m_lightViewLegend;
    std::unique_ptr<ViewRenderer> m_viewRenderer;
    physics::IPhysics* m_physics = nullptr;
    std::unique_ptr<world::AutoFocus> m_autoFocus;
    // How the views' exposure follows each rendered frame: at once after a change of the sky, the
    // sun or the time of day (a view restored from the host), a render style or the quality, and
    // during a still capture; frozen during a panorama; gradually otherwise.
    world::ExposureControl m_exposureControl{m_registry, m_timeOfDay};
    vulkan::VulkanInitializer* m_vulkanInitializer = nullptr;
    // Set by the capture's start (on its thread), taken by the next prepareFrame.
    std::atomic<bool> m_captureStarted{false};
    // When the last frame's focus was updated.
    std::chrono::steady_clock::time_point m_lastFocusUpdate = std::chrono::steady_clock::now();
    std::unique_ptr<rhi::GPUJobRunner> m_jobRunner;
    int m_stereoMode = 0;
    SectionPlaneState m_sectionPlane;
    // Shared by the updaters: their builds never overlap.
    std::mutex m_bvhBuildMutex;
    std::shared_ptr<bvh::AccelerationStructureUpdaterBase> m_shadowBVHUpdater;
    std::shared_ptr<bvh::AccelerationStructureUpdaterBase> m_giBVHUpdater;
    std::unique_ptr<gi::hwrt::GIPathSpaceFiltering> m_psf;
    std::unique_ptr<gi::hwrt::GIDynamicDiffuse> m_ddgi;
    std::unique_ptr<gi::hwrt::MeshletBoundingBoxBvh> m_meshletBBBvh;
    // Made when a BVH debug view is first asked for.
    std::unique_ptr<bvh::BvhDebugDraw> m_bvhDebugDraw;
    // Whether the boxes were last told of a running capture.
    bool m_meshletBoxesCapturing = false;
    // Frames the capture has waited for the boxes' counts.
    uint32_t m_meshletBoxesHeldFrames = 0;
    // The sun and sky of the frame as the probe grid's rays see them.
    gi::hwrt::ProbeFrameInputs m_probeFrame;
    // The GI updater has not yet asked for its first build.
    bool m_giBVHUpdaterNeedsBuild = false;
    bool m_globalIllumination = true;
    // The views' sunlight while ray-traced sun shadows are in use (null unless the scene is the
    // desktop scene rendering manager).
    std::unique_ptr<vulkan::VulkanRaytracingSunlight> m_raytracedSunlight;
    bool m_rayTracedSunShadowsStopped = false;
    // The sun's global shadow map was redrawn since the shadow updater last asked for a build.
    bool m_globalShadowMapChanged = true;
    std::atomic<void (*)(int32_t)> m_sunShadowStatusCallback{nullptr};
    // The elapsed time the shutter effect follows (seconds since construction).
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

} // namespace vistrel::renderer::rl
