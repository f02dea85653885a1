// The render loop of the render window: one frame per `update`, the frame watchdog, and the
// waits of other threads for rendered frames.

#include "system/RenderWindow.h"

#include "editing/placement/AssetInteractionLayer.h"
#include "rl/auxrenderables/AuxRenderablesManager.h"
#include "rl/bvh/AccelerationStructureUpdaterBase.h"
#include "rl/sky/SceneGroundAlbedo.h"
#include "system/RenderWindowGui.h"

#include "control/views/ViewDataManager.h"

#include "system/ClearScreen.h"
#include "system/CommandHandler.h"

#include "capture/BenchmarkRecorder.h"
#include "capture/CaptureController.h"
#include "control/automatic/SubsampleAutomatic.h"
#include "control/camera/CameraControl.h"
#include "control/spectator/Spectator.h"
#include "editing/interaction/MouseInteractionHandler.h"
#include "editing/selection/SelectionHandler.h"
#include "input/InputBase.h"
#include "physics/Physics.h"
#include "rl/frame/FramePassTimes.h"
#include "rl/frame/FramePassWalk.h"
#include "rl/frame/RenderingMode.h"
#include "rl/renderer/Renderer.h"
#include "rl/scene/SceneRenderingManager.h"
#include "rl/scene/SceneRenderingManagerWeb.h"

#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "foundation/crash/Crasher.h"
#include "foundation/progress/ProgressListener.h"
#include "foundation/progress/ProgressMapper.h"
#include "foundation/threading/IWatchdog.h"
#include "foundation/window/WindowWrapper.h"
#include "rhi/GpuMemoryTrackerBase.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/RendererErrorState.h"
#include "vulkan/device/Device.h"
#include "vulkan/device/VulkanInitializer.h"
#include "vulkan/executor/VulkanExecutor.h"
#include "world/WorldDataManager.h"
#include "world/file/WorldFile.h"
#include "world/lights/LightManager.h"
#include "world/models/ModelEntity.h"

#include <algorithm>
#include <iterator>
#include <type_traits>
#include <unordered_map>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace vistrel::renderer::system {

namespace {

// How long a frame waits after a critical error before the loop looks again: the loop keeps
// feeding the watchdog until quit without spinning a core.
constexpr std::chrono::milliseconds CriticalErrorPause(16);
// How far the camera may move or turn before what the views accumulated is dropped, and the
// turn that restarts a panorama.
constexpr float CameraMoveTolerance = 0.00001f;
constexpr float CameraTurnTolerance = 0.00001745f;
constexpr float PanoramaTurnTolerance = 0.5f;
// How long a frame waits for the physics world's step of the previous frame.
constexpr std::chrono::milliseconds PhysicsStepWait(45);
// A resting view in a window that does not tell when its image is lost presents it again this
// often (a window uncovered meanwhile may have lost it); a view rests only once the exposure has
// settled: eight halvings of its adaptation.
constexpr std::chrono::milliseconds RestingRepresentInterval(1000);
constexpr double ExposureSettlingHalvings = 8.0;

// What a camera change does to the views' accumulation: a new resolution restarts it, a turn of
// the camera during a panorama capture drops the panorama's temporal buffers too, any other
// change restarts convergence.
rl::InterruptionRequest CameraInterruption(bool resolutionChanged, bool turnedDuringPanorama)
{
    if (resolutionChanged) {
        return rl::InterruptionRequest::RESOLUTION_CHANGE;
    }
    return turnedDuringPanorama ? rl::InterruptionRequest::SCENE_CHANGE : rl::InterruptionRequest::MOVEMENT;
}

// The resolution scale convergence is counted at: the larger of the upscale factor and the
// inverse of the subsample factor (a factor that is not positive counts as 1).
float InterruptionScale(float subsample, float upscale)
{
    const float inverse = subsample > 0.0f ? 1.0f / subsample : 1.0f;
    return std::max(upscale, inverse);
}

// The durations of the frames that drew their views (frames that rest on a converged image are
// left out), summed up when the loop ends.
struct FrameTimes {
    size_t count = 0;
    double sum = 0.0;
    double fastest = 0.0;
    double slowest = 0.0;

    void add(double seconds)
    {
        fastest = count == 0 ? seconds : std::min(fastest, seconds);
        slowest = std::max(slowest, seconds);
        sum += seconds;
        ++count;
    }
    // "frame times: N frames drawn, mean M ms, fastest F ms, slowest S ms".
    std::string text() const
    {
        char line[160];
        std::snprintf(line, sizeof line,
                      "frame times: %zu frames drawn, mean %.1f ms, fastest %.1f ms, slowest %.1f ms", count,
                      count ? sum / double(count) * 1000.0 : 0.0, fastest * 1000.0, slowest * 1000.0);
        return line;
    }
};

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// `to` holds what a world file of `from` holds, objects of its own; false (logged after `failure`)
// when the file's image cannot be written or read back.
bool CopiedAsWorldFile(const world::WorldDataContainer& from, world::WorldDataContainer& to, const char* failure)
{
    try {
        world::WorldFile::copy(from, to);
    } catch (const std::exception& error) {
        PLOG_ERROR << failure << error.what();
        return false;
    }
    return true;
}

} // namespace

