#pragma once

// The frame renderer of the reduced, web-quality render path. The render window drives it like
// the desktop renderer, through the same base (prepareFrame, startPipeline, renderOnScreen), but
// a frame has no global illumination, denoising, ray-traced shadows, light-buffer chain, screen
// sky cache or stereo recycling: one web view (RenderInstanceWeb) draws the scene into its
// G-buffer, lights it with the sun (shadowed by the cascades it fits, or by the global shadow map
// with r_useGlobalShadowMap), the sky box and the web light manager's lights, and the web auto
// exposure meters the result on the GPU before the view tone maps it.
//
// It owns the frame-level objects of that path: the sky (atmosphere, cube maps, sky box drawer),
// the sun's shadow maps, the BRDF table, the exposure control, the web auto exposure with a
// render-target manager of its own, the window's font, the console's drawing, the screen overlays
// with the light view's legend, the mini map of the scene side it draws (the web one's, or the
// desktop one's on a render window's web path), the drawer of the auxiliary renderables it is
// given and exactly one view. Normalised device coordinates follow the OpenGL convention. Render
// thread only.

#include "rl/base/RendererBase.h"
#include "rl/instance/RenderInstanceWeb.h"
#include "rl/overlay/OverlayClock.h"
#include "rl/overlay/ScreenTextureDrawer.h"
#include "rl/selection/SelectionHighlight.h"
#include "rl/sky/AtmosphereRenderer.h"

#include "control/automatic/ExposureControl.h"
#include "foundation/math/Aabb.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <vector>

namespace vistrel::physics {
class IPhysics;
}

namespace vistrel::renderer {
class CubemapManager;
}

namespace vistrel::renderer::world {
class ViewDataManager;
class AutoFocus;
class Camera;
class LightManager;
class LightManagerBase;
class LightManagerWeb;
class TextureDataManager;
class TimeOfDay;
} // namespace vistrel::renderer::world

namespace vistrel::renderer::rl {

class BrdfLookupTable;
class ViewRenderer;
namespace shadow {
class LocalShadowMapGenerator;
}
class ConsoleRenderer;
class ConsoleState;
class OverlayFont;
class ISceneRenderingManager;
class SceneRenderingManager;
class SceneRenderingManagerWeb;
namespace lighting {
class LightViewLegend;
}
namespace overlay {
class Font;
class LoadingScreen;
class MiniMapBase;
class ScreenOverlay;
} // namespace overlay
class SkyBoxDrawer;
class SunShadowsWeb;
namespace post {
class AutoExposureWeb;
}

namespace auxrenderables {
class AuxRenderablesDrawer;
class AuxRenderablesManager;
} // namespace auxrenderables

class RendererWeb : public RendererBase {
public:
    RendererWeb(const CVarRegistry& registry, rhi::RendererErrorState& errorState, FilesystemBase& filesystem,
                RenderingMode& renderingMode, ISceneRenderingManager& sceneRenderingManager,
                world::TimeOfDay& timeOfDay, const Aabb& sceneBounds,
                std::shared_ptr<rhi::GPUResourceAllocator> allocator, rhi::RenderExecutor& executor);
    ~RendererWeb() override;

    void prepareFrame(const ::vistrel::control::CameraControl& camera, bool windowFocused,
                      glm::uvec2 scaledWindowSize) override;
    // One frame of the view; the second eye stays empty. A frame the rendering mode skips meters
    // the exposure from the view's last targets and gives the final image again.
    EyeResults startPipeline(const ::vistrel::control::CameraControl& camera, IWatchdog* watchdog) override;
    void drawConsole() override;
    // Always the web path.
    rhi::GpuMode getUsedGpu() const override { return rhi::GpuMode::WEB; }
    void onShutdown() override;
    void preSwitchBuffer(IWatchdog*) override {}
    void postSwitchBuffer(IWatchdog*) override {}
    void renderOnScreen(EyeResults& results) override;
    void postFrameUpdate() override {}
    glm::uvec2 getWindowSize() const override { return m_windowSize; }
    void setWindowSize(const glm::uvec2& size) override { m_windowSize = size; }
    // The loading screen over the window while it is shown (overlay::LoadingScreen).
    void drawLoadingScreen() const override;
    bool hasChangingOverlays() const override;
    void initializeSpec(RenderWindowParams params) override;
    RenderInstanceWeb& getRenderInstance(size_t index) const override;
    size_t getRenderInstanceCount() const override { return m_instances.size(); }

