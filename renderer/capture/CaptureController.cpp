/*
 * Runs the renderer's captures (screenshots, batches of views, panoramas and videos) one at a
 * time, from the request through to giving back the state they changed. Console variables and
 * direct calls leave a request in m_pending; update, called with the render executor, moves it
 * through Process::Preparing to its own type once the scene is ready, and finishes it when the
 * process is done or a cancellation is found. Finished frames reach the running process through
 * onCaptureFrameFinished. m_requestMutex guards the pending and active requests, m_cancelMutex the
 * cancellation and m_callbackMutex the callbacks, while m_pendingType and m_activeType mirror the
 * two request types for readers that take no lock.
 */
#include "capture/CaptureController.h"
#include "capture/ScreenshotWeb.h"

#include "rl/frame/RenderingMode.h"

#include "control/camera/CameraControl.h"
#include "control/views/ViewDataManager.h"
#include "cvars/CVarRegistry.h"
#include "capture/videopath/VideoPathFile.h"
#include "rhi/RenderExecutor.h"
#include "foundation/Log.h"
#include "foundation/filesystem/FileUtils.h"
#include "foundation/math/MathUtils.h"
#include "foundation/system/HostApp.h"
#include "foundation/text/StringUtils.h"
#include "world/time/TimeOfDay.h"

#include <cstdint>
#include <filesystem>
#include <utility>

