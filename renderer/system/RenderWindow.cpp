// Construction, the Vulkan set-up, window events and the camera of the render window.

#include "system/RenderWindow.h"

#include "rl/frame/FramePassTimes.h"
#include "system/RenderWindowGui.h"

#include "system/CommandHandler.h"
#include "system/Console.h"
#include "system/ConsoleCommand.h"
#include "system/ConsoleOverlay.h"
#include "system/SelectionHighlightProvider.h"

#include "capture/BenchmarkRecorder.h"
#include "foundation/filesystem/VistrelVersionFileReader.h"
#include "capture/CaptureController.h"
#include "capture/VideoEncoder.h"
#include "capture/VideoSoundSources.h"
#include "control/automatic/SubsampleAutomatic.h"
#include "control/camera/CameraControl.h"
#include "control/views/ViewDataManager.h"
#include "control/handlers/InputHandler.h"
#include "control/handlers/KeyCodes.h"
#include "control/spectator/PhysicWalkingBody.h"
#include "control/spectator/Spectator.h"
#include "control/spectator/SpectatorTeleporter.h"
#include "editing/interaction/MouseInteractionHandler.h"
#include "editing/selection/DebugSelectionConsole.h"
#include "editing/selection/DebugSelectionHandler.h"
#include "editing/selection/Highlighter_DebugUi.h"
#include "editing/selection/SelectionHandler.h"
#include "input/InputBase.h"
#include "input/MakeSharedInputBase.h"
#include "rl/frame/RenderingMode.h"
#include "rl/physics/PhysicsDebugDrawer.h"
#include "sound/Auralization.h"
#include "foundation/meshes/IndicatorGeometry.h"
#include "rl/renderer/Renderer.h"
#include "rl/renderer/RendererWeb.h"
#include "rl/scene/SceneRenderingManager.h"
#include "rl/scene/SceneRenderingManagerWeb.h"
#include "rl/videotextures/VideoDecoderSoftware.h"
#include "physics/Physics.h"
#include "textures/scene/SceneTextureManagementBase.h"
#include "world/textures/TextureDataManager.h"

#include "cvars/CVarRegistry.h"
#include "rl/auxrenderables/AuralizationToAuxRenderablesUpdateHelper.h"
#include "rl/auxrenderables/AuxRenderablesManager.h"
#include "rl/auxrenderables/IconPicture.h"
#include "foundation/Log.h"
#include "foundation/crash/Crasher.h"
#include "foundation/filesystem/Filesystem.h"
#include "foundation/threading/IWatchdog.h"
#include "foundation/window/ExternalWindowArguments.h"
#include "foundation/window/WindowWrapperExternal.h"
#include "foundation/window/WindowWrapperInternalX11.h"
#include "rhi/GpuMemoryTrackerBase.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/RendererErrorState.h"
#include "vulkan/device/Device.h"
#include "vulkan/executor/VulkanExecutor.h"
#include "vulkan/device/VulkanInitializer.h"
#include "vulkan/memory/VulkanOnlyGPUResourceAllocator.h"
#include "vulkan/shader/ShaderManager.h"
#include "world/WorldDataManager.h"

#include <cstdlib>
#include <ctime>
#include <stdexcept>

