#pragma once

// The owner of everything between the engine and the screen, built on the render thread once a
// window exists: the window wrapper (the application's window or the renderer's own), the frame
// timer, the Vulkan initialiser with the device, the executor and the GPU resource allocator,
// the camera control with the spectator that moves it, the rendering mode, the frame renderer
// with the scene side it draws, and the interface layers through which the interface hands
// requests to the render thread. `run` is the render loop (RenderWindowLoop.cpp); the handlers
// of console variables are in RenderWindowConsoleVariables.cpp.
//
// The scene rendering (the world's materials, models, instances and lights on the GPU), its
// texture data manager and the physics world it measures lights in are built here, observe the
// world's collections and are brought up to date around every world switch. The places where
// input, selection, the in-viewport user interface, captures and editing plug in are marked in
// the loop.
//
// Threads: built, run and destroyed on the render thread. The waits, `requestQuit`, `stop`, the
// watchdog pause and the interface layers' requests come from other threads.
//
// The frame renderer is the desktop one, or the reduced web-quality one when `sys_gpu` is 6 as
// the window is built (from the start-up files or commands; the device then sets it to its
// vendor's mode, as on the desktop path). The web renderer draws the same scene side, so it
// follows the host's edits too, with the same mini map, view thumbnails, highlights and auxiliary
// renderables; the Mitsuba export reads the scene side and the sky of whichever renderer is built.

#include "system/AnnotationAPILayer.h"
#include "system/CameraAPILayer.h"
#include "system/DateParamsAPILayer.h"
#include "system/EntityGroupManagerApiLayer.h"
#include "system/PlaceholderManagerApiLayer.h"
#include "editing/placeholder/PlaceholderManager.h"
#include "editing/site/GroupIntersectionManager.h"
#include "system/TimerLinux.h"

#include "api/public/CameraParams.h"
#include "api/public/VistrelInitParams.h"
#include "foundation/math/Aabb.h"
#include "foundation/signals/SignalContainer.h"
#include "foundation/threading/Event.h"
#include "rl/auxrenderables/AnnotationManager.h"
#include "world/entities/EntityId.h"
#include "world/groups/EntityGroupManager.h"

#include <glm/vec2.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

class Filesystem;
class FilesystemBase;
class Crasher;
class IVistrel;
class IWatchdog;
class WindowWrapper;
struct ExternalWindowArguments;

namespace vistrel::renderer {
class CVarRegistry;
namespace rhi {
class GPUResourceAllocator;
class RenderExecutor;
class RendererErrorState;
} // namespace rhi
namespace editing::selection {
class DebugSelectionConsole;
class DebugSelectionHandler;
class SelectionHandler;
} // namespace editing::selection
namespace editing::placement {
class AssetInteractionLayer;
}
namespace input {
class InputBase;
class InputHandler;
class MouseInteractionHandler;
struct InputEvent;
} // namespace input
namespace world {
class ModelData;
class PhysicWalkingBody;
class Spectator;
class SubsampleAutomatic;
class SpectatorTeleporter;
class TextureDataManager;
class ViewDataManager;
class WorldDataManager;
enum class StandaloneMode : std::uint32_t;
} // namespace world
namespace rl {
namespace auxrenderables {
class AuralizationToAuxRenderablesUpdateHelper;
class AuxRenderablesManager;
} // namespace auxrenderables
namespace gui::noesis {
class NoesisGuiLayer;
}
namespace selection {
class Highlighter_DebugUi;
}
class FramePassTimes;
class SceneRenderingManager;
class SceneRenderingManagerWeb;
class Renderer;
class RendererBase;
class RendererWeb;
class RenderingMode;
} // namespace rl
namespace vulkan {
class VulkanInitializer;
class VulkanExecutor;
} // namespace vulkan
} // namespace vistrel::renderer

namespace vistrel::renderer::capture {
class BenchmarkRecorder;
class CaptureController;
} // namespace vistrel::renderer::capture