namespace vistrel::renderer::capture {

namespace {

glm::uvec2 resolutionOf(const glm::ivec2& value)
{
    // Clamped while still signed: a component of -5 cast straight to unsigned would become
    // 4294967291, whereas here it becomes 1. No size with a zero side leaves this function.
    return glm::uvec2(static_cast<unsigned>(std::max(value.x, 1)), static_cast<unsigned>(std::max(value.y, 1)));
}

} // namespace

namespace detail {

void setCameraResolution(::vistrel::control::CameraControl& camera, const glm::uvec2& size)
{
    camera.updateCameraParams(CameraParams::Resolution(size.x, size.y));
}

// Gives the main view the rendering resolution, or the capture's aspect ratio fitted into it when
// the safe frame is shown. The safe frame has no effect while captures take the original
// resolution. It must not run during a capture, which holds the camera at a resolution of its own;
// the callers in this class check that or run after the capture has ended.
void setPreviewResolution(const CVarRegistry& registry, ::vistrel::control::CameraControl& camera)
{
    const glm::uvec2 rendering = resolutionOf(registry.r_renderingResolution.value);
    glm::uvec2 preview = rendering;
    if (!registry.r_captureOriginalRes.value && registry.r_showCaptureSafeFrame.value) {
        // The lower bound of 1 keeps a very narrow capture ratio from rounding one side of the
        // fitted size down to 0.
        preview = glm::max(
            util::math::FitPreservingAspectRatio(glm::vec2(registry.r_captureResolution.value), glm::vec2(rendering)),
            glm::uvec2(1));
    }
    setCameraResolution(camera, preview);
}

// Asked once for each request, in requestCapturing, and kept with it, so the answer for a capture
// does not change while it runs.
bool shouldDrawProgressBars() noexcept
{
    return util::GetHostApp() == 5 || util::GetHostApp() == 9;
}

} // namespace detail

// Members are initialised in the order the class declares them, not in the order of this list.
// m_screenshot has to exist before m_batchScreenshot, which dereferences it, and m_panorama has to
// take its copy of fixAnimationFrameTime before m_fixAnimationFrameTime moves from the parameter.
CaptureController::CaptureController(CVarRegistry& registry, ::vistrel::control::CameraControl& camera,
                                     std::function<void(double)> fixAnimationFrameTime, world::TimeOfDay& timeOfDay,
                                     const world::ViewDataManager& views, FilesystemBase& filesystem,
                                     rl::RenderingMode& renderingMode, bool webPath)
    : m_registry(registry)
    , m_timeOfDay(timeOfDay)
    , m_views(views)
    , m_filesystem(filesystem)
    , m_renderingMode(renderingMode)
    , m_camera(camera)
    , m_screenshot(webPath ? std::make_unique<ScreenshotWeb>(filesystem, registry, camera, renderingMode)
                           : std::make_unique<Screenshot>(filesystem, registry, camera, renderingMode))
    , m_panorama(registry, fixAnimationFrameTime, camera, filesystem)
    , m_vrCapture(registry, timeOfDay, m_onCaptureFinished)
    , m_batchScreenshot(registry, *m_screenshot)
    , m_fixAnimationFrameTime(std::move(fixAnimationFrameTime))
    , m_editor(registry, camera, timeOfDay)
{
    connectConsole();
}

// Takes effect only after initialize has been given an encoder: without m_video the provider is
// dropped, not kept for later.
void CaptureController::setAudioSourceProvider(std::function<std::optional<std::vector<VideoAudioSource>>()> provider)
{
    if (m_video) {
        m_video->setAudioSourceProvider(std::move(provider));
    }
}

// The encoder decides whether videos exist at all. When it is null m_video stays null, each use of
// it below checks for that, and a video request ends with NOT_IMPLEMENTED. The allocator is
// shared, so the panorama gets a copy before the video path takes the parameter by move.
void CaptureController::initialize(std::shared_ptr<rhi::GPUResourceAllocator> allocator,
                                   std::unique_ptr<IVideoEncoder> encoder, std::function<double()> elapsedSeconds,
                                   rhi::RendererErrorState* errorState)
{
    m_panorama.setGPUResourceAllocator(allocator);
    if (encoder) {
        m_video = std::make_unique<VideoCaptureController>(m_fixAnimationFrameTime, std::move(elapsedSeconds), m_camera,
                                                           m_registry, m_renderingMode, std::move(encoder));
        m_video->setRecordingResources(std::move(allocator), errorState);
    }
}

void CaptureController::requestVideoCapturing(const std::string& path, bool hq, bool fixedFPS, int startKeyframeIdx,
                                              bool saveOutput, int endKeyframeIdx)
{
    // The part common to all captures goes first; requestCapturing locks m_requestMutex itself, so
    // the lock for the remaining fields is taken after it returns.
    requestCapturing(Process::Video, path, saveOutput);
    std::lock_guard lock(m_requestMutex);
    m_pending.hq = hq;
    m_pending.fixedFPS = fixedFPS;
    m_pending.startKeyframeIdx = startKeyframeIdx;
    m_pending.endKeyframeIdx = endKeyframeIdx;
}

std::shared_ptr<rhi::Texture2D> CaptureController::getPanoramaWipTexture() const
{
    return m_panorama.getWipTexture();
}

CaptureController::~CaptureController() = default;

// Connects the console variables to the requests. The handlers capture this, and each connection
// is tied to a slot of this object. Nearly all of them just record what is wanted and leave the
// work to update.
void CaptureController::connectConsole()
{
    m_registry.r_screenshot.getTriggeredSignal().create_connection(
        [this](const CVarBase&) { requestCapturing(Process::Screenshot, m_registry.r_screenshot.value, true); },
        obtainSlot());
    m_registry.r_unscaledscreenshot.getTriggeredSignal().create_connection(
        [this](const CVarBase&) {
            // Has to come before the request, as the request itself carries no field for an
            // unscaled picture; the screenshot process keeps that choice.
            m_screenshot->setUnscaled();
            requestCapturing(Process::Screenshot, m_registry.r_unscaledscreenshot.value, true);
        },
        obtainSlot());
    m_registry.r_screenshotBatch.getTriggeredSignal().create_connection(
        [this](const CVarBase&) {
            requestCapturing(Process::BatchScreenshot, m_registry.r_screenshotBatch.value, true);
        },
        obtainSlot());
    m_registry.pa_start.getTriggeredSignal().create_connection(
        [this](const CVarBase&) { requestCapturing(Process::Panorama, m_registry.pa_start.value, true); },
        obtainSlot());
    m_registry.rec_start.getTriggeredSignal().create_connection(
        [this](const CVarBase&) {
            // An empty path gives the recording nowhere to go, and videos are not recorded while a
            // headset is on; both are ignored silently. What passes is recorded in high quality,
            // at fixed FPS, from key frame 0 and with its output saved.
            if (m_registry.rec_start.value.empty() || m_registry.vr_hmd.value) {
                return;
            }
            requestVideoCapturing(m_registry.rec_start.value, true, true, 0, true);
        },
        obtainSlot());
    m_registry.rec_preview.getTriggeredSignal().create_connection(
        [this](const CVarBase&) {
            if (m_registry.vr_hmd.value) {
                return;
            }
            // A preview to a key frame stops there.
            requestVideoCapturing("", false, false, m_registry.rec_previewFromKeyframe.value, false,
                                  m_registry.rec_previewToKeyframe.value);
        },
        obtainSlot());
    m_registry.vr_capture.getTriggeredSignal().create_connection([this](const CVarBase&) { requestEyeViewCapture(); },
                                                                 obtainSlot());
    m_registry.rec_loadPath.getTriggeredSignal().create_connection(
        [this](const CVarBase&) { loadVideoPath(std::filesystem::u8path(m_registry.rec_loadPath.value)); },
        obtainSlot());
    // The view shows what a capture takes while the capture's safe frame is on (after the camera
    // has taken a new rendering resolution).
    // A running capture holds the camera at its own resolution; the view follows when it ends.
    const auto preview = [this](auto, auto) {
        // The handler takes its arguments as auto so that it can serve the boolean variables and
        // the resolution variables alike.
        if (!isCaptureActive()) {
            detail::setPreviewResolution(m_registry, m_camera);
        }
    };
    m_registry.r_showCaptureSafeFrame.valueChangedSignal.create_connection(preview, obtainSlot());
    m_registry.r_captureOriginalRes.valueChangedSignal.create_connection(preview, obtainSlot());
    m_registry.r_captureResolution.valueChangedSignal.create_connection(preview, obtainSlot());
    m_registry.r_renderingResolution.valueChangedSignal.create_connection(preview, obtainSlot());
    // One handler serves both stop variables, so either of them cancels whatever capture is
    // running, not just a panorama or a video.
    const auto stop = [this](const CVarBase&) { cancelCapturing(CANCELLED); };
    m_registry.pa_stop.getTriggeredSignal().create_connection(stop, obtainSlot());
    m_registry.rec_stop.getTriggeredSignal().create_connection(stop, obtainSlot());
    m_registry.waitfor_capture_controller.getTriggeredSignal().create_connection(
        [this](const CVarBase&) {
            // Waiting with nothing to wait for would stop the command queue for good.
            if (!hasCaptureRequest() && getActiveProcess() == Process::None) {
                PLOG_WARNING << "waitfor_capture_controller: no capture is requested or running; not waiting";
                return;
            }
            // Holds the command queue until m_onCaptureFinished sees m_waitingForCapture and turns
            // it on again. finishCapturing emits that signal for failed and cancelled captures
            // too, so the queue also resumes after those.
            m_registry.processCommands.set(false, SignalingMode::Emit);
            m_waitingForCapture = true;
        },
        obtainSlot());
    m_registry.ut_check_screenshot.getTriggeredSignal().create_connection(
        [this](const CVarBase&) { startScreenshotCheck(m_registry.ut_check_screenshot.value); }, obtainSlot());
    m_onCaptureFinished.create_connection(
        [this](VistrelResult result) {
            // The check goes first, so its verdict is logged before a waiting queue is released
            // below.
            finishScreenshotCheck(result);
            if (m_waitingForCapture) {
                m_waitingForCapture = false;
                m_registry.processCommands.set(true, SignalingMode::Emit);
            }
        },
        obtainSlot());
}

// Starts a screenshot that is compared with a reference image when it finishes. The commands after
// it are held back meanwhile, so checks written one after another run one after another. When the
// name is bad or another capture is in the way, it logs an error and leaves the queue running.
void CaptureController::startScreenshotCheck(const std::string& name)
{
    const std::optional<ScreenshotCheck::Files> files = ScreenshotCheck::filesOf(name, m_filesystem);
    if (!files) {
        PLOG_ERROR << "Screenshot check failed: ut_check_screenshot names no reference image";
        return;
    }
    if (m_screenshotCheck || hasCaptureRequest() || getActiveProcess() != Process::None) {
        PLOG_ERROR << "Screenshot check \"" << name << "\" failed: another capture is requested or running";
        return;
    }
    // A picture of an earlier check is not taken for this one's.
    std::error_code ignored;
    // The error code overload does not throw, and its result is ignored because having no earlier
    // picture is the usual case.
    std::filesystem::remove(files->taken, ignored);
    // Stored before the request is made, since finishScreenshotCheck recognises a check by this
    // value alone.
    m_screenshotCheck = PendingCheck{name, *files};
    requestCapturing(Process::Screenshot, util::convertToUtf8String(files->taken), true);
    m_registry.processCommands.set(false, SignalingMode::Emit);
}

// Called for each finished capture and does nothing unless a check is pending. The picture counts
// as taken only if the capture ended with OK and its last frame was saved; a cancelled capture is
// therefore evaluated as one without a picture.
void CaptureController::finishScreenshotCheck(VistrelResult result)
{
    if (!m_screenshotCheck) {
        return;
    }
    // Moved out and cleared before the evaluation, so the check is no longer pending when the
    // commands run again.
    const PendingCheck check = std::move(*m_screenshotCheck);
    m_screenshotCheck.reset();
    const ScreenshotCheck::Result outcome =
        ScreenshotCheck::evaluate(check.name, check.files, result == OK && m_screenshot->wasLastFrameSaved());
    if (outcome.passed) {
        PLOG_INFO << outcome.message;
    } else {
        PLOG_ERROR << outcome.message;
    }
    // Resumed after a failure as well as a pass; otherwise one failed check would block the rest
    // of the script.
    m_registry.processCommands.set(true, SignalingMode::Emit);
}

// Sets up the eye view's job in the screenshot process right away and then files a request so that
// update watches it like other captures. Returns false, with no request filed, when no headset is
// on, when a capture is requested or running, or when the screenshot process did not take up the
// job.
bool CaptureController::requestEyeViewCapture()
{
    if (!m_registry.vr_hmd.value) {
        PLOG_WARNING << "vr_capture: no headset is on";
        return false;
    }
    if (hasCaptureRequest() || getActiveProcess() != Process::None) {
        PLOG_WARNING << "Screenshot could not be triggered: Another capture is active.";
        return false;
    }
    m_screenshot->onEyeViewCaptureTriggered();
    // The trigger returns nothing, so the job type shows whether an eye view was really set up.
    if (m_screenshot->getScreenshotType() != Screenshot::JobType::EyeView) {
        return false;
    }
    requestCapturing(Process::Screenshot, util::convertToUtf8String(m_screenshot->getOutputPath()), true);
    std::lock_guard lock(m_requestMutex);
    // Set after requestCapturing, which resets the flag to false for every request.
    m_pending.eyeView = true;
    return true;
}

// Files a request and returns at once; update starts it. There is one place for a waiting request,
// not a queue: a second one made before the first has started replaces its type, path and output
// choice.
void CaptureController::requestCapturing(Process type, const std::string& path, bool saveOutput)
{
    std::lock_guard lock(m_requestMutex);
    m_pending.type = type;
    m_pending.eyeView = false;
    m_pending.path = path;
    m_pending.saveOutput = saveOutput;
    m_pending.drawProgressBar = detail::shouldDrawProgressBars();
    m_pendingType = type;
    // Start of the duration logged by finishCapturing, which thus includes the wait for the scene
    // and not just the capture itself.
    m_requestTime = std::chrono::steady_clock::now();
}

// Only notes the wish and its result code; update carries it out, because stopping the processes
// needs the render executor. If called twice before that, the later reason wins.
void CaptureController::cancelCapturing(VistrelResult reason)
{
    std::lock_guard lock(m_cancelMutex);
    m_cancelRequested = true;
    m_cancelResult = reason;
}

// One step of the capture's life: cancellation, start, the processes' own updates, completion,
// then progress. A request needs at least two calls to start, one to enter Preparing and a later
// one with sceneReady set, because the two branches exclude each other.
void CaptureController::update(rhi::RenderExecutor& executor, bool sceneReady)
{
    std::optional<VistrelResult> cancellation;
    {
        std::lock_guard lock(m_cancelMutex);
        if (m_cancelRequested) {
            m_cancelRequested = false;
            // Copied out so that m_cancelMutex is free again before finishCapturing runs, whose
            // signal handlers and callbacks may cancel in turn.
            cancellation = m_cancelResult;
        }
    }
    if (cancellation) {
        if (m_activeType == Process::Preparing) {
            // The cancelled request is dropped rather than started again without its caller.
            std::lock_guard requests(m_requestMutex);
            m_pending.type = Process::None;
            m_pendingType = Process::None;
        }
        finishCapturing(*cancellation, executor);
        return;
    }
    const Process pending = m_pendingType.load();
    const Process active = m_activeType.load();
    if (pending != Process::None && active == Process::None) {
        m_renderingMode.interrupt(rl::InterruptionRequest::MOVEMENT);
        std::lock_guard lock(m_requestMutex);
        // The request stays in m_pending during the preparation. What is copied here is just what
        // the queries need meanwhile: isHQCapture already answers for the coming capture, and an
        // eye view is already kept out of isCaptureActive.
        m_active.type = Process::Preparing;
        m_active.hq = m_pending.hq;
        m_activeEyeView = m_pending.eyeView;
        m_activeType = Process::Preparing;
    } else if (active == Process::Preparing && sceneReady) {
        CaptureRequest request;
        {
            std::lock_guard lock(m_requestMutex);
            // Read now and not on entering Preparing, so a request made during the preparation is
            // the one that starts.
            request = m_pending;
            m_pending.type = Process::None;
            m_pendingType = Process::None;
        }
        startCapturing(request, executor);
    }
    // A path the application handed over is recorded from the next video on, not by a running one.
    m_editor.update(m_activeType.load() != Process::Video);
    m_batchScreenshot.update(executor);
    m_panorama.update();
    if (m_video) {
        m_video->update();
    }
    m_screenshot->update();

    VistrelResult result = OK;
    bool cancelled = false;
    {
        // Looked at a second time because startCapturing reports its failures through
        // cancelCapturing. A video without an encoder, for example, sets NOT_IMPLEMENTED above;
        // the type is already Video, so the capture is finished with that result in this same
        // call.
        std::lock_guard lock(m_cancelMutex);
        if (m_cancelRequested) {
            result = m_cancelResult;
            cancelled = true;
        }
    }
    const Process running = m_activeType.load();
    // A cancellation takes precedence over a process that is done as well. With nothing running,
    // its flag is left set for the check at the top of the next call, where finishCapturing passes
    // it to the editor.
    const bool done = cancelled ? running != Process::None : isActiveProcessDone(result);
    if (done) {
        if (cancelled) {
            std::lock_guard lock(m_cancelMutex);
            m_cancelRequested = false;
        }
        finishCapturing(result, executor);
    }
    // Views collected for VR wait until the headset is off and no capture runs. The queue is
    // emptied when the batch starts, so later calls do not start it again.
    if (!m_registry.vr_hmd.value && !m_vrCapture.getViewsToCapture().empty() && m_activeType.load() == Process::None) {
        startVrBatchCapture();
    }
    reportProgress();
    // Cleared after reportProgress, because panoramaProgress still needs to know that a frame was
    // finished since the last call.
    m_captureFrameJustFinished = false;
}

// Starts the batch directly, without a request and without Preparing. From here on it is an
// ordinary BatchScreenshot for isActiveProcessDone and finishCapturing, except that its progress
// bar is drawn whatever the host application.
void CaptureController::startVrBatchCapture()
{
    {
        std::lock_guard lock(m_requestMutex);
        m_active.type = Process::BatchScreenshot;
        m_active.drawProgressBar = true;
    }
    m_activeType = Process::BatchScreenshot;
    // Given back when the batch ends, like any other capture's.
    m_preCaptureState = savePreCaptureState();
    m_batchScreenshot.setCaptureResolution(captureResolution());
    m_batchScreenshot.setViewsToRender(m_vrCapture.getViewsToCapture());
    const std::filesystem::path pattern =
        m_registry.vr_capturePath.value.empty()
            ? getDefaultVRCapturePath(m_filesystem.getFullPath(FileType::Data, "", L"", DirType::Writable))
            : std::filesystem::u8path(m_registry.vr_capturePath.value);
    m_batchScreenshot.startBatchProcess(pattern);
    // Comes after the views have been handed to the batch; cleared earlier, the batch would get an
    // empty list.
    m_vrCapture.clearQueue();
    m_onCaptureStarted(Process::BatchScreenshot);
}

// Writes result only when it returns true, so the caller's OK stands while the capture runs. A
// process that is done but could not save its output gives IO_ERROR: a batch with 1 failed view
// out of 20 counts as failed. Preparing is never done.
bool CaptureController::isActiveProcessDone(VistrelResult& result) const
{
    switch (m_activeType.load()) {
    case Process::Screenshot:
        if (!m_screenshot->isDone()) {
            return false;
        }
        result = m_screenshot->wasLastFrameSaved() ? OK : IO_ERROR;
        return true;
    case Process::BatchScreenshot:
        if (!m_batchScreenshot.isDone()) {
            return false;
        }
        result = m_batchScreenshot.getFailedCount() == 0 ? OK : IO_ERROR;
        return true;
    case Process::Panorama:
        if (!m_panorama.isDone()) {
            return false;
        }
        result = m_panorama.wasWritten() ? OK : IO_ERROR;
        return true;
    case Process::Video:
        if (!m_video) {
            return false;
        }
        // A frame the encoder refused ends the video with its result.
        if (m_video->getFailure() != OK) {
            result = m_video->getFailure();
            return true;
        }
        if (!m_video->isDone()) {
            return false;
        }
        result = OK;
        return true;
    default:
        return false;
    }
}

// Turns a prepared request into the active capture. The previous state is saved before the first
// setting is changed, and a process that cannot start calls cancelCapturing, so that
// finishCapturing restores that state on the same path as after a normal end.
void CaptureController::startCapturing(const CaptureRequest& request, rhi::RenderExecutor& executor)
{
    if (m_activeType != Process::Preparing) {
        PLOG_WARNING << "Cannot start capture while other capture process is active or preparation not started";
        return;
    }
    PLOG_INFO << "[Capture] Start: Type: " << static_cast<uint32_t>(request.type)
              << " SaveOutput: " << (request.saveOutput ? 1 : 0) << " Path: \"" << request.path << "\""
              << " HQ: " << (request.hq ? 1 : 0) << " FixedFPS: " << (request.fixedFPS ? 1 : 0)
              << " StartKeyframeIdx: " << request.startKeyframeIdx;
    {
        std::lock_guard lock(m_requestMutex);
        m_active = request;
    }
    const bool eyeView = m_screenshot->getScreenshotType() == Screenshot::JobType::EyeView;
    // All three must hold: an eye view request may have been replaced by a plain screenshot while
    // its job was still set up, and then the new request must not be treated as an eye view.
    m_activeEyeView = request.type == Process::Screenshot && request.eyeView && eyeView;
    m_activeType = request.type;
    if (m_activeEyeView) {
        // The eye view's job is under way: it is watched as the capture, and changes nothing.
        return;
    }
    if (eyeView) {
        // A request that replaced the eye view's before it started: its job takes no frame.
        m_screenshot->stop(executor);
    }
    m_preCaptureState = savePreCaptureState();
    // Only a change is set: setting the variable redraws the sky box, even to its own value.
    if (m_registry.r_stereoModeNoCapture.value && m_registry.r_stereoMode.value != 0) {
        m_registry.r_stereoMode.set(0, SignalingMode::Emit);
    }
    m_renderingMode.interrupt(rl::InterruptionRequest::FLUSH_TEMPORAL_BUFFERS);
    switch (request.type) {
    case Process::Screenshot:
        m_screenshot->setCaptureResolution(captureResolution());
        m_screenshot->queryScreenshot(std::filesystem::u8path(request.path),
                                      m_camera.getCurrentMainCamera().getCameraParams(), Screenshot::JobType::Single,
                                      FileType::Data);
        break;
    case Process::BatchScreenshot:
        m_batchScreenshot.setCaptureResolution(captureResolution());
        m_batchScreenshot.setViewsToRender(m_views.getViews());
        m_batchScreenshot.startBatchProcess(std::filesystem::u8path(request.path));
        break;
    case Process::Panorama:
        // The panorama is taken without two-point projection; restorePreCaptureState gives the old
        // value back.
        m_registry.r_twoPointProj.set(false, SignalingMode::Emit);
        if (!m_panorama.start(m_camera.getCurrentMainCamera(), std::filesystem::u8path(request.path))) {
            PLOG_ERROR << "Panorama could not be started.";
            cancelCapturing(CANCELLED);
        }
        break;
    case Process::Video: {
        if (!m_video) {
            PLOG_ERROR << "[Capture] videos cannot be written: there is no video encoder";
            cancelCapturing(NOT_IMPLEMENTED);
            break;
        }
        VideoCaptureParams params;
        // The path is handed over at the start, and update keeps the editor from taking in a new
        // one while the video runs.
        params.videoPath = m_editor.getVideoPath();
        params.fixedFPS = request.fixedFPS;
        params.saveOutput = request.saveOutput;
        params.startKeyframeIdx = request.startKeyframeIdx;
        params.endKeyframeIdx = request.endKeyframeIdx;
        params.path = request.path;
        params.resolution = captureResolution().value_or(glm::uvec2(1920, 1080));
        const VistrelResult started = m_video->start(params);
        if (started != OK) {
            cancelCapturing(started);
            break;
        }
        // The edited key frame keeps the camera's pose and is entered again when the video ends.
        m_editor.hideUi();
        m_editor.exitEditMode(VideoPathEditor::EditModeExitAction::SaveAndSuspend,
                              VideoPathEditor::EditorVisibility::Shown);
        // Video textures start again with the recording.
        m_registry.r_resetAllVideoTextures.trigger();
        break;
    }
    default:
        PLOG_WARNING << "Tried to start capture of invalid kind " << static_cast<uint32_t>(request.type);
        cancelCapturing(INVALID_PARAMETER);
        return;
    }
    m_onCaptureStarted(request.type);
}

// Ends whatever is active, for success, failure and cancellation alike. With nothing active it
// just lets the editor leave its current state and emits no signal. The order matters: processes
// stop first, then the type becomes None, then the state is restored, and listeners are told last,
// so a handler can request the next capture at once.
void CaptureController::finishCapturing(VistrelResult result, rhi::RenderExecutor& executor)
{
    if (m_activeType == Process::None) {
        m_editor.handleCurrentStateExit();
        return;
    }
    // An eye view held and changed nothing; there is nothing to give back.
    const bool started = m_activeType != Process::Preparing && !m_activeEyeView;
    // Each process is stopped whichever one was active, so none of them keeps a job past this
    // point.
    m_batchScreenshot.stop(executor);
    m_panorama.stop(executor);
    if (m_video) {
        m_video->stop(executor);
    }
    m_screenshot->stop(executor);
    m_activeType = Process::None;
    m_activeEyeView = false;
    {
        std::lock_guard lock(m_requestMutex);
        m_active.type = Process::None;
    }
    // Has to precede restorePreCaptureState, which asks whether a key frame is being edited before
    // it touches the preview resolution.
    m_editor.restoreEditMode();
    if (started) {
        restorePreCaptureState(m_preCaptureState);
    }
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - m_requestTime).count();
    if (result == OK) {
        PLOG_INFO << "[Capture] Finished with result:" << static_cast<int>(result) << " capturing took: " << seconds
                  << " s.";
    } else {
        PLOG_ERROR << "[Capture] Finished with result:" << static_cast<int>(result) << " capturing took: " << seconds
                   << " s.";
    }
    m_onCaptureFinished(result);
    std::function<void(VistrelResult)> finish;
    {
        std::lock_guard lock(m_callbackMutex);
        if (m_apiFinishCallback) {
            // Taken out under the lock and called after it is released. The place is already empty
            // by then, so the callback can register its successor with setApiFinishCallback. The
            // progress callback given along with it ends here too.
            finish = std::move(m_apiFinishCallback);
            m_apiFinishCallback = nullptr;
            m_progressCallback = nullptr;
        }
        // Below any real progress, so the next capture's first report of 0.0 gets through.
        m_lastReportedProgress = -1.0f;
    }
    if (finish) {
        finish(result);
    }
}