namespace vistrel::renderer::system {

namespace {

std::shared_ptr<WindowWrapper> makeWindowWrapper(CommandHandler& commands, Filesystem& filesystem,
                                                 CVarRegistry& registry, const ExternalWindowArguments* external)
{
    WindowWrapper::CommandPoster poster = [&commands](std::function<void()> function) {
        commands.enqueueLambda(function, nullptr, CommandHandler::QueueType::AfterPresent);
    };
    if (external != nullptr) {
        return std::make_shared<WindowWrapperExternal>(external, &registry, poster, &filesystem);
    }
    return std::make_shared<WindowWrapperInternalX11>(&registry, poster, &filesystem);
}

} // namespace

RenderWindow::RenderWindow(IVistrel* /*engine*/, VistrelInitParams& params, Filesystem& filesystem,
                           CVarRegistry& registry, rhi::RendererErrorState& errorState, CommandHandler& commands,
                           Console& console, world::WorldDataManager& world, IWatchdog& watchdog,
                           const ExternalWindowArguments* externalWindow)
    : m_params(params)
    , m_registry(registry)
    , m_commands(commands)
    , m_errorState(errorState)
    , m_filesystem(filesystem)
    , m_world(world)
    , m_watchdog(watchdog)
    , m_console(console)
{
    m_window = makeWindowWrapper(commands, filesystem, registry, externalWindow);
    Crasher::CrashIfRequired(Crasher::CrashPhase::Initialization, registry.crash_sim.value);
    setupVulkan();
    initializeSceneRendering();
    setupViewerAndRenderer();
    setupInput(externalWindow);
    initialize();
}

RenderWindow::~RenderWindow()
{
    m_running.store(false);
    if (m_gui) {
        std::lock_guard gui(m_guiMutex);
        m_gui.reset();
    }
    if (m_capture && m_executor) {
        // A capture still running ends as cancelled, so its caller hears of it.
        try {
            m_capture->cancelCapturing(CANCELLED);
            m_capture->update(*m_executor, false);
        } catch (const std::exception& error) {
            PLOG_ERROR << "Render window shut-down: " << error.what();
        }
    }
    if (m_capture) {
        // The video editor closes, and its drawing goes while the auxiliary renderables still exist.
        m_capture->getVideoPathEditor().shutdown();
    }
    if (m_frameRenderer) {
        try {
            m_frameRenderer->onShutdown();
        } catch (const std::exception& error) {
            PLOG_ERROR << "Render window shut-down: " << error.what();
        }
    }
    releaseFrameRenderedEvents();
    setOnLoopModeIdleCallback(nullptr);
    std::lock_guard lock(m_switchBufferMutex);
    clearSlots();
    if (m_frameRenderer) {
        m_frameRenderer->setCaptureFrameSink(nullptr);
    }
    // The sound thread stops before the camera it listens from goes.
    m_world.getAuralization().uninitialize();
    // The input goes before the capture its blocking rule asks.
    releaseViewer();
    m_benchmark.reset();
    m_capture.reset();
    m_debugConsole.reset();
    m_frameRenderer = nullptr;
    m_renderer.reset();
    m_webRenderer.reset();
    m_debugHighlighter.reset();
    m_debugSelection.reset();
    uninitializeSceneRendering();
    if (m_executor) {
        try {
            m_executor->cleanup();
        } catch (const std::exception& error) {
            PLOG_ERROR << "Render window shut-down: " << error.what();
        }
    }
    if (m_executor && m_passTimes) {
        m_executor->removeListener(m_passTimes);
    }
    m_passTimes.reset();
    m_executor.reset();
    m_allocator.reset();
    if (m_vulkan) {
        m_vulkan->cleanup();
    }
    m_vulkan.reset();
    Crasher::CrashIfRequired(Crasher::CrashPhase::ShutDown, m_registry.crash_sim.value);
}

void RenderWindow::setupVulkan()
{
    // The web path is the one asked for before the device's vendor sets sys_gpu below.
    m_webPath = m_registry.sys_gpu.value == static_cast<int>(rhi::GpuMode::WEB);
    m_vulkan = std::make_unique<vulkan::VulkanInitializer>(m_errorState, m_registry, m_filesystem, m_window);
    // The shaders' version line follows the API: ray-tracing stages need Vulkan's.
    m_errorState.setGraphicsApiMode(rhi::GraphicsApiMode::VULKAN);
    const bool initialized =
        m_registry.r_rtx.value != 0
            ? m_vulkan->initIfNecessary(m_registry.r_rtx.value == 1, vulkan::HardwareRTMode::Optional, plog::info)
            : m_vulkan->initIfNecessary(false, vulkan::HardwareRTMode::Off, plog::info);
    if (!initialized) {
        throw std::runtime_error("Could not initialize Vulkan.");
    }
    // The device's mode stays in sys_gpu: the web renderer draws the window's scene side, whose
    // shared passes run as on this device.
    if (m_webPath) {
        if (m_registry.sys_spec.value != 0) {
            PLOG_ERROR << "sys_spec > 0 currently not supported for RendererWeb, setting it to 0.";
            m_registry.sys_spec.set(0, SignalingMode::Emit);
        }
        // The web renderer reads the materials' textures from texture arrays only.
        m_registry.r_bindlessTextures.set(false, SignalingMode::Emit);
    }
    PLOG_INFO << (m_vulkan->isUsingHardwareAcceleratedRaytracing()
                      ? "Enabling Vulkan-only mode (with hardware-accelerated ray tracing)"
                      : "Enabling Vulkan-only mode (with software ray tracing)");
    const std::shared_ptr<vulkan::Device>& device = m_vulkan->getDevice();
    m_executor = std::make_unique<vulkan::VulkanExecutor>(m_registry, *device, m_vulkan->getShaderManager());
    m_passTimes = std::make_shared<rl::FramePassTimes>(*m_executor);
    m_executor->addListener(m_passTimes);
    auto allocator = std::make_shared<vulkan::VulkanOnlyGPUResourceAllocator>(*m_executor, m_registry, device);
    allocator->initialize();
    m_allocator = allocator;
    auto renderTargets = std::make_shared<rhi::RenderTargetManager>(
        m_registry, m_errorState, m_allocator, *m_executor,
        glm::uvec2(std::max(1, m_window->getWidth()), std::max(1, m_window->getHeight())));
    m_executor->initialize(m_allocator, renderTargets);
    m_errorState.setGpuResourceAllocator(m_allocator);
    device->addContextLostCallback([this] {
        if (m_allocator) {
            m_allocator->getMemoryTracker().logUsage("Context loss", false, true);
        }
    });
}

void RenderWindow::initializeSceneRendering()
{
    m_physics = std::make_unique<physics::Physics>(m_registry);
    // The physics world's debug shapes, once switched on, are recorded for the indicator geometry.
    m_physics->setDebugDrawerFactory([] { return std::make_shared<rl::PhysicsDebugDrawer>(); });
    m_world.setPhysics(m_physics.get());
    m_textures = std::make_unique<world::TextureDataManager>(m_filesystem, m_registry, m_allocator, *m_executor,
                                                             m_vulkan->getDevice(), m_errorState.getGpuMode());
    m_sceneRendering = std::make_unique<rl::SceneRenderingManager>(*m_executor, m_allocator, m_filesystem, m_registry,
                                                                   *m_textures, *m_physics);
    m_world.registerMaterialObserver(&m_sceneRendering->getMaterialDataManager());
    m_world.registerModelDataObserver(&m_sceneRendering->getModelDataManager());
    m_world.registerModelEntityObserver(&m_sceneRendering->getModelEntityManager());
    m_world.registerLightEntityObserver(&m_sceneRendering->getLightManager());
    if (m_webPath) {
        // The web renderer's own scene side, on the same textures. The world's physics holds the
        // bodies of the scene's entities already: its copies of them make none.
        m_webScene = std::make_unique<rl::SceneRenderingManagerWeb>(*m_executor, m_allocator, m_filesystem, m_registry,
                                                                    *m_textures, *m_physics);
        m_webScene->setAddsPhysicsBodies(false);
    }
    m_views = std::make_unique<world::ViewDataManager>(
        m_registry, m_allocator ? std::optional<rhi::GPUResourceAllocatorPtr>(m_allocator) : std::nullopt);
    m_world.registerViewDataObserver(m_views.get());
    m_world.registerPlaceholderModelObserver(&m_placeholderManager.getModelObserver());
    m_world.registerPlaceholderInstanceObserver(&m_placeholderManager.getInstanceObserver());
    // The sound sources' icons follow the auralization's sources.
    m_auxRenderables = std::make_unique<rl::auxrenderables::AuxRenderablesManager>(m_allocator, m_executor.get());
    m_auxRenderables->setFileSystem(&m_filesystem);
    m_auxRenderables->setPhysics(m_physics.get());
    m_auxRenderables->setRegistry(&m_registry);
    m_soundIcons = std::make_unique<rl::auxrenderables::AuralizationToAuxRenderablesUpdateHelper>(
        m_allocator, m_registry, *m_auxRenderables, *m_textures);
    m_soundIcons->initialize();
    // The placeholders, their placement preview and their gizmos are drawn among them.
    m_placeholderManager.attachAuxRenderables(m_auxRenderables.get());
    // Groups are bounded by the scene's model instances and the drawn placeholders.
    m_entityGroupManager.initialize(&m_sceneRendering->getModelEntityManager());
    m_entityGroupManager.setPlaceholderBoxSource(
        [this](const world::EntityId& id, Aabb& box) { return m_placeholderManager.getPlaceholderBox(id, box); });
    m_entityGroupManager.setPlaceholderIdSource([this] {
        std::vector<world::EntityId> ids;
        for (const auto& entry : m_placeholderManager.getPlaceholderInstances()) {
            ids.push_back(entry.first);
        }
        return ids;
    });
    m_placeholderManager.setEntityGroupManager(&m_entityGroupManager);
    m_placeholderManager.setModelEntityManager(&m_sceneRendering->getModelEntityManager());
    // The annotations are drawn as icons among them.
    m_annotationManager.attach(
        *m_auxRenderables,
        rl::auxrenderables::loadIconPicture(*m_textures, rl::auxrenderables::AnnotationManager::IconPicture),
        m_registry.r_annotationIconScreenSpaceSizeLimits.value);
    sound::Auralization& auralization = m_world.getAuralization();
    rl::auxrenderables::AuralizationToAuxRenderablesUpdateHelper* icons = m_soundIcons.get();
    auralization.getSoundSourcesUpdatedSignal().create_connection(
        [this, icons](const std::vector<sound::SoundSourcePosAndValidityData>& positions) {
            icons->updateAuxRenderables(positions);
            // A resting view shows the icons' new places too.
            if (m_renderingMode) {
                m_renderingMode->interrupt(rl::InterruptionRequest::MOVEMENT);
            }
        },
        icons->obtainSlot());
    auralization.getUninitializedSignal().create_connection([icons] { icons->uninitialize(); }, icons->obtainSlot());
    auralization.getInitializedSignal().create_connection(
        [icons, &auralization] { icons->reset(auralization.getSoundSourcePositions()); }, icons->obtainSlot());
    rl::SceneRenderingManager* scene = m_sceneRendering.get();
    const world::ViewDataManager* views = m_views.get();
    m_world.setSceneExporter([scene, views](world::WorldDataContainer& container, FilesystemBase& filesystem,
                                            world::StandaloneMode mode, const world::ImagePostprocess& copy) {
        scene->addSceneDataToExport(container, filesystem, mode);
        scene->copyTextures(filesystem, copy, mode);
        container.addViews(views->getViews());
    });
    m_world.setVideoThumbnailWriter([](const std::filesystem::path& video, const std::filesystem::path& thumbnail) {
        rl::videotextures::VideoDecoderSoftware::GenerateVideoThumbnail(video, thumbnail);
    });
}

void RenderWindow::uninitializeSceneRendering()
{
    m_world.setSceneExporter({});
    m_world.setVideoThumbnailWriter({});
    m_world.registerMaterialObserver(nullptr);
    m_world.registerModelDataObserver(nullptr);
    m_world.registerModelEntityObserver(nullptr);
    m_world.registerLightEntityObserver(nullptr);
    m_world.registerViewDataObserver(nullptr);
    m_world.registerPlaceholderModelObserver(nullptr);
    m_world.registerPlaceholderInstanceObserver(nullptr);
    m_soundIcons.reset();
    m_annotationManager.uninitialize();
    m_placeholderManager.attachAuxRenderables(nullptr);
    m_placeholderManager.setEntityGroupManager(nullptr);
    m_placeholderManager.setModelEntityManager(nullptr);
    m_entityGroupManager.initialize(nullptr);
    m_entityGroupManager.setPlaceholderBoxSource({});
    m_entityGroupManager.setPlaceholderIdSource({});
    m_auxRenderables.reset();
    m_views.reset();
    if (m_webScene) {
        m_webScene->unloadAllData();
    }
    m_webScene.reset();
    if (m_sceneRendering) {
        m_sceneRendering->unloadAllData();
    }
    m_sceneRendering.reset();
    m_textures.reset();
    m_world.setPhysics(nullptr);
    m_physics.reset();
}

void RenderWindow::setupViewerAndRenderer()
{
    m_renderingMode = std::make_unique<rl::RenderingMode>(m_registry);
    m_subsampling = std::make_unique<world::SubsampleAutomatic>(
        m_registry, world::SubsampleAutomatic::FrameClock{[this] { return m_timer.getTotalElapsed().second; },
                                                          [this]() -> std::optional<double> {
                                                              if (!m_timer.hasValidLastFrameDuration()) {
                                                                  return std::nullopt;
                                                              }
                                                              return m_timer.getLastFrameDuration();
                                                          }});
    m_cameraControl = std::make_shared<::vistrel::control::CameraControl>(
        m_registry, [this] { return static_cast<uint64_t>(m_timer.getCurrentFrameIndex()); }, m_globalBoundingBox);
    m_spectator = std::make_unique<world::Spectator>(
        [this] { return m_timer.getLastFrameDurationWithDefault(TimerBase::FRAME_TIME_DEFAULT); }, *m_cameraControl,
        m_registry);
    if (m_webPath) {
        // It draws its own scene side, lit by that side's lights.
        m_webRenderer =
            std::make_unique<rl::RendererWeb>(m_registry, m_errorState, m_filesystem, *m_renderingMode, *m_webScene,
                                              m_world.getTimeOfDay(), m_sceneBoundingBox, m_allocator, *m_executor);
        // The highlights and the saved views' thumbnails follow the world edit by edit.
        m_webRenderer->setEditedScene(m_sceneRendering.get());
        m_webRenderer->setPhysics(m_physics.get());
        m_frameRenderer = m_webRenderer.get();
    } else {
        m_renderer = std::make_unique<rl::Renderer>(m_registry, m_errorState, m_filesystem, *m_renderingMode,
                                                    *m_sceneRendering, m_world.getTimeOfDay(), m_sceneBoundingBox,
                                                    m_allocator, *m_executor, NdcConverter::VULKAN);
        m_renderer->setLightManager(&m_sceneRendering->getLightManager());
        m_renderer->setSubsampling(m_subsampling.get());
        // The loop draws the loading screen over every frame's views.
        m_renderer->setViewsCoverable(true);
        m_frameRenderer = m_renderer.get();
    }
    m_capture = std::make_unique<capture::CaptureController>(
        m_registry, *m_cameraControl, [this](double step) { m_timer.setFixedAnimationFrameTime(step); },
        m_world.getTimeOfDay(), *m_views, m_filesystem, *m_renderingMode, m_webPath);
    m_capture->initialize(
        m_allocator, std::make_unique<capture::VideoEncoder>(m_filesystem),
        [this] { return m_timer.getTotalElapsed().second; }, &m_errorState);
    // The video path is drawn among the auxiliary renderables while its editor is shown.
    m_capture->getVideoPathEditor().setDrawing(m_auxRenderables.get(), m_textures.get());
    m_capture->setAudioSourceProvider([this] {
        return capture::getVideoSoundSources(m_world.getAuralization(),
                                             capture::IVideoEncoder::OutputConfig().audioSampleRate);
    });
    m_benchmark = std::make_unique<capture::BenchmarkRecorder>(
        m_registry, m_executor->getDriverDescription(), *m_capture,
        [this]() -> std::optional<double> {
            if (!m_timer.hasValidLastFrameDuration()) {
                return std::nullopt;
            }
            return m_timer.getLastFrameDuration();
        },
        VistrelVersionFileReader::ReadVersion(m_filesystem));
    m_frameRenderer->setCaptureFrameSink(m_capture.get());
    m_capture->getOnCaptureStarted().create_connection(
        [this](capture::Process) {
            if (m_renderer) {
                m_renderer->notifyCaptureStarted();
            } else if (m_webRenderer) {
                m_webRenderer->notifyCaptureStarted();
            }
        },
        obtainSlot());
    m_consoleOverlay = std::make_unique<ConsoleOverlay>(m_console);
    // The overlays follow the frame timer.
    const rl::overlay::OverlayClock clock{[this] { return m_timer.getTotalElapsed().second; },
                                          [this]() -> std::optional<double> {
                                              if (!m_timer.hasValidLastFrameDuration()) {
                                                  return std::nullopt;
                                              }
                                              return m_timer.getLastFrameDuration();
                                          }};
    m_debugSelection = std::make_unique<editing::selection::DebugSelectionHandler>();
    m_debugHighlighter = std::make_unique<rl::selection::Highlighter_DebugUi>(
        m_allocator, m_registry, m_sceneRendering->getModelEntityManager(), m_sceneRendering->getLightManager(),
        *m_executor, *m_spectator, *m_debugSelection);
    // The sound sources' spheres while s_debug is set; switching it redraws a resting view.
    m_debugHighlighter->setMoreGeometry(
        [&auralization = m_world.getAuralization()](rl::meshes::IndicatorGeometry& geometry) {
            auralization.drawDebugGeom(geometry);
        });
    m_registry.s_debug.valueChangedSignal.create_connection(
        [this](bool, bool) { m_renderingMode->interrupt(rl::InterruptionRequest::MOVEMENT); }, obtainSlot());
    m_debugConsole = std::make_unique<editing::selection::DebugSelectionConsole>(
        m_registry, *m_debugSelection, *m_debugHighlighter,
        [this]() -> const world::Camera& { return m_spectator->getCamera(); });
    if (m_webRenderer) {
        m_webRenderer->setConsole(m_consoleOverlay.get(), &m_webRenderer->getFont());
        m_webRenderer->setOverlayClock(clock);
        if (rl::overlay::MiniMapBase* miniMap = m_webRenderer->getMiniMap()) {
            miniMap->setViewer({[this] { return m_spectator->getCamera().getPosition(); },
                                [this] { return m_spectator->getMovementSpeed(); }});
        }
        m_webRenderer->setViewDataManager(m_views.get());
        m_webRenderer->setAuxRenderablesManager(m_auxRenderables.get());
    } else {
        m_renderer->setPhysics(m_physics.get());
        m_renderer->setVulkanInitializer(m_vulkan.get());
        m_renderer->setConsole(m_consoleOverlay.get(), &m_renderer->getFont());
        m_renderer->setOverlayClock(clock);
        m_renderer->setAnimationClock([this] { return m_timer.getTotalElapsedAnimation(); });
        // The overlays show when the world is being updated.
        m_renderer->setWorldUpdatingQuery([this] { return m_world.isWorldUpdating(); });
        if (rl::overlay::MiniMap* miniMap = m_renderer->getMiniMap()) {
            miniMap->setViewer({[this] { return m_spectator->getCamera().getPosition(); },
                                [this] { return m_spectator->getMovementSpeed(); }});
        }
        m_renderer->setViewDataManager(m_views.get());
        m_renderer->setAuxRenderablesManager(m_auxRenderables.get());
        m_renderer->setDebugOverlay(
            [highlighter = m_debugHighlighter.get()](
                const rhi::RenderTarget& image, const rl::RenderInstance::DepthBesideImage& depth,
                const world::Camera& camera) { highlighter->drawHighlightsAndSelections(image, depth, camera); });
    }
    // A converged view draws no more frames: a change of the drawing asks for one.
    m_debugSelection->changed.create_connection(
        [this] { m_renderingMode->interrupt(rl::InterruptionRequest::MOVEMENT); }, obtainSlot());
    // A new sun invalidates what the views accumulated.
    m_world.getTimeOfDay().sunChangedSignal.create_connection(
        [this] { m_renderingMode->interrupt(rl::InterruptionRequest::MOVEMENT); }, obtainSlot());
    // A world update that changed the scene's models, materials or lights restarts accumulation:
    // a converged view would otherwise keep showing the scene as it was.
    m_sceneRendering->getOnIsUpdatingChangedSignal().create_connection(
        [this] { m_renderingMode->interrupt(rl::InterruptionRequest::SCENE_CHANGE); }, obtainSlot());
}

void RenderWindow::requestInstantExposure()
{
    if (m_renderer) {
        m_renderer->requestInstantExposure();
    } else if (m_webRenderer) {
        m_webRenderer->requestInstantExposure();
    }
}

void RenderWindow::setupInput(const ExternalWindowArguments* externalWindow)
{
    m_input = input::MakeSharedInputBase(m_registry, externalWindow);
    // Only the application's window types characters for the crash tester to watch.
    m_crasher = externalWindow != nullptr ? std::make_unique<Crasher>(std::weak_ptr<input::InputBase>(m_input))
                                          : std::make_unique<Crasher>(std::string_view());
    const auto frameSeconds = [this] { return m_timer.getLastFrameDurationWithDefault(TimerBase::FRAME_TIME_DEFAULT); };
    m_walkingBody = std::make_shared<world::PhysicWalkingBody>(*m_physics, m_registry);
    m_teleporter = std::make_shared<world::SpectatorTeleporter>(m_registry, frameSeconds, *m_physics);
    m_spectator->setRayTest(world::MakePhysicsRayTest(*m_physics));
    m_spectator->setTeleporter(m_teleporter);
    m_teleporter->getOnTeleportEnded().create_connection([this](CameraTransitionEnded) { requestInstantExposure(); },
                                                         obtainSlot());
    m_spectator->setWalkingBody(m_walkingBody);
    // Input is ignored while the console is open or a capture runs. The auxiliary renderables
    // (annotations and icons) hear the pointer.
    m_inputHandler = std::make_unique<input::InputHandler>(
        m_registry, frameSeconds, m_world.getTimeOfDay(), m_input, *m_spectator, m_console,
        [capture = m_capture.get()] { return capture->isCaptureActive(); }, m_auxRenderables.get(),
        &m_placeholderManager);
    m_selection =
        std::make_shared<editing::selection::SelectionHandler>(*m_cameraControl, *m_physics, m_registry, m_input);
    // The placeholders place on what the physics world holds, seen through the main camera, and
    // hear of the selection's area.
    m_placeholderManager.initialize(m_input, *m_physics, *m_cameraControl, m_selection);
    // The views highlight what the selection hovers and selects.
    if (m_renderer) {
        m_renderer->setSelectionHighlightProvider(std::make_shared<SelectionHighlightProvider>(m_selection));
    } else if (m_webRenderer) {
        m_webRenderer->setSelectionHighlightProvider(std::make_shared<SelectionHighlightProvider>(m_selection));
    }
    const std::shared_ptr<editing::selection::SelectionHandler> selection = m_selection;
    m_inputHandler->registerSelectionModeInput(
        {[selection](const input::InputEvent& e) { selection->handleMouseMove(e); },
         [selection](const input::InputEvent& e) { selection->handleMouseDown(e); },
         [selection](const input::InputEvent& e) { selection->handleMouseClick(e); }});
    // A hit on a placeholder's renderable is an auxiliary object under the placeholder's id.
    m_mouseInteraction = std::make_shared<input::MouseInteractionHandler>(
        m_registry, *m_cameraControl, *m_physics, &m_placeholderManager, m_entityGroupManager, m_input);
    const std::shared_ptr<input::MouseInteractionHandler> interaction = m_mouseInteraction;
    m_inputHandler->registerMouseInteractionModeInput(
        {[interaction](const input::InputEvent& e) { interaction->handleMouseMove(e); },
         [interaction](const input::InputEvent& e) { interaction->handleMousePress(e); },
         [interaction](const input::InputEvent& e) { interaction->handleMouseClick(e); }});
    // Home resets the sun's offsets (the sky keys' binding) and gives the sun back the date and
    // hour the application set: the day a person ran away from with the hour keys comes back.
    if (!m_registry.i_onlyFlyingControls.value) {
        m_input->addMapping(
            input::InputEvent(input::InputDevice::Keyboard, input::KeyCode::Home, input::InputAction::Pressed),
            [this](const input::InputEvent&) {
                if (m_inputHandler && !m_inputHandler->isInputBlocked() && !m_world.getTimeOfDay().hasFixedSunVec()) {
                    m_dateLayer.restoreRequestedDate();
                }
            });
    }
    // The console's editing keys run after the handlers' bindings of the same keys.
    m_console.setInput(m_input);
}

void RenderWindow::releaseViewer()
{
    {
        // No event is dispatched while the input goes: the interface dispatches under this mutex.
        std::lock_guard gui(m_guiMutex);
        m_inputHandler.reset();
        m_placeholderManager.uninitialize();
        m_crasher.reset();
        m_input.reset();
    }
    if (m_selection) {
        m_selection->stopSelection();
    }
    if (m_renderer) {
        m_renderer->setSelectionHighlightProvider(nullptr);
    } else if (m_webRenderer) {
        m_webRenderer->setSelectionHighlightProvider(nullptr);
    }
    m_selection.reset();
    m_mouseInteraction.reset();
    if (m_spectator) {
        m_spectator->setWalkingBody(nullptr);
        m_spectator->setTeleporter(nullptr);
        m_spectator->setRayTest({});
    }
    m_teleporter.reset();
    m_walkingBody.reset();
}

bool RenderWindow::registerExternalKeyDownInputCallback(uint16_t key,
                                                        std::function<void(const input::InputEvent&)> callback)
{
    if (!m_inputHandler) {
        return false;
    }
    m_inputHandler->registerExternalKeyDownInputCallback(key, std::move(callback));
    return true;
}

bool RenderWindow::registerExternalKeyUpInputCallback(uint16_t key,
                                                      std::function<void(const input::InputEvent&)> callback)
{
    if (!m_inputHandler) {
        return false;
    }
    m_inputHandler->registerExternalKeyUpInputCallback(key, std::move(callback));
    return true;
}

bool RenderWindow::registerInputDeviceChangeCallback(std::function<void(bool)> callback)
{
    if (!m_input) {
        return false;
    }
    m_input->getOnGameControllerConnectedChanged().create_connection(std::move(callback), obtainSlot());
    return true;
}

void RenderWindow::initialize()
{
    m_console.setExitHandler([this] { requestQuit(); });
    // The renderer's passes seed their own generators; the C library's is seeded here as before.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    for (uint64_t i = 0; i < m_params.config.postStartConfigCount; ++i) {
        if (m_params.config.postStartConfigs[i] != nullptr) {
            m_console.loadConfig(std::filesystem::path(m_params.config.postStartConfigs[i]), false);
        }
    }
    rl::RendererBase::RenderWindowParams rendererParams;
    rendererParams.windowSize = glm::uvec2(std::max(1, m_window->getWidth()), std::max(1, m_window->getHeight()));
    m_frameRenderer->initialize(rendererParams);
    m_window->registerOnWindowClosedHandler([this] { requestQuit(); });
    m_window->registerOnWindowResizedHandler([this](int width, int height) { triggerWindowResize({width, height}); });
    initConsoleVariables();
    // The sound sources play around the spectator's camera while s_auralization is set.
    m_world.getAuralization().initialize(&m_spectator->getCamera());
    m_gui = std::make_unique<RenderWindowGui>(m_registry, m_commands, *m_capture);
    initGui();
    m_registry.showGui.getChangedSignal().create_connection([this] { initGui(); }, obtainSlot());
    // The size the window was given at the start is its first size: the views are drawn at it
    // from the first frame on, not at the default resolution squeezed into the window until its
    // first resize.
    const glm::ivec2 size(m_window->getWidth(), m_window->getHeight());
    if (size.x > 0 && size.y > 0 && size != m_registry.r_windowResolution.value) {
        triggerWindowResize(size);
    }
}

