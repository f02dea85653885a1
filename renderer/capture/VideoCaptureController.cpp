#include "capture/VideoCaptureController.h"

#include "rl/frame/CaptureFrameSink.h"
#include "rl/frame/RenderingMode.h"

#include "control/camera/CameraControl.h"
#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "foundation/math/MathUtils.h"

#include <glm/common.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace vistrel::renderer::capture {

VideoCaptureController::VideoCaptureController(std::function<void(double)> fixAnimationFrameTime,
                                               std::function<double()> elapsedSeconds,
                                               ::vistrel::control::CameraControl& camera, CVarRegistry& registry,
                                               rl::RenderingMode& renderingMode, std::unique_ptr<IVideoEncoder> encoder)
    : m_encoder(std::move(encoder))
    , m_fixAnimationFrameTime(std::move(fixAnimationFrameTime))
    , m_elapsedSeconds(std::move(elapsedSeconds))
    , m_camera(camera)
    , m_registry(registry)
    , m_renderingMode(renderingMode)
{
}

VideoCaptureController::~VideoCaptureController() = default;

VistrelResult VideoCaptureController::start(const VideoCaptureParams& params)
{
    if (!params.videoPath.isValidForRendering()) {
        PLOG_ERROR << "Video path is not complete or invalid.";
        return INVALID_PARAMETER;
    }
    if (params.startKeyframeIdx < 0
        || static_cast<size_t>(params.startKeyframeIdx) >= params.videoPath.getConstKeyframes().size()) {
        PLOG_ERROR << "Invalid start keyframe index.";
        return INVALID_PARAMETER;
    }
    m_params = params;
    const float duration = m_params.videoPath.getDuration();
    m_startProgress = m_params.videoPath.getTimestamp(static_cast<size_t>(params.startKeyframeIdx)) / duration;
    m_endProgress = 1.0f;
    if (params.endKeyframeIdx > params.startKeyframeIdx
        && static_cast<size_t>(params.endKeyframeIdx) < m_params.videoPath.getConstKeyframes().size()) {
        m_endProgress = m_params.videoPath.getTimestamp(static_cast<size_t>(params.endKeyframeIdx)) / duration;
    }
    m_numFinishedFrames = 0;
    m_frameFinished = false;
    m_failure = OK;
    // Whole frames of the path; a duration a rounding step short of a whole frame (1.9999999 s
    // at 10 frames a second) counts the frame it nearly reaches.
    m_numExpectedFrames =
        std::max(1, static_cast<int32_t>(std::floor(double(m_registry.rec_fps.value) * double(duration) + 1e-3)));
    m_savedRenderSoundSources = m_registry.s_renderSoundSources.value;
    m_registry.s_renderSoundSources.set(false, SignalingMode::Emit);
    applyPathToWorldAt(m_startProgress);
    if (m_params.saveOutput) {
        VideoRecorderParams recording;
        recording.path = m_params.path;
        recording.fps = static_cast<uint32_t>(m_registry.rec_fps.value);
        recording.bitrateMode = static_cast<BitrateMode>(m_registry.rec_bitrateMode.value);
        recording.resolution = m_params.resolution;
        // A video always has an audio stream; it carries the scene's sound while that plays,
        // and stays empty otherwise.
        recording.audio = true;
        if (m_audioSources) {
            if (std::optional<std::vector<VideoAudioSource>> sources = m_audioSources()) {
                recording.audioSources = std::move(*sources);
            }
        }
        m_recorder = std::make_unique<VideoRecorder>(recording, *m_encoder, m_allocator, m_errorState);
        const VistrelResult result = m_recorder->start();
        if (result != OK) {
            m_recorder.reset();
            m_registry.s_renderSoundSources.set(m_savedRenderSoundSources, SignalingMode::Emit);
            return result;
        }
    }
    m_active = true;
    return OK;
}

float VideoCaptureController::getProgress() const
{
    float progress = m_startProgress;
    if (m_params.fixedFPS) {
        progress = float(m_numFinishedFrames) / float(std::max(1, m_numExpectedFrames)) + m_startProgress;
    } else if (m_numFinishedFrames > 0 && m_elapsedSeconds) {
        const float duration = m_params.videoPath.getDuration();
        progress = duration > 0.0f ? float(m_elapsedSeconds() - m_startTime) / duration + m_startProgress : 1.0f;
    }
    return std::clamp(progress, 0.0f, m_endProgress);
}

bool VideoCaptureController::isDone() const
{
    if (m_params.fixedFPS) {
        return m_numFinishedFrames
               >= static_cast<int32_t>((m_endProgress - m_startProgress) * float(m_numExpectedFrames));
    }
    const double elapsed = m_elapsedSeconds ? m_elapsedSeconds() : 0.0;
    return m_numFinishedFrames > 0
           && elapsed - m_startTime >= double((m_endProgress - m_startProgress) * m_params.videoPath.getDuration());
}

void VideoCaptureController::update()
{
    if (!m_active || isDone()) {
        return;
    }
    m_renderingMode.interrupt(rl::InterruptionRequest::MOVEMENT);
    if (m_params.fixedFPS) {
        // One video frame may take several rendered frames (the temporal buffers are recached
        // first): animations step on by one frame time once a frame is finished, and stand still
        // while the next one completes, so that they keep pace with the path.
        if (m_fixAnimationFrameTime) {
            m_fixAnimationFrameTime(m_frameFinished ? 1.0 / double(std::max(1, m_registry.rec_fps.value)) : 0.0);
        }
    } else if (m_numFinishedFrames == 0 && m_elapsedSeconds) {
        m_startTime = m_elapsedSeconds();
    }
    applyPathToWorldAt(getProgress());
}