// Tells whether the frame just rendered is good enough for the running capture to take. Stills and
// panoramas wait for the accumulation to converge; frames that skip the render pipeline never
// count.
bool CaptureController::isCaptureFrameComplete(bool skipFrame) const
{
    const Process active = m_activeType.load();
    if (active == Process::None || active == Process::Preparing || skipFrame
        || m_renderingMode.isSkipRenderPipelineFrame()) {
        return false;
    }
    // Videos and eye views do not wait for full convergence, only until the temporal buffers are
    // filled again.
    if (active == Process::Video || m_activeEyeView) {
        return m_renderingMode.isTemporalBufferRecacheComplete();
    }
    if (m_registry.r_rollingAverageConvergenceFrames.value <= 0) {
        // Without accumulation the first frame after the restart is the finished one.
        return m_renderingMode.getFrameAccumulationState() == rl::RenderingMode::FrameAccumulationState::CONVERGED;
    }
    return m_renderingMode.isConvergenceCompleteThisFrame();
}

// Hands a completed frame to the processes. The screenshot gets every render instance along with
// its index, whereas the video takes instance 0 alone.
void CaptureController::onCaptureFrameFinished(const CaptureTextures& textures, size_t renderInstanceIndex,
                                               rhi::RenderExecutor& executor)
{
    if (m_activeType == Process::None) {
        return;
    }
    // Pending draws are executed before the textures are handed on, so that the processes find the
    // finished picture in them.
    executor.executePendingDrawCommands();
    m_captureFrameJustFinished = true;
    if (m_video && m_video->isActive() && renderInstanceIndex == 0) {
        m_video->onCaptureFrameFinished(textures, executor);
    }
    m_screenshot->onCaptureFrameFinished(textures, renderInstanceIndex, executor);
    m_panorama.onCaptureFrameFinished(textures, executor);
    // Each slice converges afresh, also one that looks the way the last one did (the slices of a
    // whole width's copy ratio): without a restart its convergence would never complete again.
    if (m_panorama.isActive()) {
        m_renderingMode.interrupt(rl::InterruptionRequest::MOVEMENT);
    }
}