void RenderWindow::run()
{
    m_watchdog.start();
    FrameTimes times;
    bool drew = false;
    do {
        update();
        // The timer measured the previous frame at this frame's start.
        if (drew && m_timer.hasValidLastFrameDuration()) {
            times.add(m_timer.getLastFrameDuration());
        }
        drew = m_pipelineRan;
        m_watchdog.notify();
        Crasher::CrashIfRequired(Crasher::CrashPhase::MainLoop, m_registry.crash_sim.value);
        // After a quit request the frames go on while a capture still runs (a critical error,
        // which stops the frames, ends the loop at once).
    } while ((m_running.load() || (m_capture->isCaptureActive() && !m_errorState.hasCriticalError()))
             && m_watchdog.isRunning());
    m_watchdog.stop();
    // On the log and on standard output, where the application's caller sees it.
    LOGI << times.text();
    std::printf("Vistrel renderer %s\n", times.text().c_str());
    std::fflush(stdout);
    cleanup();
}

void RenderWindow::applyWatchdogTimeout(bool hq)
{
    // High-quality captures get three times as long per frame. A device that runs on the
    // processor compiles a shader when a frame first runs it, inside the wait for that frame's
    // end, where no new pipeline reports progress: the global illumination's tracer alone took
    // over a minute from an empty shader cache on a busy machine. It gets five times as long.
    const float timeout = m_registry.watchdogTimeout.value;
    auto seconds = hq ? static_cast<int64_t>(timeout * 3.0f) : static_cast<int64_t>(timeout);
    if (m_errorState.deviceRunsOnProcessor()) {
        seconds *= ProcessorDeviceWatchdogFactor;
    }
    m_watchdog.setTimeout(std::chrono::milliseconds(seconds * 1000));
}

std::chrono::milliseconds RenderWindow::getWatchdogTimeout() const
{
    return m_watchdog.getTimeout();
}

void RenderWindow::update()
{
    if (m_errorState.hasCriticalError()) {
        std::this_thread::sleep_for(CriticalErrorPause);
        return;
    }
    m_timer.update();
    reportPassTimes();
    const bool physicsReady = updateAfterPhysicsStep();
    // The scene forgets last frame's changes.
    m_sceneRendering->preFrameUpdate(true);
    if (m_webScene) {
        m_webScene->preFrameUpdate();
    }
    // An empty world has nothing to walk on.
    if (m_sceneRendering->getModelEntities().empty() && !m_registry.sp_fly.value) {
        m_registry.sp_fly.set(true, SignalingMode::Emit);
    }
    {
        // The placement cursor shares the input's pointer requests.
        std::lock_guard gui(m_guiMutex);
        m_placeholderManager.preUpdate();
    }
    const bool hq = m_capture->isHQCapture() || m_capture->isPendingRequestHQCapture();
    // A running high-quality capture holds world updates back until it ends. One that waits to
    // start lets a committed update switch in: it is to draw that world, not the one before.
    const bool boundsChanged = switchWorldBuffers(m_capture->isHQCapture() && !m_capture->isPreparingCapture());
    // Closing ends a running capture as cancelled unless it is to be finished first.
    if (!m_running.load() && m_capture->isCaptureActive() && !m_registry.r_forceCaptureFinishOnClose.value) {
        m_capture->cancelCapturing(CANCELLED);
    }
    // A capture starts once the world is whole: not being updated, no committed update waiting
    // to switch in, a switched world drawn once (its changes have reached the traced light's
    // structure), no scene texture loading and that structure built for it; and once the view
    // the application set before asking for it has reached the camera. It holds the camera
    // while it runs.
    const bool worldWhole = !isAsyncUpdateInProgress() && !m_world.isBufferSwitchPending() && !m_switchedWorldLoading
                            && !(m_renderer && m_renderer->isAwaitingWorldStructure());
    const bool viewSet = !m_viewAwaitingSpectator && !m_cameraLayer.hasPendingChange();
    m_capture->update(*m_executor, worldWhole && viewSet);
    followCapturePipelines();
    m_benchmark->update();
    updateCamera(boundsChanged, physicsReady, hq);
    if (m_registry.s_auralization.value) {
        m_world.getAuralization().updateListenerPosition();
    }
    renderFrame(hq);
    logSwitchedWorldFrame();
    if (m_switchedWorldLoading && !isAsyncUpdateInProgress() && !m_frameRenderer->wereViewsCovered()) {
        // What waits for a switched world to be drawn whole (the sample run's pictures) reads this:
        // a frame whose views the loading screen covered did not show it.
        m_switchedWorldLoading = false;
        PLOG_INFO << "----- Switched world loaded -----";
    }
    m_world.postFrameUpdate();
    if (m_registry.processCommands.value) {
        m_commands.processQueue(CommandHandler::QueueType::AfterPresent);
    }
    {
        // The camera and date records meet the spectator and time of day the input moves.
        std::lock_guard gui(m_guiMutex);
        m_cameraLayer.update(*this, m_registry);
        m_dateLayer.update(m_world.getTimeOfDay(), m_registry);
    }
    m_annotationLayer.update(m_annotationManager);
    m_entityGroupLayer.update(m_entityGroupManager);
    m_groupIntersections.update(
        *m_physics, m_entityGroupManager, m_sceneRendering->getModelEntityManager(),
        [this](const world::EntityId& id) { return m_placeholderManager.getAuxRenderableForPlaceholder(id); });
    m_placeholderLayer.update();
    // A resting view shows changed highlights, gizmos and placeholders too.
    const auto layer = getAssetInteractionLayer();
    const bool highlightsChanged = layer && layer->update();
    if (highlightsChanged || (m_auxRenderables && m_auxRenderables->hasPendingChanges())) {
        m_renderingMode->interrupt(rl::InterruptionRequest::MOVEMENT);
    }
    setWindowCaption(m_window->createCaptionString(std::wstring()));
    // The window may not be closed while a capture runs.
    m_window->setCloseButtonState(!m_capture->isCaptureActive());
    if (m_registry.g_delay.value > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(m_registry.g_delay.value));
    }
    ++m_frames;
    notifyFrameRendered();
    // The renderer rests while the image is converged (or while a headset is driven), and while
    // the loading screen alone is drawn: nothing of the views would change under it.
    if (m_renderingMode->isSkipRenderPipelineFrame() || m_registry.vr_hmd.value
        || m_frameRenderer->wereViewsCovered()) {
        std::shared_ptr<vistrel::Event> idle;
        {
            std::lock_guard lock(m_loopIdleMutex);
            idle = m_loopModeIdleEvent;
        }
        if (idle) {
            idle->notify();
        }
    }
    // What the rendering mode decided for this frame alone ends with it.
    m_renderingMode->invalidateInternalState();
}

