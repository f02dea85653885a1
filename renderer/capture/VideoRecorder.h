#pragma once

// Carries the finished frames of a recorded video from the GPU into the video encoder. Each
// finished frame's colour image starts a copy into a host-readable buffer of its own, queued
// oldest first; once a frame later the copies that have completed are read into memory and
// handed to the encoder in their order, each followed by one frame's worth of audio, so the
// render thread never waits for a frame's read-back while the video records. At the end the
// queue is drained (waiting for the copies still under way) and the encoder finishes the file.
//
// Render thread only; the encoder is used under the recorder's lock.

#include "capture/IVideoEncoder.h"

#include "rhi/GPUResourceAllocatorUser.h"
#include "rhi/TransferOperation.h"

#include <glm/vec2.hpp>

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

namespace vistrel::renderer::rhi {
class PixelPackBuffer;
class RenderExecutor;
class RendererErrorState;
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

class VideoRecorder : public rhi::GPUResourceAllocatorUser {
public:
    // One frame's copy under way: the buffer it goes into and the transfer to wait on.
    struct TextureDownload {
        std::shared_ptr<rhi::PixelPackBuffer> buffer;
        std::shared_ptr<rhi::TransferOperation> transfer;
        glm::uvec2 resolution{0, 0};
        uint64_t size = 0;
        // Waits that answered a failure so far.
        uint32_t failedWaits = 0;
    };

    // Failures of the device are recorded in `errorState` when one is given, else logged.
    VideoRecorder(const VideoRecorderParams& params, IVideoEncoder& encoder,
                  const std::shared_ptr<rhi::GPUResourceAllocator>& allocator, rhi::RendererErrorState* errorState);
    ~VideoRecorder() override;

    VistrelResult start();
    // Starts the copy of one finished frame; false when the frame cannot be recorded (no image,
    // another size than the video's, no buffer for it).
    bool enqueueFrame(const std::shared_ptr<rhi::TextureBase>& color, rhi::RenderExecutor& executor);
    // Hands every completed copy, oldest first, to the encoder without waiting for the others;
    // false once the encoder refused a frame or a copy kept failing.
    bool processFinishedFrames(rhi::RenderExecutor& executor);
    // With `finishPendingFrames` the copies still queued are waited for and written first;
    // without, they are dropped. Either way the encoder's file is ended.
    void stop(rhi::RenderExecutor& executor, bool finishPendingFrames);
    // Ends the recording unfinished: the queued copies are dropped and the encoder's file is not
    // put in place, so an earlier file of the name stays as it was.
    void abandon();
    bool isActive() const noexcept { return m_active; }
    uint32_t getNumSavedFrames() const noexcept { return m_numSavedFrames; }
    VistrelResult getLastResult() const noexcept { return m_lastResult; }
    size_t getNumQueuedDownloads() const noexcept { return m_downloads.size(); }

    // Copies queued at most; a frame beyond them waits for the oldest one first.
    static constexpr size_t MaxQueuedDownloads = 8;
    // Failed waits after which a copy is given up and the video ends.
    static constexpr uint32_t MaxFailedWaits = 3;

private:
    VistrelResult finishDownloadAndAppendFrame(rhi::RenderExecutor& executor, const TextureDownload& download);
    // Waits for the oldest copy in steps of 10 ms, at most about 10 s.
    rhi::TransferState waitForOldest() const;
    void reportError(const std::string& text) const;

    VideoRecorderParams m_params;
    IVideoEncoder& m_encoder;
    rhi::RendererErrorState* m_errorState;
    std::recursive_mutex m_mutex;
    uint32_t m_numSavedFrames = 0;
    bool m_active = false;
    VistrelResult m_lastResult = OK;
    std::deque<TextureDownload> m_downloads;
};

namespace detail {

// The bit rate of the mode for the configuration's size and frame rate (none when lossless).
void defineCompressionParams(IVideoEncoder::OutputConfig& config, BitrateMode mode);

} // namespace detail

} // namespace vistrel::renderer::capture