bool CaptureController::isCapturingFixedFPSVideo() const
{
    return m_activeType.load() == Process::Video && m_video && m_video->getParams().fixedFPS;
}

uint32_t CaptureController::getNumFinishedVideoFrames() const
{
    return m_video ? m_video->getNumFinishedFrames() : 0;
}

// Leaves camera untouched when it returns false. The check also covers m_video being null, which
// makes the call below it valid.
bool CaptureController::getCameraForNextBvhUpdate(world::Camera& camera) const
{
    if (!isCapturingFixedFPSVideo()) {
        return false;
    }
    camera = m_video->getCameraForNextBvhUpdate();
    return true;
}

bool CaptureController::isRealtimeVideoCapture() const
{
    return m_activeType.load() == Process::Video && m_video && !m_video->getParams().fixedFPS;
}

void CaptureController::loadVideoPath(const std::filesystem::path& file)
{
    // Only a regular file within the bound is read: a FIFO would hold the console's thread until
    // a writer came, a device never end.
    constexpr std::uint64_t maxBytes = std::uint64_t(64) << 20;
    std::string text;
    std::string reason;
    if (!util::filesystem::ReadRegularFile(file, maxBytes, text, reason)) {
        PLOG_ERROR << "rec_loadPath: the video path file " << file.string() << " cannot be read: " << reason;
        return;
    }
    // Parsed into a copy, so a file that is no video path leaves the editor's path as it was.
    // Other errors just log a warning, and what was read is still set.
    VideoPath path = m_editor.getVideoPath();
    const VistrelResult result = deserializeVideopath(text, path);
    if (result == INVALID_PARAMETER) {
        PLOG_ERROR << "rec_loadPath: " << file.string() << " is no video path";
        return;
    }
    if (result != OK) {
        PLOG_WARNING << "rec_loadPath: the video path of " << file.string() << " is not valid";
    }
    setVideoPath(path);
}