bool RenderWindow::updateAfterPhysicsStep()
{
    const bool physicsReady = m_physics->waitForAsyncSimulationToComplete(PhysicsStepWait);
    if (physicsReady) {
        // The auxiliary renderables' draw list joins here as it arrives.
        m_placeholderLayer.updatePrePhysics();
        // A capture holds the selection while it runs or waits to start.
        if (!m_capture->isCaptureActive() && !m_capture->hasCaptureRequest()) {
            m_selection->update();
        }
        m_mouseInteraction->update();
    }
    return physicsReady;
}

void RenderWindow::queueViewThumbnails(bool sceneChanged)
{
    // A changed scene makes every saved view's thumbnail stale; new and changed views are queued.
    if (m_views) {
        if (sceneChanged) {
            m_views->invalidateAllViewThumbs();
        }
        m_views->updateRenderRequests();
    }
}

bool RenderWindow::switchWorldBuffers(bool hq)
{
    // The first frame switches unconditionally, without the renderer's steps; later frames switch
    // when the interface committed an update and no high-quality capture holds it back. Every
    // progress report of a switch feeds the watchdog; loading images pauses it.
    ProgressListener progress([this](float) { m_watchdog.notify(); },
                              [this](IProgressReport::ZoneType zone) {
                                  if (zone == IProgressReport::ZONE_NONE) {
                                      m_watchdog.resume();
                                  } else {
                                      m_watchdog.pause();
                                  }
                              });
    if (m_initialSwitchPending) {
        ProgressMapper stages(&progress, 2);
        std::lock_guard lock(m_switchBufferMutex);
        m_world.switchBuffer();
        m_world.getAuralization().setWorldSwitchBufferComplete(true);
        stages[0]->reportProgress(1.0f);
        const bool sceneChanged = m_sceneRendering->onUpdateData(stages[1]);
        updateWebScene(sceneChanged);
        queueViewThumbnails(sceneChanged);
        m_initialSwitchPending = false;
    } else if (m_world.isBufferSwitchPending() && !hq) {
        const auto start = std::chrono::steady_clock::now();
        ProgressMapper stages(&progress, 2);
        m_frameRenderer->preSwitchBuffer(&m_watchdog);
        std::lock_guard lock(m_switchBufferMutex);
        PLOG_INFO << "----- Start switching buffer -----";
        m_world.switchBuffer();
        m_world.getAuralization().setWorldSwitchBufferComplete(true);
        stages[0]->reportProgress(1.0f);
        const bool sceneChanged = m_sceneRendering->onUpdateData(stages[1]);
        updateWebScene(sceneChanged);
        queueViewThumbnails(sceneChanged);
        m_frameRenderer->postSwitchBuffer(&m_watchdog);
        PLOG_INFO << "----- Finished switching buffer -----";
        m_switchedWorldLoading = true;
        m_switchedFrame = SwitchedFrameTimes{start, SecondsSince(start), 0.0};
        if (m_executor) {
            m_switchedFrame->pipelinesBefore = m_executor->pipelineCreations().pipelines;
            m_switchedFrame->pipelineSecondsBefore = m_executor->pipelineCreations().seconds;
        }
        if (m_allocator) {
            m_allocator->getMemoryTracker().logUsage("SwitchBuffer", true, true);
        }
    } else {
        updateLandAlbedo(false);
        return updateGlobalBoundingBox();
    }
    // A date given with the update (right after its commit, as the application sends the host's
    // with its first model) is taken in the frame that switches the update in: the sky box is
    // drawn once for the new date and the new world's ground, not a frame before for the date.
    {
        std::lock_guard gui(m_guiMutex);
        m_dateLayer.update(m_world.getTimeOfDay(), m_registry);
    }
    // The instances the selection may pick are those the scene now holds.
    m_selection->updateModelEntityLookup(m_sceneRendering->getModelEntities());
    updateLandAlbedo(true);
    updateGlobalBoundingBox();
    return false;
}