namespace vistrel::renderer::system {

} // namespace vistrel::renderer::system

namespace vistrel::control {
class CameraControl;
}

namespace vistrel::physics {
class Physics;
}

namespace vistrel::renderer::system {

class CommandHandler;
class Console;
class ConsoleOverlay;

class RenderWindow : public SignalContainer {
public:
    // Throws std::runtime_error "Could not initialize Vulkan." when no device can be set up.
    RenderWindow(IVistrel* engine, VistrelInitParams& params, Filesystem& filesystem, CVarRegistry& registry,
                 rhi::RendererErrorState& errorState, CommandHandler& commands, Console& console,
                 world::WorldDataManager& world, IWatchdog& watchdog, const ExternalWindowArguments* externalWindow);
    ~RenderWindow() override;
    RenderWindow(const RenderWindow&) = delete;
    RenderWindow& operator=(const RenderWindow&) = delete;

    // The render loop: returns when quitting was asked for (or the watchdog fired).
    void run();
    void requestQuit();
    // requestQuit, then joins the assigned thread (not when called on that thread).
    void stop();
    // Clears running and releases every waiter.
    void cleanup();
    bool isRunning() const { return m_running.load(); }
    bool isReadyToShutdown() const { return !m_running.load(); }
    void assignThread(std::shared_ptr<std::thread> thread);

    // Blocks until n + 1 frames have ended after the call; answers false when the wait ended
    // otherwise (the loop ended, or the wait timed out).
    bool waitForNumFramesRendered(size_t n);
    void releaseFrameRenderedEvents();
    // Sets (or with null clears) the event notified in frames in which the renderer rests.
    void setOnLoopModeIdleCallback(std::shared_ptr<vistrel::Event> event);
    void pauseWatchdog();
    void resumeWatchdog();
    // The frame watchdog's time-out now: watchdogTimeout's whole seconds, three times them for a
    // high-quality capture's frames, and ProcessorDeviceWatchdogFactor times that on a device
    // that runs on the processor.
    std::chrono::milliseconds getWatchdogTimeout() const;
    static constexpr int64_t ProcessorDeviceWatchdogFactor = 5;

    void triggerWindowResize(glm::ivec2 size);
    void triggerWindowFocusChanged(bool focused);
    void setWindowCaption(const std::wstring& caption);
    const void* getNativeWindowHandleRef() const;
    void enqueueConsoleCommand(const std::string& text, const std::shared_ptr<vistrel::Event>& event,
                               std::shared_ptr<std::string> failure = nullptr);
    void enqueueLambdaCommand(const std::function<void()>& function, const std::shared_ptr<vistrel::Event>& event);
    bool loadConfig(const std::filesystem::path& file, bool silent);
    bool setOnHmdActivationCallback(void (*callback)(int, bool));
    bool isHmdActive() const { return false; }
    bool setOnRendererErrorCallback(VistrelCallbackProcRendererError callback);

    // The main camera's record as of the last frame, with what was set since on top. Any thread.
    CameraParams getCameraParams() const;
    // Render thread: the record's view goes to the spectator (a target view; the home view
    // unless flag 16), the rest to the camera control, the projection to its variables.
    void setCameraParams(const CameraParams& params, uint32_t flags);

    // Render thread: the spectator flies to a target view.
    bool isCameraInTransition() const;
    // Render thread: the main camera's state as console lines.
    std::vector<std::string> getCameraStateAsCVarLinesForExport() const;
    // Scene textures are still loading or the world is being updated (render thread).
    bool isAsyncUpdateInProgress() const;

    void logMemoryUsage(const std::string& title, bool brief);
    // Saves the world file under a watchdog time-out of 300 s; the configured time-out is restored
    // afterwards, also when the save throws (which it passes on).
    void saveWorld(const std::filesystem::path& path, world::StandaloneMode mode);
    // The same through another file layout (a bundle's).
    void saveWorld(const std::filesystem::path& path, FilesystemBase& filesystem, world::StandaloneMode mode);
    bool isUsingVulkan() const;
    bool isUsingHardwareAcceleratedRaytracing() const;

