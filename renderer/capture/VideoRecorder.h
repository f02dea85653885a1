#pragma once

// Carries the finished frames of a recorded video from the GPU into the video encoder: each
// frame's colour image is read back and handed to the encoder in order, followed by one frame's
// worth of audio; at the end the encoder finishes the file. Render thread only.

#include "capture/IVideoEncoder.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace vistrel::renderer::rhi {
class RenderExecutor;
class TextureBase;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::capture {

struct VideoRecorderParams {
    std::string path;
    uint32_t fps = 30;
    BitrateMode bitrateMode = BitrateMode::Maximum;
    glm::uvec2 resolution{0, 0};
    // Whether the file gets a sound track, and the sounds it mixes.
    bool audio = false;
    std::vector<VideoAudioSource> audioSources;
};

class VideoRecorder {
public:
    VideoRecorder(const VideoRecorderParams& params, IVideoEncoder& encoder);
    ~VideoRecorder();

    VistrelResult start();
    // Reads the frame back and hands it to the encoder; false when the encoder refused it.
    bool enqueueFrame(const std::shared_ptr<rhi::TextureBase>& color, rhi::RenderExecutor& executor);
    // The result of the last frame handed over: false once the encoder refused one.
    bool processFinishedFrames(rhi::RenderExecutor& executor);
    void stop(rhi::RenderExecutor& executor, bool finishPendingFrames);
    bool isActive() const noexcept { return m_active; }
    uint32_t getNumSavedFrames() const noexcept { return m_numSavedFrames; }
    VistrelResult getLastResult() const noexcept { return m_lastResult; }

private:
    VideoRecorderParams m_params;
    IVideoEncoder& m_encoder;
    std::recursive_mutex m_mutex;
    uint32_t m_numSavedFrames = 0;
    bool m_active = false;
    VistrelResult m_lastResult = OK;
};

namespace detail {

// The bit rate of the mode for the configuration's size and frame rate (none when lossless).
void defineCompressionParams(IVideoEncoder::OutputConfig& config, BitrateMode mode);

} // namespace detail

} // namespace vistrel::renderer::capture