    const world::Camera& getMainCamera() const;
    glm::uvec2 getResolution() const;
    std::shared_ptr<rhi::Texture2D> getVirtualViewFinderTexture() const { return nullptr; }

    // The world's lights, shaded deferred after the sun; null: no artificial light. Over the web
    // scene side they are its own lights from the start, whose shadow maps this renderer assigns
    // and draws.
    void setLightManager(const world::LightManagerWeb* lights) noexcept { m_lights = lights; }
    // The desktop scene side's lights (a render window's web path), shaded deferred after the sun
    // with their shadow maps, which this renderer assigns and draws; null: no artificial light.
    void setDesktopLightManager(world::LightManager* lights) noexcept { m_desktopLights = lights; }
    // The saved views whose thumbnails this renderer draws, one a frame (of the desktop scene side
    // only: the one drawn or the edited one; the web side keeps none); null: none.
    void setViewDataManager(world::ViewDataManager* views);
    ViewRenderer* getViewRenderer() noexcept { return m_viewRenderer.get(); }
    // The auxiliary renderables (annotations, icons, paths, gizmos), brought up to date for the
    // main view's camera each frame and drawn over its final image; null: none.
    void setAuxRenderablesManager(auxrenderables::AuxRenderablesManager* renderables);
    auxrenderables::AuxRenderablesDrawer* getAuxRenderablesDrawer() noexcept { return m_auxDrawer.get(); }
    // The desktop scene side that follows the world edit by edit (a render window's web path has
    // it beside the web one): the view's highlights draw its entities and the saved views'
    // thumbnails show it; null: the highlights draw the side this renderer draws, and over the web
    // one no thumbnails are drawn. Given before initialisation and before the views.
    void setEditedScene(SceneRenderingManager* scene) noexcept { m_editedScene = scene; }
    // What the view highlights (the render window's hovered and selected entities); null: nothing.
    void setSelectionHighlightProvider(std::shared_ptr<selection::SelectionHighlight::IDataProvider> provider);
    // The world's physics, whose rays find the depth of field's automatic focus; null: a fixed
    // focus.
    void setPhysics(physics::IPhysics* physics);
    world::AutoFocus* getAutoFocus() noexcept { return m_autoFocus.get(); }
    void setConsole(ConsoleState* console, OverlayFont* font);
    // The window's font, built at initialisation (silent until then, or without its file).
    overlay::Font& getFont() noexcept { return *m_font; }
    // The frame clock: the exposure adapts over its last frame's duration (1/60 s without one).
    void setOverlayClock(overlay::OverlayClock clock) { m_clock = std::move(clock); }
    void notifyCaptureStarted() noexcept { m_captureStarted.store(true); }
    void requestInstantExposure() noexcept { m_exposureControl.requestInstantAdjustment(); }

