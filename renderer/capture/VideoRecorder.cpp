/*
 * Moves rendered frames through a queue of GPU read-backs into a video encoder and decides how the
 * recording ends. start() configures the encoder and resets the state; after that enqueueFrame()
 * adds copies at the back of m_downloads and processFinishedFrames() takes completed ones off the
 * front, so frames reach the encoder in the order they were queued. Both refuse to work once
 * m_lastResult holds an error, which lasts until the next successful start(). stop() ends the file
 * with or without the queued frames, abandon() discards it, and m_active tells the destructor
 * whether either has happened.
 */
#include "capture/VideoRecorder.h"

#include "foundation/Log.h"
#include "rhi/BufferFlags.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RendererErrorState.h"
#include "rhi/TextureBase.h"
#include "rhi/Texture2D.h"
#include "rhi/TypedBuffers.h"

namespace vistrel::renderer::capture {

namespace detail {

// Reads the resolution and frame rate out of the configuration, so start() fills those in before
// calling it. Lossless leaves the bit rate unset rather than zero; a mode not named below gets 0.
void defineCompressionParams(IVideoEncoder::OutputConfig& config, BitrateMode mode)
{
    if (mode == BitrateMode::Lossless) {
        config.bitrate.reset();
        return;
    }
    const float fullHd = 2073600.0f;
    const float perPixel = mode == BitrateMode::Email     ? 4.8f / fullHd
                           : mode == BitrateMode::Mobile  ? 12.0f / fullHd
                           : mode == BitrateMode::Web     ? 40.0f / fullHd
                           : mode == BitrateMode::Maximum ? 80.0f / fullHd
                                                          : 0.0f;
    const auto pixels = static_cast<float>(config.resolution.x * config.resolution.y);
    // The rate follows the pixel count in full but the frame rate at half strength. Web at
    // 1920x1080 gives 40 at 30 fps, 60 at 60 fps (factor 1.5) and 30 at 15 fps (factor 0.75).
    const float frameRateFactor = (static_cast<float>(config.fps) / 30.0f - 1.0f) * 0.5f + 1.0f;
    config.bitrate = frameRateFactor * perPixel * pixels;
}

} // namespace detail

// The parameters are copied, but the encoder is held by reference and the error state as a plain
// pointer, so both have to outlive the recorder: even the destructor may still call the encoder.
VideoRecorder::VideoRecorder(const VideoRecorderParams& params, IVideoEncoder& encoder,
                             const std::shared_ptr<rhi::GPUResourceAllocator>& allocator,
                             rhi::RendererErrorState* errorState)
    : rhi::GPUResourceAllocatorUser("VideoRecorder",
                                    allocator ? std::optional<rhi::GPUResourceAllocatorPtr>(allocator) : std::nullopt)
    , m_params(params)
    , m_encoder(encoder)
    , m_errorState(errorState)
{
}

VideoRecorder::~VideoRecorder()
{
    m_downloads.clear();
    if (m_active) {
        // Still active means that neither stop() nor abandon() has run since start(), so the
        // encoder's capture is ended here, without the queued frames dropped above.
        std::lock_guard lock(m_mutex);
        m_encoder.endCapture();
    }
}

VistrelResult VideoRecorder::start()
{
    std::lock_guard lock(m_mutex);
    IVideoEncoder::OutputConfig config;
    config.path = m_params.path;
    config.resolution = m_params.resolution;
    config.fps = m_params.fps;
    detail::defineCompressionParams(config, m_params.bitrateMode);
    config.audio = m_params.audio;
    m_encoder.setAudioSources(m_params.audioSources);
    const VistrelResult result = m_encoder.initialize(config, FileType::Data);
    if (result != OK) {
        // This path returns before m_active is set, so on a fresh recorder neither stop() nor the
        // destructor would end the capture later.
        m_encoder.endCapture();
        return result;
    }
    m_encoder.setIsCaptureActive(true);
    m_numSavedFrames = 0;
    m_lastResult = OK;
    m_downloads.clear();
    m_active = true;
    return OK;
}

bool VideoRecorder::enqueueFrame(const std::shared_ptr<rhi::TextureBase>& color, rhi::RenderExecutor& executor)
{
    if (!m_active || m_lastResult != OK) {
        return false;
    }
    // A wrong image does more than skip one frame: the error kept in m_lastResult makes later
    // calls of enqueueFrame() and processFinishedFrames() return false too.
    if (!color || color->getResolution(0) != m_params.resolution) {
        PLOG_ERROR << "VideoRecorder: the frame's image does not have the video's size";
        m_lastResult = INVALID_PARAMETER;
        return false;
    }
    const glm::uvec2 size = m_params.resolution;
    // Widened first so that the product is formed in 64 bits. 1920x1080 gives 8294400 bytes. The
    // check below accepts a format only if its image takes the same four bytes per pixel, because
    // the buffer and the data handed to the encoder are sized by this number.
    const uint64_t bytes = uint64_t(size.x) * size.y * 4u;
    if (rhi::Texture2D::GetMainMemorySize(size.x, size.y, color->getGpuFormat(), false, 1, rhi::Multisample::SAMPLES_1)
            != bytes
        || !getGPUResourceAllocator()) {
        PLOG_ERROR << "VideoRecorder: the frame could not be read back";
        m_lastResult = GENERIC_ERROR;
        return false;
    }
    // A device that falls behind does not grow the queue without end: the oldest frame is
    // written first.
    while (m_downloads.size() >= MaxQueuedDownloads) {
        // With room for 8 copies, the ninth frame finds the queue full, waits for the first copy,
        // encodes it here and then takes the freed place.
        const rhi::TransferState state = waitForOldest();
        if (state != rhi::TransferState::FINISHED) {
            reportError(state == rhi::TransferState::FAILED ? "glClientWaitSync failed during frame download"
                                                            : "timeout while waiting for texture download to finish");
            m_lastResult = GENERIC_ERROR;
            return false;
        }
        // The front element is passed by reference, so it may be popped only after the call; it
        // goes even when the encoder refused it.
        const VistrelResult result = finishDownloadAndAppendFrame(executor, m_downloads.front());
        m_downloads.pop_front();
        if (result != OK) {
            m_lastResult = result;
            return false;
        }
    }
    TextureDownload download;
    download.resolution = m_params.resolution;
    download.size = bytes;
    download.buffer = allocateBufferPtr<rhi::PixelPackBuffer>(
        "Scene transfer PBO", static_cast<unsigned>(download.size), nullptr,
        rhi::BufferUsageFlags(rhi::BufferUsageFlagBits::TRANSFER_DST),
        rhi::MemoryPropertyFlags(rhi::MemoryPropertyFlagBits::HOST_VISIBLE) | rhi::MemoryPropertyFlagBits::HOST_CACHED);
    if (!download.buffer) {
        PLOG_ERROR << "VideoRecorder: no buffer for the frame's read-back";
        m_lastResult = GENERIC_ERROR;
        return false;
    }
    download.transfer =
        std::make_shared<rhi::TransferOperation>(color, std::static_pointer_cast<rhi::BufferObject>(download.buffer),
                                                 MemoryAmount(download.size), color->getGpuFormat());
    // Set before the copy is issued, because the queue is later driven by calling wait() on this
    // transfer.
    download.transfer->setWaitable(true);
    executor.executeTransferOperation(*download.transfer);
    m_downloads.push_back(std::move(download));
    return true;
}

bool VideoRecorder::processFinishedFrames(rhi::RenderExecutor& executor)
{
    if (m_lastResult != OK) {
        return false;
    }
    while (!m_downloads.empty()) {
        TextureDownload& front = m_downloads.front();
        // A zero timeout makes this a poll. An unfinished front copy ends the loop even if later
        // ones are done, which keeps the frames in order.
        const rhi::TransferState state = front.transfer->wait(std::chrono::nanoseconds(0));
        if (state == rhi::TransferState::NOT_FINISHED) {
            break;
        }
        if (state == rhi::TransferState::FAILED) {
            reportError("glClientWaitSync failed during frame download");
            // Tried again on the next frames; a copy that keeps failing ends the video rather
            // than hold every later frame's buffer behind it.
            if (++front.failedWaits >= MaxFailedWaits) {
                // The count belongs to the copy and is not reset by an unfinished wait in between.
                // The first two failures leave the copy queued; the third drops it and ends the
                // recording.
                m_downloads.pop_front();
                m_lastResult = GENERIC_ERROR;
                return false;
            }
            break;
        }
        const VistrelResult result = finishDownloadAndAppendFrame(executor, front);
        m_downloads.pop_front();
        if (result != OK) {
            m_lastResult = result;
            return false;
        }
    }
    return true;
}

// Reads the buffer before taking the lock, so that a call from processFinishedFrames() holds it
// just for the encoder. Audio follows its picture and is skipped when the picture was refused.
// Removing the download from the queue is left to the caller.
VistrelResult VideoRecorder::finishDownloadAndAppendFrame(rhi::RenderExecutor& executor,
                                                          const TextureDownload& download)
{
    std::vector<uint8_t> data(download.size, 0);
    executor.downloadBufferContents(*download.buffer, data.data(), MemoryAmount(download.size), MemoryOffset(0));
    std::lock_guard lock(m_mutex);
    VistrelResult result = m_encoder.appendFrame(data);
    if (result == OK && m_encoder.supportsAudio()) {
        result = m_encoder.appendAudioFrame();
    }
    ++m_numSavedFrames;
    return result;
}

// Needs a non-empty queue, since front() is read unchecked. FINISHED or FAILED ends the loop at
// once; NOT_FINISHED as the result means that the time ran out.
rhi::TransferState VideoRecorder::waitForOldest() const
{
    rhi::TransferState state = rhi::TransferState::NOT_FINISHED;
    for (int attempt = 0; attempt < 1000 && state == rhi::TransferState::NOT_FINISHED; ++attempt) {
        state = m_downloads.front().transfer->wait(std::chrono::milliseconds(10));
    }
    return state;
}

void VideoRecorder::reportError(const std::string& text) const
{
    if (m_errorState != nullptr) {
        m_errorState->setLastError(rhi::RendererErrorState::ErrorStateType::OpenGlError, text);
    } else {
        PLOG_ERROR << "VideoRecorder: " << text;
    }
}

void VideoRecorder::stop(rhi::RenderExecutor& executor, bool finishPendingFrames)
{
    // The mutex has to be recursive: it stays held through the whole drain, while
    // finishDownloadAndAppendFrame() locks it again on the same thread.
    std::lock_guard lock(m_mutex);
    if (!m_active) {
        return;
    }
    // A failed wait, a timeout or a refused frame breaks out instead of returning, so the steps
    // after the loop still end the file with the frames written so far.
    while (finishPendingFrames && m_lastResult == OK && !m_downloads.empty()) {
        const rhi::TransferState state = waitForOldest();
        if (state == rhi::TransferState::FAILED) {
            reportError("glClientWaitSync failed while waiting for texture download of final video frames");
            break;
        }
        if (state == rhi::TransferState::NOT_FINISHED) {
            reportError("timeout while waiting for texture download to finish");
            break;
        }
        const VistrelResult result = finishDownloadAndAppendFrame(executor, m_downloads.front());
        m_downloads.pop_front();
        if (result != OK) {
            PLOG_WARNING << "finalizing frame texture download and encoding failed: " << static_cast<int>(result);
            m_lastResult = result;
            break;
        }
    }
    m_downloads.clear();
    m_encoder.setIsCaptureActive(false);
    m_encoder.endCapture();
    m_active = false;
}

void VideoRecorder::abandon()
{
    std::lock_guard lock(m_mutex);
    if (!m_active) {
        return;
    }
    // Without the trailer nothing is put in the file's place: the partial video is removed.
    m_downloads.clear();
    m_encoder.setIsCaptureActive(false);
    m_encoder.closeStream();
    m_encoder.closeOutputContext();
    // Also keeps the destructor from calling endCapture() on the abandoned recording.
    m_active = false;
}

} // namespace vistrel::renderer::capture