    CameraAPILayer& getCameraApiLayer() { return m_cameraLayer; }
    DateParamsAPILayer& getDateParamsAPILayer() { return m_dateLayer; }
    AnnotationAPILayer& getAnnotationApiLayer() { return m_annotationLayer; }
    EntityGroupManagerApiLayer& getEntityModelGroupApiLayer() { return m_entityGroupLayer; }
    PlaceholderManagerApiLayer& getPlaceholderManagerApiLayer() { return m_placeholderLayer; }
    editing::placeholder::PlaceholderManager& getPlaceholderManager() { return m_placeholderManager; }
    // Any thread: the callback hears where the user placed a placeholder model.
    void setOnPlaceholderPlacedCallback(PlaceholderPlacedCallback callback)
    {
        m_placeholderManager.setPlacementCallback(callback);
    }
    // Render thread only.
    rl::auxrenderables::AnnotationManager& getAnnotationManager() { return m_annotationManager; }
    world::EntityGroupManager& getEntityGroupManager() { return m_entityGroupManager; }
    editing::site::GroupIntersectionManager& getGroupIntersectionManager() { return m_groupIntersections; }
    std::mutex& getGuiMutex() { return m_guiMutex; }
    // The in-viewport UI's layer while showGui is on, else null; used under the GUI lock.
    rl::gui::noesis::NoesisGuiLayer* getGuiLayer() const;
    const TimerBase& getTimer() const { return m_timer; }
    WindowWrapper& getWindowWrapper() { return *m_window; }
    // Frames that had a swapchain to present to since the window was built.
    uint64_t getPresentedFrameCount() const { return m_presentedFrames.load(); }
    uint64_t getFrameCount() const { return m_frames.load(); }
    world::WorldDataManager& getWorld() { return m_world; }
    rhi::RendererErrorState& getRendererErrorState() { return m_errorState; }
    // The desktop renderer; render thread only, never on the web path.
    rl::Renderer& getRenderer() { return *m_renderer; }
    // None before the window's renderer is made, nor on the web path.
    rl::Renderer* findRenderer() noexcept { return m_renderer.get(); }
    // The renderer that draws the frames (the desktop or the web one); none before it is made.
    rl::RendererBase* findFrameRenderer() noexcept { return m_frameRenderer; }
    capture::CaptureController& getCaptureController() { return *m_capture; }
    rl::RenderingMode& getRenderingMode() { return *m_renderingMode; }
    const world::SubsampleAutomatic& getSubsampling() const { return *m_subsampling; }
    // The resolution scale the rendering mode was last given (the larger of the upscale factor
    // and the inverse of the subsample factor).
    float getInterruptionScale() const noexcept { return m_interruptionScale.load(); }
    // The scene side the world's edits reach (on the web path too, where the web renderer draws
    // the web scene side that mirrors it).
    rl::SceneRenderingManager& getSceneRendering() { return *m_sceneRendering; }
    // The web path's own scene side, which its renderer draws; none on the desktop path.
    rl::SceneRenderingManagerWeb* findWebScene() noexcept { return m_webScene.get(); }
    // The saved views with their thumbnail textures and render requests; render thread only.
    world::ViewDataManager& getViewDataManager() { return *m_views; }
    ::vistrel::control::CameraControl& getCameraControl() { return *m_cameraControl; }
    world::Spectator& getSpectator() { return *m_spectator; }
    // The input object the application's mouse and key events go to (under the gui mutex), and
    // the handler of its bindings.
    std::shared_ptr<input::InputBase> getInput() const { return m_input; }
    input::InputHandler& getInputHandler() { return *m_inputHandler; }
    physics::Physics& getPhysics() { return *m_physics; }
    // Forwarded to the input handler; the callbacks run where the key event is dispatched. The
    // registrations answer false once the input is gone (the window shuts down); the caller
    // holds the gui mutex.
    bool registerExternalKeyDownInputCallback(uint16_t key, std::function<void(const input::InputEvent&)> callback);
    bool registerExternalKeyUpInputCallback(uint16_t key, std::function<void(const input::InputEvent&)> callback);
    // The callback hears true when a game controller got connected and false when it went.
    bool registerInputDeviceChangeCallback(std::function<void(bool)> callback);
    // The selection of model instances under the pointer; null once the window shuts down.
    std::shared_ptr<editing::selection::SelectionHandler> getSelectionHandler() const { return m_selection; }
    // The callbacks on entities under the pointer; null once the window shuts down.
    std::shared_ptr<input::MouseInteractionHandler> getMouseInteractionHandler() const { return m_mouseInteraction; }
    // The highlights the application asks for (any thread); null outside scene interaction, in
    // model selection and in multi asset placement.
    std::shared_ptr<editing::placement::AssetInteractionLayer> getAssetInteractionLayer() const;

private:
    void setupVulkan();
    // The scene rendering with its texture data manager and physics world, observing the world.
    void initializeSceneRendering();
    void uninitializeSceneRendering();
    void setupViewerAndRenderer();
    // A cut of the view: the exposure adapts at once.
    void requestInstantExposure();
    // The input object, its handler and the spectator's walking body, teleporter and ray test.
    void setupInput(const ExternalWindowArguments* externalWindow);
    // The spectator goes with its walking body before the physics world.
    void releaseViewer();
    // The steps of a frame that wait for the physics world's last step: answers whether it
    // finished in time (the selection, mouse interaction and simulation depend on it).
    bool updateAfterPhysicsStep();
    void initialize();
    void initConsoleVariables();
    // The modes that `sel_mode` and `sel_sceneInteractionMode` leave on.
    void updateSelectionHandlerDataProvider(bool sceneInteraction, int mode);
    // d_lightTest: material type, light type, then variation, light shape and count.
    void buildLightTest(const std::vector<std::string>& words);
    void update();
    // The camera's steps of a frame: spectator, camera control and the interruptions they cause.
    void updateCamera(bool boundsChanged, bool physicsReady, bool hq);
    void renderFrame(bool hq);
    void notifyFrameRendered();
    void applyWatchdogTimeout(bool hq);
    // Answers whether the bounds of the scene changed.
    // Holds a pending switch back while `hq` (a high-quality capture runs or waits to start).
    bool switchWorldBuffers(bool hq);
    // Queues the saved views whose thumbnails are due after a world update.
    void queueViewThumbnails(bool sceneChanged);
    // The web scene side follows the switch's changes on the web path: entities moved with their
    // models unchanged or removed, materials changed or added and the lights it takes as an edit
    // in place; after any other change (an entity it never held, one given another model, a
    // material removed or drawn another way) it takes the scene's applied world again as a whole
    // (as a world file of it holds it).
    void updateWebScene(bool sceneChanged);
    // Gives the web scene side the switch's changes as an edit; false when they need the whole
    // world.
    bool takeWebSceneEdits();
    void loadWholeWebScene();
    // The land beyond the model in the colour of the model's ground: found with each switched
    // world, and taken again once the ground's albedo texture has loaded.
    void updateLandAlbedo(bool switched);
    // The scene's bounds into the window's box; answers whether they changed.
    bool updateGlobalBoundingBox();
    void logSwitchedWorldFrame();
    // Logs, as a capture ends, its time from its preparation and the pipelines made meanwhile.
    void followCapturePipelines();