void RenderWindow::updateWebScene(bool sceneChanged)
{
    if (!m_webScene || !(sceneChanged || m_sceneRendering->didAnyCollectionChangeThisFrame())) {
        return;
    }
    if (!takeWebSceneEdits()) {
        loadWholeWebScene();
    }
}

bool RenderWindow::takeWebSceneEdits()
{
    using Operation = world::ModificationInfo::Operation;
    // Each id's last change counts (an entity sent again is removed, then added).
    std::unordered_map<world::EntityId, Operation> materials;
    std::unordered_map<world::EntityId, Operation> entities;
    bool lights = false;
    for (const world::ModificationInfo::ChangeInfo& change : m_sceneRendering->getAllChangesInThisFrame()) {
        if (change.operation == Operation::ClearedAll) {
            return false;
        }
        if (change.source == world::ModificationInfo::Materials) {
            materials[change.id] = change.operation;
        } else if (change.source == world::ModificationInfo::ModelInstances) {
            entities[change.id] = change.operation;
        } else if (change.source == world::ModificationInfo::Lights) {
            lights = true;
        }
    }
    rl::SceneRenderingManagerWeb::Edits edits;
    const auto& placed = m_sceneRendering->getModelEntityManager().getEntities();
    for (const auto& [id, operation] : entities) {
        const auto model = m_webSceneModels.find(id);
        if (model == m_webSceneModels.end()) {
            return false;
        }
        if (operation == Operation::Removed) {
            edits.removed.push_back(id);
            continue;
        }
        const auto entity = placed.find(id);
        if (entity == placed.end() || !entity->second || model->second.expired()
            || model->second.lock() != entity->second->getModelData()) {
            return false;
        }
        edits.moved.push_back(entity->second);
    }
    // The changed materials and the lights go through a world file's image, as the whole world
    // does, so that the web side's copies are its own.
    const world::MaterialDataManager& table = m_sceneRendering->getMaterialDataManager();
    const world::MaterialPtr defaultMaterial = table.getMaterial(std::size_t(table.getDefaultMaterialIndex()));
    world::WorldDataContainer changed(m_world.getTimeOfDay());
    std::vector<world::MaterialPtr> edited;
    for (const auto& [id, operation] : materials) {
        const world::MaterialPtr material = table.getMaterial(id);
        if (operation == Operation::Removed || !material) {
            return false;
        }
        if (material != defaultMaterial) {
            edited.push_back(material);
        }
    }
    changed.addMaterials(edited);
    if (lights) {
        changed.addLights(m_sceneRendering->getLightManager().getLightsToSave(m_filesystem, false));
    }
    world::WorldDataContainer copy(m_world.getTimeOfDay());
    if (!CopiedAsWorldFile(changed, copy, "The web scene takes the whole world, its edit failed: ")) {
        return false;
    }
    edits.materials = copy.getMaterials();
    if (lights) {
        edits.lights = copy.getLights();
    }
    if (!m_webScene->applyEdits(edits)) {
        return false;
    }
    PLOG_DEBUG << "The web scene took an edit: " << edits.moved.size() << " entities moved, " << edits.removed.size()
               << " removed, " << edits.materials.size() << " materials" << (lights ? ", the lights" : "");
    return true;
}

void RenderWindow::loadWholeWebScene()
{
    // The web scene side takes the world as a whole, as from a world file: the applied scene,
    // written into a world file's image and read back, so that its managers number, merge and
    // release objects of their own. Every table makes its default material itself.
    const world::MaterialDataManager& table = m_sceneRendering->getMaterialDataManager();
    const world::MaterialPtr defaultMaterial = table.getMaterial(std::size_t(table.getDefaultMaterialIndex()));
    const auto kept = [&defaultMaterial](const auto& items) {
        std::decay_t<decltype(items)> list;
        std::copy_if(items.begin(), items.end(), std::back_inserter(list), [&](const auto& item) {
            return item != nullptr && static_cast<const void*>(item.get()) != defaultMaterial.get();
        });
        return list;
    };
    world::WorldDataContainer applied(m_world.getTimeOfDay());
    applied.addMaterials(kept(table.getMaterials().items));
    applied.addModelDatas(kept(m_sceneRendering->getModelDatas()));
    applied.addModelEntites(kept(m_sceneRendering->getModelEntities()));
    applied.addLights(m_sceneRendering->getLightManager().getLightsToSave(m_filesystem, false));
    world::WorldDataContainer copy(m_world.getTimeOfDay());
    if (!CopiedAsWorldFile(applied, copy, "The web scene keeps its last world: ")) {
        return;
    }
    m_webScene->loadWorld(copy);
    m_webScene->onUpdateData(nullptr);
    m_webSceneModels.clear();
    for (const std::shared_ptr<world::ModelEntity>& entity : m_sceneRendering->getModelEntities()) {
        if (entity) {
            m_webSceneModels.emplace(entity->getEntityId(), entity->getModelData());
        }
    }
    PLOG_INFO << "The web scene took the whole world: " << m_webScene->getModelEntities().size() << " entities";
}