// True from Preparing on, before the first frame is taken. An eye view does not count, since it
// changes neither the camera nor the settings.
bool CaptureController::isCaptureActive() const
{
    return m_activeType.load() != Process::None && !m_activeEyeView;
}

bool CaptureController::isVRCapture() const
{
    return m_activeType.load() == Process::Screenshot && m_activeEyeView;
}

bool CaptureController::hasCaptureRequest() const
{
    return m_pendingType.load() != Process::None;
}

// Answers for the request in m_active, including one still in preparation;
// isPendingRequestHQCapture answers for the one still waiting in m_pending.
bool CaptureController::isHQCapture() const
{
    std::lock_guard lock(m_requestMutex);
    return m_active.type != Process::None && m_active.hq;
}

bool CaptureController::isPendingRequestHQCapture() const
{
    std::lock_guard lock(m_requestMutex);
    return m_pending.type != Process::None && m_pending.hq;
}

float CaptureController::getProgress() const
{
    switch (m_activeType.load()) {
    case Process::Screenshot:
        return m_screenshot->getProgress();
    case Process::BatchScreenshot:
        return m_batchScreenshot.getProgress();
    case Process::Video:
        return m_video ? m_video->getProgress() : 0.0f;
    case Process::Panorama:
        return panoramaProgress();
    default:
        return 0.0f;
    }
}