void RenderWindow::initGui()
{
    std::lock_guard gui(m_guiMutex);
    if (!m_registry.showGui.value) {
        m_gui->uninitialize();
        return;
    }
    m_gui->initialize(m_allocator, *m_executor, m_filesystem, m_views.get(), m_spectator.get(), m_input,
                      m_renderer != nullptr      ? static_cast<rl::overlay::MiniMapBase*>(m_renderer->getMiniMap())
                      : m_webRenderer != nullptr ? m_webRenderer->getMiniMap()
                                                 : nullptr);
    m_gui->setSize(m_registry.r_renderingResolution.value);
}

rl::gui::noesis::NoesisGuiLayer* RenderWindow::getGuiLayer() const
{
    return m_gui ? m_gui->layer() : nullptr;
}

void RenderWindow::assignThread(std::shared_ptr<std::thread> thread)
{
    m_thread = std::move(thread);
}

void RenderWindow::stop()
{
    requestQuit();
    if (m_thread && m_thread->joinable() && m_thread->get_id() != std::this_thread::get_id()) {
        m_thread->join();
    }
}

void RenderWindow::triggerWindowResize(glm::ivec2 size)
{
    if (size.x <= 0 || size.y <= 0) {
        return;
    }
    m_registry.r_windowResolution.set(size, SignalingMode::Silent);
    // A fixed rendering resolution (or profiling) keeps the views at their size: the window shows
    // them scaled.
    if (!m_registry.r_profileMode.value && !m_registry.r_fixedRenderingResolution.value) {
        m_registry.r_renderingResolution.set(size, SignalingMode::Emit);
    }
    m_window->updateWindowSizeForRenderResolution(size);
    m_frameRenderer->setWindowSize(glm::uvec2(size));
    if (m_gui) {
        std::lock_guard gui(m_guiMutex);
        m_gui->setSize(size);
    }
}