void RenderWindow::updateLandAlbedo(bool switched)
{
    if (!m_renderer || (!switched && !m_landMaterialLoading)) {
        return;
    }
    // Until the ground's texture has loaded its material's albedo is the colour drawn in its
    // place (a textured material's is often white): the land follows once the texture is there.
    if (!switched && !rl::bvh::SceneMaterialAlbedoSettled(*m_sceneRendering, *m_landMaterialLoading)) {
        return;
    }
    const rl::gi::HitAlbedoTable::Surfaces surfaces = rl::bvh::SceneMaterialAlbedo(*m_sceneRendering);
    const std::optional<world::EntityId> material =
        switched ? rl::sky::sceneGroundMaterial(m_sceneRendering->getModelEntities(), surfaces) : m_landMaterialLoading;
    const std::optional<glm::vec3> ground =
        material ? rl::sky::groundMaterialAlbedo(*material, surfaces) : std::nullopt;
    m_renderer->getAtmosphere().setLandAlbedo(ground.value_or(rl::AtmosphereRenderer::Parameters{}.groundAlbedo));
    m_landMaterialLoading.reset();
    if (material && !rl::bvh::SceneMaterialAlbedoSettled(*m_sceneRendering, *material)) {
        m_landMaterialLoading = material;
    }
}

void RenderWindow::logSwitchedWorldFrame()
{
    if (!m_switchedFrame) {
        return;
    }
    // The first frame that shows the new world: frames whose views the loading screen covered
    // (while the world's textures arrive) count to its time.
    if (m_switchedFrame->viewsCovered) {
        ++m_switchedFrame->coveredFrames;
        return;
    }
    // Where it spends its time: the switch (the scene's buffers and the meshlets' measuring),
    // recording the frame (the pipelines the new scene needs first are created then) and its
    // presentation, which waits for the device's work (on a software device the shaders' first
    // runs compile them). The pipelines made since the switch (in the covered frames too) and the
    // time that took are part of the recording.
    const SwitchedFrameTimes times = *m_switchedFrame;
    m_switchedFrame.reset();
    const double total = SecondsSince(times.start);
    const double recording = std::max(0.0, total - times.switchSeconds - times.presentSeconds);
    uint32_t pipelines = 0;
    double pipelineSeconds = 0.0;
    if (m_executor) {
        pipelines = m_executor->pipelineCreations().pipelines - times.pipelinesBefore;
        pipelineSeconds = m_executor->pipelineCreations().seconds - times.pipelineSecondsBefore;
    }
    char line[320];
    std::snprintf(line, sizeof line,
                  "First frame of the switched world: %.0f ms (switch %.0f ms, recording %.0f ms, presenting %.0f ms, "
                  "%d frames under the loading screen before; %u pipelines made in %.0f ms)",
                  total * 1000.0, times.switchSeconds * 1000.0, recording * 1000.0, times.presentSeconds * 1000.0,
                  times.coveredFrames, pipelines, pipelineSeconds * 1000.0);
    PLOG_INFO << line;
}

void RenderWindow::followCapturePipelines()
{
    if (!m_executor) {
        return;
    }
    const bool capturing = m_capture->isCaptureActive() || m_capture->hasCaptureRequest();
    if (capturing && !m_capturePipelines) {
        m_capturePipelines =
            CapturePipelines{std::chrono::steady_clock::now(), m_executor->pipelineCreations().pipelines,
                             m_executor->pipelineCreations().seconds};
    } else if (!capturing && m_capturePipelines) {
        // A capture's pipelines are made at its first run; a later one of the same kind makes none.
        const CapturePipelines times = *m_capturePipelines;
        m_capturePipelines.reset();
        char line[200];
        std::snprintf(line, sizeof line, "The capture took %.0f ms from its preparation; %u pipelines made in %.0f ms",
                      SecondsSince(times.start) * 1000.0,
                      m_executor->pipelineCreations().pipelines - times.pipelinesBefore,
                      (m_executor->pipelineCreations().seconds - times.pipelineSecondsBefore) * 1000.0);
        PLOG_INFO << line;
    }
}