// Counts the exposure metering as one step more than the slices, and the convergence of the
// current frame as a fraction of a step. With 4 slices, metering done, 2 slices finished and half
// converged this gives (1 + 2 + 0.5) / 5 = 0.7. Just after a slice has finished its convergence
// counts as 0, as it is already in the finished count; otherwise the bar would jump ahead and fall
// back.
float CaptureController::panoramaProgress() const
{
    const int32_t slices = m_panorama.getNumExpectedFrames();
    if (slices == 0) {
        return m_panorama.getProgress();
    }
    // Before the next frame restarts the convergence, the count is that of the frame just finished.
    const float converged = m_captureFrameJustFinished.load() ? 0.0f : m_renderingMode.getFrameAccumulationPercentage();
    const float done =
        (m_panorama.isExposureMetered() ? 1.0f : 0.0f) + static_cast<float>(m_panorama.getNumFinishedFrames());
    return std::min(1.0f, (done + converged) / static_cast<float>(slices + 1));
}

bool CaptureController::showRendererProgressBar() const
{
    std::lock_guard lock(m_requestMutex);
    return m_active.type != Process::None && !m_activeEyeView && m_active.drawProgressBar;
}

// Accepts one callback at a time and returns false while another is waiting for its capture to
// end. A null callback is wrapped like any other and occupies the place until then.
bool CaptureController::setApiFinishCallback(void (*callback)(int))
{
    std::lock_guard lock(m_callbackMutex);
    if (m_apiFinishCallback) {
        return false;
    }
    m_apiFinishCallback = [callback](VistrelResult result) {
        if (callback != nullptr) {
            callback(static_cast<int>(result));
        }
    };
    return true;
}

