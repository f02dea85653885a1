#pragma once

// The owner of the renderer's captures. A capture is asked for by a console command ("r_screenshot"
// with the output path, from a command file or from the exported interface) and becomes the
// pending request; the next frame interrupts rendering and prepares it, a later frame with a ready
// scene starts it, the frame pipeline feeds it its finished frames, and it ends with one result
// that is logged, signalled and handed to the application's finish callback. At most one capture
// runs at a time; a request that arrives meanwhile waits and starts after it.
//
// What a capture changes (camera, stereo mode, hour, explicit sun) is saved when it starts and
// given back when it ends. Single screenshots, batches of the saved views, panoramas and videos
// along the video path are the kinds this renderer takes. A capture whose file could not be
// written ends with IO_ERROR. A screenshot check (ut_check_screenshot, ScreenshotCheck) takes a
// screenshot and compares it with its reference image.
//
// update, the console handlers and the frame calls run on the render thread; the queries, the
// callback registration and cancelCapturing may come from any thread.

#include "capture/BatchScreenshot.h"
#include "capture/Panorama.h"
#include "capture/Screenshot.h"
#include "capture/ScreenshotCheck.h"
#include "capture/VRCaptureController.h"
#include "capture/VideoCaptureController.h"
#include "capture/VideoPathEditor.h"
#include "capture/videopath/VideoPath.h"

#include "rl/frame/CaptureFrameSink.h"

#include "api/public/CameraParams.h"
#include "api/public/VistrelResult.h"
#include "foundation/signals/Signal.h"
#include "foundation/signals/SignalContainer.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace vistrel::renderer::world {
class TimeOfDay;
class ViewDataManager;
} // namespace vistrel::renderer::world

namespace vistrel::renderer::capture {

enum class Process : uint32_t { None = 0, Preparing = 1, Screenshot = 2, BatchScreenshot = 3, Panorama = 4, Video = 5 };

// What a capture changes and gives back.
struct PreCaptureState {
    std::optional<glm::vec3> sunVector;
    float hour = 12.0f;
    int32_t stereoMode = 0;
    CameraParams camera;
    // A panorama switches the two-point perspective off; it comes back with the rest.
    bool twoPointProjection = false;
};

namespace detail {
// The main camera's resolution, nothing else of it changed.
void setCameraResolution(::vistrel::control::CameraControl& camera, const glm::uvec2& size);
// The main camera at the rendering resolution, or, while the capture's safe frame is shown (and
// captures do not take the window's resolution), at the largest size of the capture's aspect
// ratio inside it.
void setPreviewResolution(const CVarRegistry& registry, ::vistrel::control::CameraControl& camera);
// Whether captures show the renderer's own progress bar: only in the standalone viewers' hosts
// (kinds 5 and 9); beside a CAD host, which shows its own, never.
bool shouldDrawProgressBars() noexcept;
} // namespace detail

class CaptureController : public rl::ICaptureFrameSink, protected SignalContainer {
public:
    struct CaptureRequest {
        Process type = Process::None;
        std::string path;
        bool saveOutput = true;
        bool hq = true;
        bool fixedFPS = false;
        bool drawProgressBar = false;
        int32_t startKeyframeIdx = 0;
        // A preview's end key frame (`rec_previewToKeyframe`); -1 to the path's end.
        int32_t endKeyframeIdx = -1;
        // A headset's eye view: the screenshot's job was queried by the request itself.
        bool eyeView = false;
    };

