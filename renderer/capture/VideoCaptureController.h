#pragma once

// One video capture along a video path. Before every frame the main camera, its field of view and
// focus and the hour of day are placed where the path is at that frame; finished frames are
// counted and, for a recorded video, written through the video recorder and encoder. With a fixed
// frame rate (recording) frame n shows the path n / N after the start, N being the path's frames
// at `rec_fps`, and animations advance by 1 / `rec_fps` a frame; in real time (preview) the path
// follows the clock from the first finished frame on. Render thread only.

#include "capture/IVideoEncoder.h"
#include "capture/VideoRecorder.h"
#include "capture/videopath/VideoPath.h"

#include "api/public/VistrelResult.h"
#include "control/camera/Camera.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vistrel::control {
class CameraControl;
}

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rl {
class RenderingMode;
}

namespace vistrel::renderer::rhi {
class GPUResourceAllocator;
class RenderExecutor;
class RendererErrorState;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::capture {

struct CaptureTextures;

struct VideoCaptureParams {
    VideoPath videoPath;
    bool fixedFPS = false;
    bool saveOutput = false;
    int32_t startKeyframeIdx = 0;
    // The key frame where the capture stops; -1 (or a key frame not after the start one, or one
    // the path lacks) runs to the path's end.
    int32_t endKeyframeIdx = -1;
    std::string path;
    glm::uvec2 resolution{0, 0};
};

class VideoCaptureController {
public:
    // `fixAnimationFrameTime` holds animations at a fixed step; `elapsedSeconds` is the frame
    // clock's total time.
    VideoCaptureController(std::function<void(double)> fixAnimationFrameTime, std::function<double()> elapsedSeconds,
                           ::vistrel::control::CameraControl& camera, CVarRegistry& registry,
                           rl::RenderingMode& renderingMode, std::unique_ptr<IVideoEncoder> encoder);
    ~VideoCaptureController();

    // INVALID_PARAMETER for a path that cannot be rendered or a start key frame it lacks; the
    // encoder's result when the file cannot be started.
    VistrelResult start(const VideoCaptureParams& params);
    void update();
    void onCaptureFrameFinished(const CaptureTextures& textures, rhi::RenderExecutor& executor);
    void stop(rhi::RenderExecutor& executor);

    bool isActive() const noexcept { return m_active; }
    bool isDone() const;
    float getProgress() const;
    // The encoder's refusal of a frame ends the capture with that result; OK otherwise.
    VistrelResult getFailure() const noexcept { return m_failure; }
    const VideoCaptureParams& getParams() const noexcept { return m_params; }
    uint32_t getNumExpectedFrames() const noexcept { return static_cast<uint32_t>(m_numExpectedFrames); }
    uint32_t getNumFinishedFrames() const noexcept { return static_cast<uint32_t>(m_numFinishedFrames); }
    uint32_t getNumSavedFrames() const;
    float getProgressFromFrameId(size_t frameId) const;
    // The camera of the previous video frame (the motion blur's previous camera): the one the last
    // finished frame was rendered with, or, before the first, the path's camera one frame before
    // the start (mirrored at the path's beginning).
    world::Camera getLastCamera() const { return m_lastCamera; }
    // The camera the acceleration structures are built for while a fixed-rate video runs: the
    // path's camera at the start before the first finished frame, then at the frame that begins
    // the next interval of `rec_fps` x `rec_secondsPerBvhUpdate` frames (at most the last frame).
    // It has the capture's resolution for a fixed-rate capture, 1 x 1 otherwise.
    world::Camera getCameraForNextBvhUpdate() const;
    IVideoEncoder& getEncoder() noexcept { return *m_encoder; }
    // The scene's sounds for a video's sound track when spatial sound plays; none: no sound track.
    using AudioSourceProvider = std::function<std::optional<std::vector<VideoAudioSource>>()>;
    void setAudioSourceProvider(AudioSourceProvider provider) { m_audioSources = std::move(provider); }
    // Where recorded frames' read-back buffers come from, and where failed read-backs are
    // reported (logged without one).
    void setRecordingResources(std::shared_ptr<rhi::GPUResourceAllocator> allocator,
                               rhi::RendererErrorState* errorState)
    {
        m_allocator = std::move(allocator);
        m_errorState = errorState;
    }

private:
    void applyPathToWorldAt(float position);

    std::unique_ptr<IVideoEncoder> m_encoder;
    std::function<void(double)> m_fixAnimationFrameTime;
    std::function<double()> m_elapsedSeconds;
    ::vistrel::control::CameraControl& m_camera;
    CVarRegistry& m_registry;
    rl::RenderingMode& m_renderingMode;
    std::unique_ptr<VideoRecorder> m_recorder;
    AudioSourceProvider m_audioSources;
    std::shared_ptr<rhi::GPUResourceAllocator> m_allocator;
    rhi::RendererErrorState* m_errorState = nullptr;
    bool m_active = false;
    VideoCaptureParams m_params;
    bool m_frameFinished = false;
    int32_t m_numFinishedFrames = 0;
    int32_t m_numExpectedFrames = 0;
    double m_startTime = 0.0;
    float m_startProgress = 0.0f;
    // Where on the path (0 to 1) the capture ends.
    float m_endProgress = 1.0f;
    bool m_savedRenderSoundSources = true;
    VistrelResult m_failure = OK;
    world::Camera m_lastCamera{1.5707964f, CameraParams::HORIZONTAL, glm::uvec2(1, 1), glm::vec2(0.05f, 2000.0f)};
};

} // namespace vistrel::renderer::capture