// Replaces an earlier callback without asking, unlike setApiFinishCallback.
void CaptureController::setApiPreviewClosedCallback(void (*callback)(int))
{
    std::lock_guard lock(m_callbackMutex);
    m_apiPreviewClosedCallback = [callback](VistrelResult result) {
        if (callback != nullptr) {
            callback(static_cast<int>(result));
        }
    };
}

void CaptureController::setProgressCallback(std::function<void(float)> callback)
{
    std::lock_guard lock(m_callbackMutex);
    m_progressCallback = std::move(callback);
}

// Reports at most once per configured interval in milliseconds, and only progress that has grown.
// A capture in preparation reports 0.0 once, as the last value was reset to -1; repeated zeros are
// dropped.
void CaptureController::reportProgress()
{
    const Process active = m_activeType.load();
    if (active == Process::None || m_activeEyeView) {
        return;
    }
    std::function<void(float)> report;
    float progress = 0.0f;
    {
        std::lock_guard lock(m_callbackMutex);
        if (!m_progressCallback) {
            return;
        }
        const auto now = std::chrono::steady_clock::now();
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(now - m_lastProgressReportTime).count();
        if (elapsed < m_registry.api_captureProgressReportInterval.value) {
            return;
        }
        progress = active == Process::Preparing ? 0.0f : getProgress();
        // Written as a negated comparison so that a NaN is dropped too.
        if (!(progress > m_lastReportedProgress)) {
            return;
        }
        m_lastReportedProgress = progress;
        m_lastProgressReportTime = now;
        report = m_progressCallback;
    }
    // Called on a copy and outside the lock, so the callback may replace or clear itself.
    report(progress);
}