    // `fixAnimationFrameTime` holds animated scene content at a fixed step (0: still) while a
    // panorama is taken. The web render path's screenshots are taken at the window's resolution
    // without interrupting rendering (ScreenshotWeb).
    CaptureController(CVarRegistry& registry, ::vistrel::control::CameraControl& camera,
                      std::function<void(double)> fixAnimationFrameTime, world::TimeOfDay& timeOfDay,
                      const world::ViewDataManager& views, FilesystemBase& filesystem, rl::RenderingMode& renderingMode,
                      bool webPath = false);
    // The panorama's render targets and the video frames' read-back buffers come from the
    // allocator; videos are written by the encoder, a preview follows the frame clock's total
    // seconds; failed read-backs of video frames go to `errorState` (logged without one).
    void initialize(std::shared_ptr<rhi::GPUResourceAllocator> allocator, std::unique_ptr<IVideoEncoder> encoder,
                    std::function<double()> elapsedSeconds, rhi::RendererErrorState* errorState = nullptr);
    ~CaptureController() override;

    // Replaces the pending request's kind, path and output flag; checks nothing.
    void requestCapturing(Process type, const std::string& path, bool saveOutput);
    void requestVideoCapturing(const std::string& path, bool hq, bool fixedFPS, int startKeyframeIdx, bool saveOutput,
                               int endKeyframeIdx = -1);
    // A headset's eye view (`vr_capture` while the headset is on): the image of the first eye,
    // or of the view `r_screenshotInstance` selects, written at once to the headset's capture
    // file. It is no capture of its own: nothing else is held or given back. Refused (false,
    // logged) while no headset is on, while another capture is requested or runs, or when the
    // file name is invalid.
    bool requestEyeViewCapture();
    // The path videos follow: the editor's committed path (read from a file with `rec_loadPath`,
    // written with `rec_savePath`, or handed over by the editor). Setting it also makes it the
    // editor's pending path.
    void setVideoPath(const VideoPath& path) { m_editor.commitVideoPath(path); }
    VideoPathEditor& getVideoPathEditor() noexcept { return m_editor; }
    const VideoPath& getVideoPath() const noexcept { return m_editor.getVideoPath(); }
    VideoCaptureController* getVideoCaptureController() const noexcept { return m_video.get(); }
    // The scene's sounds for videos' sound tracks (after initialize).
    void setAudioSourceProvider(std::function<std::optional<std::vector<VideoAudioSource>>()> provider);
    // The next update finishes the running capture with `reason`.
    void cancelCapturing(VistrelResult reason);
    // Once per frame; `sceneReady` is false while the world is not whole (being updated or
    // switched in, its textures or its traced light's structure loading) or a view the
    // application set has not yet reached the camera: a prepared capture waits for both.
    void update(rhi::RenderExecutor& executor, bool sceneReady);

    bool isCaptureFrameComplete(bool skipFrame) const override;
    void onCaptureFrameFinished(const CaptureTextures& textures, size_t renderInstanceIndex,
                                rhi::RenderExecutor& executor) override;

    bool isCaptureActive() const override;
    // A headset's eye view is under way (it does not count as an active capture).
    bool isVRCapture() const;
    bool hasCaptureRequest() const;
    bool isHQCapture() const override;
    bool isPendingRequestHQCapture() const override;
    bool isCapturingFixedFPSVideo() const override;
    uint32_t getNumFinishedVideoFrames() const override;
    bool getCameraForNextBvhUpdate(world::Camera& camera) const override;
    bool isRealtimeVideoCapture() const;
    Process getActiveProcess() const { return m_activeType.load(); }
    bool isPanoramaActive() const override { return getActiveProcess() == Process::Panorama; }
    bool keepsExposure() const override { return isPanoramaActive() && m_panorama.isExposureMetered(); }
    bool isPreparingCapture() const override { return getActiveProcess() == Process::Preparing; }
    // The running capture's progress in [0, 1]; 0 while idle or preparing.
    float getProgress() const override;
    bool showRendererProgressBar() const override;
    uint32_t getActiveProcessKind() const override { return static_cast<uint32_t>(getActiveProcess()); }

    // Keeps the old callback and answers false while one is still registered.
    bool setApiFinishCallback(void (*callback)(int));
    void setApiPreviewClosedCallback(void (*callback)(int));
    void setProgressCallback(std::function<void(float)> callback);