void RenderWindow::triggerWindowFocusChanged(bool focused)
{
    m_window->focusChanged(focused);
}

void RenderWindow::setWindowCaption(const std::wstring& caption)
{
    if (caption != m_lastWindowCaption) {
        m_window->setWindowCaption(caption);
        m_lastWindowCaption = caption;
    }
}

const void* RenderWindow::getNativeWindowHandleRef() const
{
    return m_window->getNativeWindowHandleRef();
}

void RenderWindow::enqueueConsoleCommand(const std::string& text, const std::shared_ptr<vistrel::Event>& event,
                                         std::shared_ptr<std::string> failure)
{
    m_commands.enqueue(
        std::make_unique<ConsoleCommand>(m_console, m_registry, text, false, false, event, std::move(failure)),
        CommandHandler::QueueType::AfterPresent);
}

void RenderWindow::enqueueLambdaCommand(const std::function<void()>& function,
                                        const std::shared_ptr<vistrel::Event>& event)
{
    m_commands.enqueueLambda(function, event, CommandHandler::QueueType::AfterPresent);
}

bool RenderWindow::loadConfig(const std::filesystem::path& file, bool silent)
{
    return m_console.loadConfig(file, silent);
}

bool RenderWindow::setOnHmdActivationCallback(void (*callback)(int, bool))
{
    void (*expected)(int, bool) = nullptr;
    return m_hmdCallback.compare_exchange_strong(expected, callback);
}