std::optional<glm::uvec2> CaptureController::captureResolution() const
{
    return resolutionOf(m_registry.r_captureOriginalRes.value ? m_registry.r_windowResolution.value
                                                              : m_registry.r_captureResolution.value);
}

// Records what a capture may change, for restorePreCaptureState. The sun vector is kept only while
// the sun is set explicitly; left empty, it tells the restore not to write one.
PreCaptureState CaptureController::savePreCaptureState() const
{
    PreCaptureState state;
    state.stereoMode = m_registry.r_stereoMode.value;
    state.hour = m_registry.g_hour.value;
    if (m_timeOfDay.getSunMode() == world::SunMode::Explicit) {
        state.sunVector = m_registry.g_sunVec.value;
    }
    state.camera = m_camera.getCurrentMainCamera().getCameraParams();
    state.twoPointProjection = m_registry.r_twoPointProj.value;
    return state;
}

void CaptureController::restorePreCaptureState(const PreCaptureState& state)
{
    // Applied before the preview resolution below, which would otherwise be overwritten by the
    // saved camera's parameters.
    m_camera.updateCameraParams(state.camera);
    // The view as the safe frame and the resolutions are now, which may have changed meanwhile
    // (an entered key frame keeps the camera the editor gave it).
    if (!m_registry.r_fixedRenderingResolution.value && !m_editor.isEditingKeyframe()) {
        detail::setPreviewResolution(m_registry, m_camera);
    }
    if (m_registry.r_stereoMode.value != state.stereoMode) {
        m_registry.r_stereoMode.set(state.stereoMode, SignalingMode::Emit);
    }
    m_registry.g_hour.set(state.hour, SignalingMode::Emit);
    if (m_registry.r_twoPointProj.value != state.twoPointProjection) {
        m_registry.r_twoPointProj.set(state.twoPointProjection, SignalingMode::Emit);
    }
    if (state.sunVector) {
        m_registry.g_sunVec.set(*state.sunVector, SignalingMode::Emit);
    }
}

} // namespace vistrel::renderer::capture