bool RenderWindow::updateGlobalBoundingBox()
{
    m_sceneRendering->updateGlobalBoundingBox();
    m_sceneBoundingBox = m_sceneRendering->getGlobalBoundingBox();
    // The viewer's bounds take in the auxiliary renderables of a scene as the last frame placed
    // them, with a margin: a flat one facing the viewer would lie on the far plane. Without a
    // scene the clip planes stay wide: renderables only shown this frame fall within them too.
    constexpr float AuxMargin = 0.5f;
    Aabb box = m_sceneBoundingBox;
    const Aabb& aux = m_auxRenderables ? m_auxRenderables->getGlobalRenderablesBoundingBox() : Aabb();
    if (box.isValid() && aux.isValid()) {
        box.addBox(Aabb(aux.getMin() - glm::vec3(AuxMargin), aux.getMax() + glm::vec3(AuxMargin)));
    }
    if (box == m_globalBoundingBox) {
        return false;
    }
    m_globalBoundingBox = box;
    return true;
}

void RenderWindow::updateCamera(bool boundsChanged, bool physicsReady, bool hq)
{
    {
        // The input bindings move the spectator from the application's thread under the gui
        // mutex; the spectator and the camera control advance under it too.
        std::lock_guard gui(m_guiMutex);
        // A walking viewer moves only with a finished physics step; a flying one always. A
        // running capture holds the viewer where it is; one being prepared lets it take the view
        // set before the capture was asked for, which the capture starts from.
        if (!m_capture->isCaptureActive() || m_capture->isPreparingCapture()) {
            const bool steps = physicsReady || m_registry.sp_fly.value;
            m_spectator->update(m_globalBoundingBox, steps);
            m_viewAwaitingSpectator = m_viewAwaitingSpectator && !steps;
        }
        if (physicsReady) {
            m_physics->updateSimulationAsync();
        }
        applyWatchdogTimeout(hq);
        m_cameraControl->update();
    }
    if (boundsChanged || m_cameraControl->wasCameraModified(CameraMoveTolerance, CameraTurnTolerance)) {
        m_renderingMode->interrupt(
            CameraInterruption(m_cameraControl->wasCameraResolutionChanged(),
                               m_cameraControl->wasCameraRotated(PanoramaTurnTolerance)
                                   && m_capture->getActiveProcess() == capture::Process::Panorama));
    }
    std::lock_guard lock(m_cameraMutex);
    m_camera = m_cameraControl->getCurrentMainCamera().getCameraParams();
}