bool RenderWindow::setOnRendererErrorCallback(VistrelCallbackProcRendererError callback)
{
    return m_errorState.setOnRendererErrorCallback(callback);
}

CameraParams RenderWindow::getCameraParams() const
{
    std::lock_guard lock(m_cameraMutex);
    return m_camera;
}

void RenderWindow::setCameraParams(const CameraParams& params, uint32_t flags)
{
    {
        std::lock_guard lock(m_cameraMutex);
        m_camera.updateFrom(params);
    }
    const uint16_t mask = params.getSetFields();
    const bool orthographic =
        (mask & CameraParams::PROJECTION) != 0 && params.getProjectionType() == CameraParams::ORTHOGRAPHIC;
    if (mask & (CameraParams::POSITION | CameraParams::ORIENTATION)) {
        const world::Camera& current = m_cameraControl->getCurrentMainCamera();
        glm::vec3 position = (mask & CameraParams::POSITION)
                                 ? glm::vec3(params.position[0], params.position[1], params.position[2])
                                 : current.getPosition();
        if (orthographic && (flags & CAMERA_TRANSITION_KEEP_POSITION_FOR_ORTHO) != 0) {
            position = m_spectator->getCamera().getPosition();
        }
        const glm::quat rotation =
            (mask & CameraParams::ORIENTATION)
                ? glm::quat(params.orientation[3], params.orientation[0], params.orientation[1], params.orientation[2])
                : current.getRotationWithTwoPointPitch();
        m_spectator->setTargetView(position, rotation, flags);
        m_viewAwaitingSpectator = true;
        if (!m_spectator->isTeleportActive()) {
            // A cut: the new view is exposed at once (a fly-to is, when it arrives).
            requestInstantExposure();
        }
        if (orthographic) {
            // A temporary camera of that view tells the spectator where it looks from.
            world::Camera view(1.5707964f, CameraParams::HORIZONTAL, glm::uvec2(1, 1), {0.05f, 2000.0f});
            view.setupViewMatrix(position, rotation);
            m_spectator->placeOutsideGeometricBB(position, view.getViewMatrix());
        }
        if ((flags & CAMERA_TRANSITION_NOT_HOME) == 0) {
            m_spectator->setHome(position, rotation);
        }
    }
    if (mask & CameraParams::ORTHO_WINDOW) {
        const float* window = params.getOrthoWindow();
        m_spectator->setOrthoWindow(glm::vec4(window[0], window[1], window[2], window[3]));
    }
    if (mask & CameraParams::BBOX_VIEW) {
        m_spectator->setGlobalBBoxView(params.getGlobalBBoxView(), m_globalBoundingBox);
    }
    CameraParams rest = params;
    rest.markFieldsNotSet(CameraParams::POSITION | CameraParams::ORIENTATION | CameraParams::ORTHO_WINDOW);
    m_cameraControl->updateCameraParams(rest);
    if (mask & (CameraParams::EXPOSURE | CameraParams::AUTO_EXPOSURE)) {
        // A new exposure setting leaves the converged picture as it is but not its brightness: the
        // frames go on until the exposure has settled again and show it.
        m_settlingSeconds = 0.0;
    }
    if (mask & CameraParams::PROJECTION) {
        m_registry.r_projectionType.set(params.getProjectionType(), SignalingMode::Emit);
    }
    if (mask & CameraParams::TWO_POINT) {
        m_registry.r_twoPointProj.set(params.getTwoPoint(), SignalingMode::Emit);
    }
    if (flags & CAMERA_TRANSITION_KEEP_POSITION_FOR_ORTHO) {
        m_spectator->setDefaultPositionIfNecessary(static_cast<uint8_t>(m_registry.r_projectionType.value));
    }
    if (flags & CAMERA_TRANSITION_INTERRUPT_RENDERING) {
        m_renderingMode->interuptForSeconds(0.5f);
    }
}