    lsignal::signal<void(Process)>& getOnCaptureStarted() { return m_onCaptureStarted; }
    lsignal::signal<void(VistrelResult)>& getOnCaptureFinished() { return m_onCaptureFinished; }
    const Screenshot& getScreenshot() const { return *m_screenshot; }
    BatchScreenshot& getBatchScreenshot() { return m_batchScreenshot; }
    Panorama& getPanorama() { return m_panorama; }
    VRCaptureController& getVRCaptureController() { return m_vrCapture; }
    const Panorama& getPanorama() const { return m_panorama; }
    std::shared_ptr<rhi::Texture2D> getPanoramaWipTexture() const override;

private:
    // The panorama's share of its frames (the starting view metered first, then the slices), the
    // frame being drawn counted by how far it has converged: the bar moves from the first frame on.
    float panoramaProgress() const;
    void connectConsole();
    void startCapturing(const CaptureRequest& request, rhi::RenderExecutor& executor);
    void finishCapturing(VistrelResult result, rhi::RenderExecutor& executor);
    void reportProgress();
    // The views queued in the headset, rendered as a batch without preparation.
    void startVrBatchCapture();
    void loadVideoPath(const std::filesystem::path& file);
    // `ut_check_screenshot`: requests the check's screenshot and holds the command queue until
    // its result is logged (refused, logged, while another capture is requested or runs).
    void startScreenshotCheck(const std::string& name);
    void finishScreenshotCheck(VistrelResult result);
    std::optional<glm::uvec2> captureResolution() const;
    PreCaptureState savePreCaptureState() const;
    // Whether the running process is done, and the result it ends with.
    bool isActiveProcessDone(VistrelResult& result) const;
    void restorePreCaptureState(const PreCaptureState& state);

    CVarRegistry& m_registry;
    world::TimeOfDay& m_timeOfDay;
    const world::ViewDataManager& m_views;
    FilesystemBase& m_filesystem;
    rl::RenderingMode& m_renderingMode;
    ::vistrel::control::CameraControl& m_camera;
    std::unique_ptr<Screenshot> m_screenshot;
    Panorama m_panorama;
    lsignal::signal<void(Process)> m_onCaptureStarted;
    lsignal::signal<void(VistrelResult)> m_onCaptureFinished;
    VRCaptureController m_vrCapture;
    BatchScreenshot m_batchScreenshot;
    std::function<void(double)> m_fixAnimationFrameTime;
    std::unique_ptr<VideoCaptureController> m_video;
    VideoPathEditor m_editor;

    // The two requests; their kinds are also kept apart for the other threads' queries.
    mutable std::mutex m_requestMutex;
    CaptureRequest m_pending;
    CaptureRequest m_active;
    std::atomic<Process> m_pendingType{Process::None};
    std::atomic<Process> m_activeType{Process::None};
    std::atomic<bool> m_activeEyeView{false};

    std::mutex m_callbackMutex;
    std::function<void(VistrelResult)> m_apiFinishCallback;
    std::function<void(VistrelResult)> m_apiPreviewClosedCallback;
    std::function<void(float)> m_progressCallback;
    float m_lastReportedProgress = -1.0f;
    // A capture frame finished in the frame before this one, whose convergence has not restarted.
    std::atomic<bool> m_captureFrameJustFinished{false};
    std::chrono::steady_clock::time_point m_lastProgressReportTime = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point m_requestTime = std::chrono::steady_clock::now();

    PreCaptureState m_preCaptureState;
    std::mutex m_cancelMutex;
    bool m_cancelRequested = false;
    VistrelResult m_cancelResult = CANCELLED;
    bool m_waitingForCapture = false;
    // The screenshot check whose screenshot is requested or taken.
    struct PendingCheck {
        std::string name;
        ScreenshotCheck::Files files;
    };
    std::optional<PendingCheck> m_screenshotCheck;
};

} // namespace vistrel::renderer::capture