void RenderWindow::renderFrame(bool hq)
{
    const float scale = m_registry.r_rendererScaleFactor.value;
    const glm::ivec2 windowSize = m_window->getContentSize();
    const glm::uvec2 size(static_cast<unsigned>(std::max(0.0f, static_cast<float>(windowSize.x) * scale)),
                          static_cast<unsigned>(std::max(0.0f, static_cast<float>(windowSize.y) * scale)));
    const bool focused = m_window->hasFocus();
    // A converged view whose image is on the screen rests: no window image, no final image, no
    // present, until something changes.
    const bool restCandidate = restsNextFrame(size);
    m_frameRenderer->setResting(restCandidate);
    m_frameRenderer->prepareFrame(*m_cameraControl, focused, size);
    // A frame without a swapchain image (a window without area) skips draws to the screen.
    const bool hasSwapchain = m_vulkan->getDevice()->getSwapchain() != nullptr;
    // The views are shaded at the automatic subsampling's factor (or the target manager's
    // upscale): the rendering mode counts convergence at that scale.
    const float subsample = m_subsampling->getSubsampleFactor(hq);
    const float upscale = m_frameRenderer->getFboManager()->getUpscaleFactor();
    const float interruptionScale = InterruptionScale(subsample, upscale);
    m_interruptionScale.store(interruptionScale);
    const float frameSeconds =
        static_cast<float>(m_timer.getLastFrameDurationWithDefault(TimerBase::FRAME_TIME_DEFAULT));
    m_renderingMode->processInterruptions(frameSeconds, m_capture->isCaptureActive(), m_capture->isHQCapture(), focused,
                                          interruptionScale);
    const bool pipelineRuns = !m_renderingMode->isSkipRenderPipelineFrame();
    m_pipelineRan = pipelineRuns;
    if (m_allocator) {
        m_allocator->getMemoryTracker().update(pipelineRuns);
    }
    // Animations stand still while the views accumulate a still image.
    if (!pipelineRuns
        || m_renderingMode->getFrameAccumulationState() == rl::RenderingMode::FrameAccumulationState::CONVERGING) {
        m_timer.setFixedAnimationFrameTime(0.0);
    } else {
        m_timer.advanceAnimationTime();
        // A capture keeps its fixed animation step.
        if (!m_capture->isCaptureActive()) {
            m_timer.unsetFixedAnimationFrameTime();
        }
    }
    // The factor adapts to the frame times of interrupted frames and is used while the camera
    // moves; a view that came to rest shaded below its resolution is drawn again at the full one.
    const float subsampleBefore = m_subsampling->getSubsampleFactor(hq);
    m_subsampling->updateSubsample(m_renderingMode->getFrameAccumulationState()
                                           == rl::RenderingMode::FrameAccumulationState::INTERRUPTED
                                       && !m_capture->isHQCapture(),
                                   m_spectator->hasCameraChanged());
    if (m_subsampling->getSubsampleFactor(hq) > subsampleBefore) {
        m_renderingMode->interrupt(rl::InterruptionRequest::MOVEMENT);
    }
    // The wind moves with the animation clock (and so stands still with it).
    m_sceneRendering->updateWind(m_registry.g_windDirection.value, m_registry.g_windStrength.value,
                                 static_cast<float>(m_timer.getFrameDurationAnimation()));
    if (m_webScene) {
        m_webScene->updateWind(m_registry.g_windDirection.value, m_registry.g_windStrength.value,
                               static_cast<float>(m_timer.getFrameDurationAnimation()));
    }
    m_window->processWindowMessages();
    {
        std::lock_guard gui(m_guiMutex);
        m_input->update();
    }
    // Video textures move with the animation clock; during a capture they stand still on frames
    // whose capture frame is not complete, and each update waits for the videos' decoding.
    const bool capturing = m_capture->isCaptureActive();
    m_sceneRendering->setVideoTextureStep(
        capturing && !m_capture->isCaptureFrameComplete(false) ? 0.0 : m_timer.getFrameDurationAnimation(),
        capturing ? 1000.0 : 0.0);
    // Textures that arrived change how every saved view looks.
    if (m_sceneRendering->updateAsyncTextureLoading(*m_executor, *m_renderingMode, m_timer.getCurrentFrameIndex())) {
        queueViewThumbnails(true);
    }
    rl::RendererBase::EyeResults results = m_frameRenderer->startPipeline(*m_cameraControl, &m_watchdog);
    if (m_switchedFrame) {
        m_switchedFrame->viewsCovered = m_frameRenderer->wereViewsCovered();
    }
    // The physics world simulates only while walking is possible.
    m_physics->setSimulating(m_registry.phys_update.value && !m_registry.sp_fly.value);
    m_physics->runGraphicSyncTasks();
    // A frame that took no window image (it expected to rest, but something changed) draws the
    // views and presents the next frame.
    const bool resting = restCandidate && !pipelineRuns;
    // Whether the image shows a changing overlay, asked before and after drawing it: the console
    // may open or close on the application's thread meanwhile.
    bool overlaysShown = m_frameRenderer->hasChangingOverlays();
    if (!resting) {
        if (!results[rl::RendererBase::EyeSelection::LEFT].isValid()) {
            ClearScreen::record(*m_executor);
        }
        m_frameRenderer->renderOnScreen(results);
        // What the loop draws over the renderer's image, in the order of the frame's pass list.
        rl::FramePassWalk walk(*m_executor, rl::FrameDriver::Interface);
        walk.run({
            {rl::FramePass::InViewportUi, m_registry.showGui.value && m_gui && m_gui->exists(),
             [&] {
                 std::lock_guard gui(m_guiMutex);
                 m_gui->update(m_timer.getTotalElapsed().second * double(m_registry.r_noesisSpeedup.value),
                               *m_executor);
             }},
            {rl::FramePass::LoadingScreen, true, [&] { m_frameRenderer->drawLoadingScreen(); }},
            {rl::FramePass::Console, true, [&] { m_frameRenderer->drawConsole(); }},
        });
    }
    m_frameRenderer->postFrameUpdate();
    if (m_registry.processCommands.value) {
        m_commands.processQueue(CommandHandler::QueueType::BeforePresent);
    }
    const auto presenting = std::chrono::steady_clock::now();
    m_executor->present();
    m_executor->endFrame();
    if (m_switchedFrame) {
        m_switchedFrame->presentSeconds = SecondsSince(presenting);
    }
    const bool presented = hasSwapchain && !restCandidate;
    if (presented) {
        ++m_presentedFrames;
    }
    // What waits for the view's final picture at the window's size (the sample run's pictures
    // after a panel opens) reads this: the first resting frame follows the converged image's
    // present with the exposure settled, and nothing is drawn until something changes.
    if (resting && !m_wasResting) {
        PLOG_INFO << "----- View at rest " << windowSize.x << "x" << windowSize.y << " -----";
    }
    overlaysShown = overlaysShown || m_frameRenderer->hasChangingOverlays();
    noteFrameShown(pipelineRuns, resting, presented, size, overlaysShown);
}

void RenderWindow::reportPassTimes()
{
    if (!m_passTimes) {
        return;
    }
    const auto show = [this](const std::vector<std::string>& lines) {
        for (const std::string& line : lines) {
            PLOG_INFO << line;
            m_console.addLine(line);
        }
    };
    constexpr std::size_t ProfilerFrames = 100;
    for (const rl::FramePassTimes::Frame& frame : m_passTimes->collect()) {
        if (m_registry.r_profilerLog.value) {
            PLOG_INFO << "Pass times, " << rl::FramePassTimes::Line(frame);
        }
        if (m_passTimesFrame && frame.index >= *m_passTimesFrame) {
            m_passTimesFrame.reset();
            std::vector<rl::FramePassTimes::PassTime> times;
            for (const auto& [pass, ms] : frame.passes) {
                times.push_back({pass, ms, ms, 1});
            }
            show(rl::FramePassTimes::Table(times, "GPU time of each pass of frame " + std::to_string(frame.index)));
        }
        if (m_registry.r_profiler.value && m_passTimes->framesTimed() % ProfilerFrames == 0) {
            show(rl::FramePassTimes::Table(m_passTimes->times(), "GPU time of each pass over the last "
                                                                     + std::to_string(ProfilerFrames) + " frames"));
            m_passTimes->reset();
        }
    }
    if (m_passTimesAsked.exchange(false)) {
        m_passTimesFrame = m_passTimes->currentFrame() + 1;
    }
    const bool recording = m_registry.r_profiler.value || m_registry.r_profilerLog.value || m_passTimesFrame;
    if (recording && !m_passTimes->isRecording()) {
        m_passTimes->reset();
    }
    m_passTimes->setRecording(recording);
}