    // The fixed pictures over the frame (the custom overlay, the capture's progress, the time of
    // day's digits, the viewfinder); none where the world's textures are not reachable.
    overlay::ScreenOverlay* getScreenOverlay() noexcept { return m_screenOverlay.get(); }
    // The loading screen: while g_displayLoadingScreen is on, and after it while the scene's
    // textures that were loading then still load; none where the world's textures are not
    // reachable.
    const overlay::LoadingScreen* getLoadingScreen() const noexcept { return m_loadingScreen.get(); }
    // The scene side's mini map, brought up to date each frame while it has a user; the window
    // gives it its viewer. None over a scene side of another kind.
    overlay::MiniMapBase* getMiniMap() noexcept { return m_miniMap.get(); }
    // The sky's cube maps and atmosphere (the sky box and the sun's occlusion a scene export reads).
    CubemapManager& getCubemapManager() noexcept { return *m_cubemaps; }
    AtmosphereRenderer& getAtmosphere() noexcept { return m_atmosphere; }
    const SunShadowsWeb& getSunShadows() const noexcept { return *m_sunShadows; }
    bool hasSunShadowMap() const noexcept { return m_sunShadowMapDrawn; }
    const post::AutoExposureWeb& getAutoExposure() const noexcept { return *m_autoExposure; }
    // The draw that places the view's final image in `target` (the window: rows from the top).
    rhi::DrawCall makeOnScreenDrawCall(const EyeResults& results, const rhi::RenderTarget& target) const;

private:
    void updateSunAndSky(IWatchdog* watchdog);
    // The lights whose local shadow maps this renderer keeps: the desktop scene side's when given,
    // else the web scene side's own while the views shade with them; null: none.
    world::LightManagerBase* shadowedLights() const noexcept;
    // The local shadow maps of those lights: assigned before the frame, drawn before the view.
    void assignLocalShadowMaps(const ::vistrel::control::CameraControl& camera, bool windowFocused);
    void updateAutoFocus();
    void updateAuxRenderables(bool skipping);
    void deliverCaptureFrame(const EyeResults& results, bool skipping);

    ISceneRenderingManager& m_sceneRenderingManager;
    world::TimeOfDay& m_timeOfDay;
    const Aabb& m_sceneBounds;
    const world::LightManagerWeb* m_lights = nullptr;
    world::LightManager* m_desktopLights = nullptr;
    // The web scene side this renderer draws; null over the desktop one.
    SceneRenderingManagerWeb* m_webScene = nullptr;
    std::unique_ptr<shadow::LocalShadowMapGenerator> m_localShadows;
    std::size_t m_shadowFrame = 0;
    std::unique_ptr<world::AutoFocus> m_autoFocus;
    std::chrono::steady_clock::time_point m_lastFocusUpdate = std::chrono::steady_clock::now();
    std::unique_ptr<BrdfLookupTable> m_brdfTable;
    AtmosphereRenderer m_atmosphere;
    std::unique_ptr<CubemapManager> m_cubemaps;
    std::unique_ptr<SkyBoxDrawer> m_skyBoxDrawer;
    std::unique_ptr<SunShadowsWeb> m_sunShadows;
    bool m_sunShadowMapDrawn = false;
    world::ExposureControl m_exposureControl;
    std::shared_ptr<rhi::RenderTargetManager> m_exposureTargets;
    std::unique_ptr<post::AutoExposureWeb> m_autoExposure;
    std::unique_ptr<overlay::Font> m_font;
    std::unique_ptr<ConsoleRenderer> m_console;
    // The view's images and the window are the device's, rows from the top as on the desktop path:
    // its pictures are placed in the device's convention, not the web path's own.
    overlay::ScreenTextureDrawer m_screenTextureDrawer{m_executor, NdcConverter::VULKAN};
    // Shown by the screen overlay while the light view is on.
    std::unique_ptr<lighting::LightViewLegend> m_lightViewLegend;
    std::unique_ptr<overlay::ScreenOverlay> m_screenOverlay;
    world::TextureDataManager* m_textures = nullptr;
    std::unique_ptr<overlay::LoadingScreen> m_loadingScreen;
    std::unique_ptr<overlay::MiniMapBase> m_miniMap;
    std::shared_ptr<selection::SelectionHighlight::IDataProvider> m_highlightProvider;
    SceneRenderingManager* m_editedScene = nullptr;
    std::unique_ptr<ViewRenderer> m_viewRenderer;
    auxrenderables::AuxRenderablesManager* m_auxRenderables = nullptr;
    std::unique_ptr<auxrenderables::AuxRenderablesDrawer> m_auxDrawer;
    overlay::OverlayClock m_clock;
    std::vector<std::unique_ptr<RenderInstanceWeb>> m_instances;
    std::atomic<bool> m_captureStarted{false};
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

} // namespace vistrel::renderer::rl