    VistrelInitParams& m_params;
    CVarRegistry& m_registry;
    CommandHandler& m_commands;
    rhi::RendererErrorState& m_errorState;
    Filesystem& m_filesystem;
    world::WorldDataManager& m_world;
    IWatchdog& m_watchdog;
    Console& m_console;
    std::shared_ptr<std::thread> m_thread;
    TimerLinux m_timer;
    std::shared_ptr<WindowWrapper> m_window;
    std::unique_ptr<vulkan::VulkanInitializer> m_vulkan;
    std::unique_ptr<vulkan::VulkanExecutor> m_executor;
    // Each named pass's GPU time (the executor's listener), recorded while r_profiler or
    // r_profilerLog is on and for the frame after r_logNextFrame: reportPassTimes, once a frame,
    // writes what came back to the console and the log.
    std::shared_ptr<rl::FramePassTimes> m_passTimes;
    std::atomic<bool> m_passTimesAsked{false};
    std::optional<std::uint64_t> m_passTimesFrame;
    void reportPassTimes();
    std::shared_ptr<rhi::GPUResourceAllocator> m_allocator;
    // The bounds of everything drawn (the camera's clip planes cover it) and of the scene alone
    // (the sun's shadow covers it: the auxiliary renderables cast none).
    Aabb m_globalBoundingBox;
    Aabb m_sceneBoundingBox;
    std::unique_ptr<rl::RenderingMode> m_renderingMode;
    // Lowers the views' shading resolution while frames are slow; the renderer reads it.
    std::unique_ptr<world::SubsampleAutomatic> m_subsampling;
    std::shared_ptr<::vistrel::control::CameraControl> m_cameraControl;
    std::unique_ptr<world::Spectator> m_spectator;
    std::shared_ptr<input::InputBase> m_input;
    std::unique_ptr<Crasher> m_crasher;
    std::shared_ptr<world::PhysicWalkingBody> m_walkingBody;
    std::shared_ptr<world::SpectatorTeleporter> m_teleporter;
    std::unique_ptr<input::InputHandler> m_inputHandler;
    std::shared_ptr<editing::selection::SelectionHandler> m_selection;
    std::shared_ptr<input::MouseInteractionHandler> m_mouseInteraction;
    std::unique_ptr<physics::Physics> m_physics;
    std::unique_ptr<world::TextureDataManager> m_textures;
    std::unique_ptr<rl::SceneRenderingManager> m_sceneRendering;
    // The web path's scene side: the world as a whole, taken again after every switch that
    // changed the scene.
    std::unique_ptr<rl::SceneRenderingManagerWeb> m_webScene;
    // The model of each entity as the web scene side last took the whole world: an entity sent
    // again with the same model only moved.
    std::unordered_map<world::EntityId, std::weak_ptr<world::ModelData>> m_webSceneModels;
    // The saved views and their thumbnails.
    std::unique_ptr<world::ViewDataManager> m_views;
    // Drawn over the finished frame: the sound sources' icons.
    std::unique_ptr<rl::auxrenderables::AuxRenderablesManager> m_auxRenderables;
    std::unique_ptr<rl::auxrenderables::AuralizationToAuxRenderablesUpdateHelper> m_soundIcons;
    // Read by the renderer's console overlay: made before the renderer, gone after it.
    std::unique_ptr<ConsoleOverlay> m_consoleOverlay;
    std::unique_ptr<rl::Renderer> m_renderer;
    // The web path's renderer, built instead of the desktop one.
    std::unique_ptr<rl::RendererWeb> m_webRenderer;
    // Whichever of the two draws the frames.
    rl::RendererBase* m_frameRenderer = nullptr;
    bool m_webPath = false;
    // The developer's highlight debug drawing over the views and its console commands.
    std::unique_ptr<editing::selection::DebugSelectionHandler> m_debugSelection;
    std::unique_ptr<rl::selection::Highlighter_DebugUi> m_debugHighlighter;
    std::unique_ptr<editing::selection::DebugSelectionConsole> m_debugConsole;
    std::unique_ptr<capture::CaptureController> m_capture;
    std::unique_ptr<capture::BenchmarkRecorder> m_benchmark;
    CameraAPILayer m_cameraLayer;
    DateParamsAPILayer m_dateLayer;
    rl::auxrenderables::AnnotationManager m_annotationManager;
    AnnotationAPILayer m_annotationLayer;
    world::EntityGroupManager m_entityGroupManager;
    editing::site::GroupIntersectionManager m_groupIntersections;
    EntityGroupManagerApiLayer m_entityGroupLayer;
    editing::placeholder::PlaceholderManager m_placeholderManager{m_registry};
    mutable std::mutex m_assetLayerMutex;
    std::shared_ptr<editing::placement::AssetInteractionLayer> m_assetLayer;
    PlaceholderManagerApiLayer m_placeholderLayer{m_placeholderManager};
    mutable std::mutex m_cameraMutex;
    // The main camera's record as the last frame left it, for readers on other threads.
    CameraParams m_camera;
    std::atomic<bool> m_running{true};
    bool m_initialSwitchPending = true;
    // The model's ground material while its albedo texture has not yet loaded.
    std::optional<world::EntityId> m_landMaterialLoading;
    // A view set through `setCameraParams` has not yet reached the camera: the spectator takes
    // it at its next update (a walking one with a finished physics step).
    bool m_viewAwaitingSpectator = false;
    // A committed update was switched in and its scene's textures may still be loading: the
    // first frame after which nothing loads says so in the log.
    bool m_switchedWorldLoading = false;
    // The first frame of a switched world: when its switch started, and the seconds of its
    // switch and of its presentation (the device finishing the frame's work), for its log line.
    struct SwitchedFrameTimes {
        std::chrono::steady_clock::time_point start;
        double switchSeconds = 0.0;
        double presentSeconds = 0.0;
        // Frames since the switch whose views the loading screen covered.
        int coveredFrames = 0;
        bool viewsCovered = false;
        // The executor's pipeline counters when the switch ended.
        uint32_t pipelinesBefore = 0;
        double pipelineSecondsBefore = 0.0;
    };
    std::optional<SwitchedFrameTimes> m_switchedFrame;
    // The running capture: when its preparation began and the executor's pipeline counters then.
    struct CapturePipelines {
        std::chrono::steady_clock::time_point start;
        uint32_t pipelinesBefore = 0;
        double pipelineSecondsBefore = 0.0;
    };
    std::optional<CapturePipelines> m_capturePipelines;
    std::mutex m_frameWaitersMutex;
    std::vector<std::shared_ptr<vistrel::Event>> m_frameRenderedWaiters;
    std::mutex m_loopIdleMutex;
    std::shared_ptr<vistrel::Event> m_loopModeIdleEvent;
    std::atomic<void (*)(int, bool)> m_hmdCallback{nullptr};
    std::mutex m_switchBufferMutex;
    std::wstring m_lastWindowCaption;
    std::mutex m_guiMutex;
    std::atomic<uint64_t> m_presentedFrames{0};
    std::atomic<uint64_t> m_frames{0};
    std::atomic<float> m_interruptionScale{1.0f};
    // The frame renderer drew the views in the last frame (it rests on a converged image).
    bool m_pipelineRan = false;
    // Resting frames: whether the next frame may rest (restsNextFrame), the seconds of final
    // images made since the views were last drawn (the exposure settles over them), whether the
    // last frame rested, and the size and time of the last presented image.
    bool restsNextFrame(glm::uvec2 size) const;
    void noteFrameShown(bool pipelineRuns, bool resting, bool presented, glm::uvec2 size, bool overlaysShown);
    double m_settlingSeconds = 0.0;
    bool m_wasResting = false;
    glm::uvec2 m_shownSize{0, 0};
    // The last presented image showed a changing overlay (the console, a loading screen, screen
    // text): the window rests only once an image without it is on the screen.
    bool m_shownOverlays = false;
    std::chrono::steady_clock::time_point m_shownAt;
    // The in-viewport UI (a layer while showGui is on), made in initialize(), gone first.
    std::unique_ptr<class RenderWindowGui> m_gui;
    void initGui();
};

} // namespace vistrel::renderer::system