bool RenderWindow::restsNextFrame(glm::uvec2 size) const
{
    // The last frame rested on a converged image and made its final image long enough for the
    // exposure to settle; the window shows it at its size and has not lost it (or, where the
    // window does not tell, showed it recently); no capture wants frames,
    // no overlay changes or shows on the screen still (a console just closed), no headset.
    const float speed = m_registry.r_exposureAdaptionSpeed.value;
    const double settling = speed > 0.0f ? ExposureSettlingHalvings / double(speed) : 0.0;
    const bool imageKept = m_window->reportsLostImage()
                               ? !m_window->hasLostImage()
                               : std::chrono::steady_clock::now() - m_shownAt < RestingRepresentInterval;
    return !m_pipelineRan && m_settlingSeconds >= settling && size == m_shownSize && size.x > 0 && size.y > 0
           && imageKept && !m_capture->isCaptureActive() && !m_capture->hasCaptureRequest()
           && !m_frameRenderer->hasChangingOverlays() && !m_shownOverlays && !m_registry.vr_hmd.value
           && !(m_gui && m_gui->needsRedraw()) && m_vulkan->getDevice()->getSwapchain() != nullptr;
}

void RenderWindow::noteFrameShown(bool pipelineRuns, bool resting, bool presented, glm::uvec2 size, bool overlaysShown)
{
    if (pipelineRuns) {
        m_settlingSeconds = 0.0;
    } else if (!resting) {
        m_settlingSeconds += m_timer.getLastFrameDurationWithDefault(TimerBase::FRAME_TIME_DEFAULT);
    }
    if (presented) {
        m_shownSize = size;
        m_shownAt = std::chrono::steady_clock::now();
        m_shownOverlays = overlaysShown;
        m_window->imageShown();
    }
    m_wasResting = resting;
}

void RenderWindow::notifyFrameRendered()
{
    std::lock_guard lock(m_frameWaitersMutex);
    std::erase_if(m_frameRenderedWaiters,
                  [](const std::shared_ptr<vistrel::Event>& event) { return event->isFinished(); });
    for (const std::shared_ptr<vistrel::Event>& event : m_frameRenderedWaiters) {
        event->notify();
    }
}

bool RenderWindow::waitForNumFramesRendered(size_t n)
{
    auto event = std::make_shared<vistrel::Event>();
    {
        std::lock_guard lock(m_frameWaitersMutex);
        if (!m_running.load()) {
            return false;
        }
        m_frameRenderedWaiters.push_back(event);
    }
    event->waitForN(n + 1);
    return event->getCount() >= n + 1;
}

void RenderWindow::releaseFrameRenderedEvents()
{
    std::lock_guard lock(m_frameWaitersMutex);
    for (const std::shared_ptr<vistrel::Event>& event : m_frameRenderedWaiters) {
        event->release();
    }
}

void RenderWindow::setOnLoopModeIdleCallback(std::shared_ptr<vistrel::Event> event)
{
    std::shared_ptr<vistrel::Event> previous;
    {
        std::lock_guard lock(m_loopIdleMutex);
        previous = std::move(m_loopModeIdleEvent);
        m_loopModeIdleEvent = std::move(event);
        if (m_loopModeIdleEvent && !m_running.load()) {
            m_loopModeIdleEvent->release();
        }
    }
    if (previous && previous != m_loopModeIdleEvent) {
        previous->release();
    }
}

void RenderWindow::requestQuit()
{
    // A headset capture is finished and the headset let go before the window closes.
    if (m_registry.vr_hmd.value) {
        enqueueConsoleCommand("r_forceCaptureFinishOnClose 1", nullptr);
        enqueueConsoleCommand("vr_hmd 0", nullptr);
    }
    m_running.store(false);
}

void RenderWindow::cleanup()
{
    {
        std::lock_guard lock(m_frameWaitersMutex);
        m_running.store(false);
    }
    releaseFrameRenderedEvents();
    std::lock_guard lock(m_loopIdleMutex);
    if (m_loopModeIdleEvent) {
        m_loopModeIdleEvent->release();
    }
}

void RenderWindow::pauseWatchdog()
{
    m_watchdog.pause();
}

void RenderWindow::resumeWatchdog()
{
    m_watchdog.resume();
}

} // namespace vistrel::renderer::system