bool RenderWindow::isCameraInTransition() const
{
    return m_spectator->isTeleportActive();
}

std::vector<std::string> RenderWindow::getCameraStateAsCVarLinesForExport() const
{
    return m_cameraControl->getCurrentMainCamera().getCameraStateAsCVarLinesForExport();
}

bool RenderWindow::isAsyncUpdateInProgress() const
{
    const auto* scene = m_textures ? m_textures->getSceneTextureManagement() : nullptr;
    return (scene != nullptr && scene->isLoadingTextures()) || m_world.isWorldUpdating();
}

void RenderWindow::saveWorld(const std::filesystem::path& path, world::StandaloneMode mode)
{
    saveWorld(path, m_filesystem, mode);
}

void RenderWindow::saveWorld(const std::filesystem::path& path, FilesystemBase& filesystem, world::StandaloneMode mode)
{
    m_watchdog.setTimeout(std::chrono::milliseconds(300000));
    try {
        m_world.saveWorldData(path, filesystem, mode);
    } catch (...) {
        applyWatchdogTimeout(false);
        throw;
    }
    applyWatchdogTimeout(false);
}

void RenderWindow::logMemoryUsage(const std::string& title, bool brief)
{
    if (m_allocator) {
        m_allocator->getMemoryTracker().logUsage(title, brief, true);
    }
}

bool RenderWindow::isUsingVulkan() const
{
    return m_vulkan && m_vulkan->isUsingVulkan();
}

bool RenderWindow::isUsingHardwareAcceleratedRaytracing() const
{
    return m_vulkan && m_vulkan->isUsingHardwareAcceleratedRaytracing();
}

} // namespace vistrel::renderer::system