void VideoCaptureController::applyPathToWorldAt(float position)
{
    glm::uvec2 resolution = m_params.resolution;
    if (!m_params.fixedFPS && !m_registry.r_captureOriginalRes.value) {
        resolution = util::math::FitPreservingAspectRatio(glm::vec2(m_registry.r_captureResolution.value),
                                                          glm::vec2(m_registry.r_windowResolution.value));
    }
    resolution = glm::max(resolution, glm::uvec2(1));
    if (!m_registry.rec_pathDebugOutput.value.empty()) {
        // The debug file is made (opened for appending and closed) but written nothing into; one
        // that cannot be opened is passed over.
        std::ofstream(m_registry.rec_pathDebugOutput.value, std::ios::app);
    }
    if (m_frameFinished) {
        m_lastCamera = m_camera.getCurrentMainCamera();
    } else if (m_numFinishedFrames == 0) {
        // One frame before the start, at the frame's resolution so that its projection matches.
        CameraParams before = m_params.videoPath.getCameraParams(
            std::abs(m_startProgress - 1.0f / float(std::max(1, m_numExpectedFrames))));
        before.setResolution(resolution.x, resolution.y);
        m_lastCamera.updateFromParams(before);
    }
    m_frameFinished = false;
    CameraParams camera = m_params.videoPath.getCameraParams(position);
    camera.setResolution(resolution.x, resolution.y);
    m_camera.updateCameraParams(camera);
    const std::optional<float> hour = m_params.videoPath.getTimeOfDay(position);
    const bool skyBoxPlacesSun = m_registry.r_skyBoxUseSunSpot.value && m_registry.r_skyBoxFromFile.value
                                 && !m_registry.r_skyBoxFile.value.empty();
    if (hour && !skyBoxPlacesSun) {
        m_registry.g_hour.set(*hour, SignalingMode::Emit);
    }
}

void VideoCaptureController::onCaptureFrameFinished(const CaptureTextures& textures, rhi::RenderExecutor& executor)
{
    // A frame that lacks draws (their shaders did not load) is no frame of the path: the video ends
    // with the failure, its file unwritten and an earlier one left as it was.
    if (const uint32_t skipped = executor.getDrawCallsWithoutPipelineThisFrame(); skipped > 0) {
        PLOG_ERROR << "[Capture] Video: " << skipped << " draw calls of frame " << m_numFinishedFrames
                   << " had no pipeline; the video is not written";
        m_failure = IO_ERROR;
        if (m_recorder) {
            m_recorder->abandon();
            m_recorder.reset();
        }
        stop(executor);
        return;
    }
    if (m_recorder) {
        if (!m_recorder->processFinishedFrames(executor) || !m_recorder->enqueueFrame(textures.color, executor)) {
            m_failure = m_recorder->getLastResult() != OK ? m_recorder->getLastResult() : GENERIC_ERROR;
            stop(executor);
            return;
        }
    }
    m_frameFinished = true;
    ++m_numFinishedFrames;
}

void VideoCaptureController::stop(rhi::RenderExecutor& executor)
{
    if (!m_active) {
        return;
    }
    if (m_recorder) {
        PLOG_INFO << "[Capture] Video: " << m_recorder->getNumSavedFrames() << " of " << m_numExpectedFrames
                  << " frames written to " << m_encoder->getOutputPath().string();
        m_recorder->stop(executor, isDone());
        m_recorder.reset();
    }
    m_registry.s_renderSoundSources.set(m_savedRenderSoundSources, SignalingMode::Emit);
    m_active = false;
}

uint32_t VideoCaptureController::getNumSavedFrames() const
{
    return m_recorder ? m_recorder->getNumSavedFrames() : static_cast<uint32_t>(m_numFinishedFrames);
}

world::Camera VideoCaptureController::getCameraForNextBvhUpdate() const
{
    world::Camera camera{1.5707964f, CameraParams::HORIZONTAL, glm::uvec2(1, 1), glm::vec2(0.05f, 2000.0f)};
    const glm::uvec2 resolution = m_params.fixedFPS ? glm::max(m_params.resolution, glm::uvec2(1)) : glm::uvec2(1);
    if (!m_params.videoPath.isValidForRendering()) {
        // No capture has started: there is no path to follow.
        return camera;
    }
    float position = m_startProgress;
    if (m_numFinishedFrames > 0) {
        const int64_t interval = int64_t(std::max(1, m_registry.rec_fps.value))
                                 * int64_t(std::max(1, m_registry.rec_secondsPerBvhUpdate.value));
        const int64_t finished = m_numFinishedFrames;
        const int64_t next = std::min(finished + interval - (finished + interval) % interval,
                                      int64_t(std::max(1, m_numExpectedFrames)) - 1);
        // Frame i shows the path where update places it: i / N after the start key frame.
        position = std::min(m_endProgress, getProgressFromFrameId(size_t(next)) + m_startProgress);
    }
    CameraParams params = m_params.videoPath.getCameraParams(position);
    params.setResolution(resolution.x, resolution.y);
    camera.updateFromParams(params);
    return camera;
}

float VideoCaptureController::getProgressFromFrameId(size_t frameId) const
{
    return float(frameId) / float(std::max(1, m_numExpectedFrames));
}

} // namespace vistrel::renderer::capture
