#pragma once

// FFmpeg's own (software) decoders for video files. As a decoder of a video texture it decodes
// the packets on the worker pool into a ring of eight frames (seven kept, one always free) of
// 8-bit luma and interleaved 8-bit chroma rows, sorted by presentation time; on the render thread
// each update uploads the newest due frame into the "next" pair of textures and swaps that pair
// with the current one the draw reads. The ring's memory is made once; nothing is allocated per
// frame. The pool step and the render thread never run at once (the base waits for the step).
// At the end of each round of a looping video the codec gives up the frames it held back for
// reordering, with that round's time, and starts the next round afresh. A rewind drops the
// frames of the old playback not shown yet (the current picture stays until the next is due).
//
// The slots' rows live in two buffers the decoding step writes through persistent mappings; a
// frame's upload copies its slot's rows from them into the textures on the device, and the slot
// keeps the upload until it is waited for before the slot is decoded into again.
//
// The class also offers the services that need no decoder object: whether a file can be played
// (FFmpeg loaded, a video container's extension, a video stream of an accepted codec and pixel
// format) and the first frame of a video written as an 8-bit RGB image, its pixels made square.
// Those run on any thread; nothing is shared.

#include "rhi/BufferObject.h"
#include "rhi/GPUResourceAllocatorUser.h"
#include "rhi/TransferOperation.h"
#include "rhi/videotextures/FFmpegDemuxer.h"
#include "rhi/videotextures/VideoDecoderBase.h"

#include "api/public/VistrelResult.h"

#include <glm/vec2.hpp>

#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

struct AVCodec;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace vistrel::renderer::rhi {
class PixelUnpackBuffer;
class RenderExecutor;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::rl::videotextures {

using rhi::videotextures::FFmpegDemuxer;
using rhi::videotextures::VideoCheckResult;

class VideoDecoderSoftware : public rhi::videotextures::VideoDecoderBase, public rhi::GPUResourceAllocatorUser {
public:
    // One slot of the ring: when it is due (loop offset included), where its rows lie in the
    // two buffers and the uploads that last copied them (held until they are waited for).
    struct DecodedFrame {
        int64_t presentTimestampMs = 0;
        uint64_t lumaOffset = 0;
        std::optional<rhi::TransferOperation> lumaUpload;
        uint64_t chromaOffset = 0;
        std::optional<rhi::TransferOperation> chromaUpload;
    };
    static constexpr int RingSize = 8;

    VideoDecoderSoftware(ThreadPool& pool, const CVarRegistry& registry,
                         const std::shared_ptr<rhi::GPUResourceAllocator>& allocator, rhi::RenderExecutor& executor,
                         const std::filesystem::path& videoFile);
    ~VideoDecoderSoftware() override;

    // The frames kept in the ring (tests).
    int getKeptFrameCount() const noexcept { return (writeIndex - readIndex + RingSize) % RingSize; }
    int getDroppedFrameCount() const noexcept { return droppedFrameCount; }
    // Due frames whose previous upload was still held, and freed slots whose uploads had not
    // completed in time (tests).
    int getUnsignaledFenceCount() const noexcept { return unsignaledFenceCount; }
    int getFailedFenceWaitCount() const noexcept { return failedFenceWaitCount; }
    // Waits for a report of each kind.
    static constexpr int FenceReportThreshold = 1000;

    static VideoCheckResult IsVideoFileSupported(const std::filesystem::path& videoFile);
    // Supported for MPEG-2, MPEG-4, DV, H.264 and HEVC in the 8-bit YUV formats the decoders take.
    static VideoCheckResult IsVideoStreamInfoSupported(const FFmpegDemuxer::VideoStreamInfo& info);
    // OK when written; GENERIC_ERROR without FFmpeg, when a decoding step fails or the image
    // cannot be written; INVALID_FILE when the video cannot be opened or yields no frame.
    static VistrelResult GenerateVideoThumbnail(const std::filesystem::path& videoFile,
                                                const std::filesystem::path& thumbnailFile);

protected:
    bool initializeInternalImpl(bool verbose) override;
    int decodeNextFramesAndReturnDecodedFrameCountImpl() override;
    int prepareFrameForPresenting(long long positionMs) override;
    bool hasToDecodeInUpdateCallerThread() const override { return false; }
    // The frames not shown yet and those the codec holds back belong to the playback before the
    // rewind: they go, so that they neither fill the ring nor come out among the new ones.
    void restartDecoding() override;

private:
    // Sends the packet (null: the end of the stream) and takes the frames the codec gives.
    int decodePacket(const AVPacket* packet, int64_t loopOffsetMs);
    // The frames the codec still holds at the end of a round, then the codec made ready for the
    // next round's first packet.
    int drainRound();
    void sortDecodedFramesInPresentOrder();
    void copyDecodedFrame(const AVFrame* frame, uint8_t* lumaDestination, uint8_t* chromaDestination) const;
    void uploadDecodedFrame(DecodedFrame& frame);
    // Waits briefly for the slot's uploads (counted when they had not completed) and releases
    // them; nothing when it holds none.
    void freeSlot(DecodedFrame& frame, std::chrono::nanoseconds timeout);

    rhi::RenderExecutor& executor;
    AVCodecContext* codecContext = nullptr;
    const AVCodec* codec = nullptr;
    AVFrame* decodeFrame = nullptr;
    std::shared_ptr<rhi::Texture2D> nextLumaTexture;
    std::shared_ptr<rhi::Texture2D> nextChromaTexture;
    std::array<DecodedFrame, RingSize> decodedFrames;
    int readIndex = 0;
    int writeIndex = 0;
    // Whether the codec took a packet since it was last drained, and that packet's loop offset.
    bool sentSinceFlush = false;
    int64_t sentLoopOffsetMs = 0;
    // The rows of the eight slots, made once at initialisation, each buffer mapped for good.
    std::shared_ptr<rhi::PixelUnpackBuffer> lumaPixelBuffer;
    rhi::BufferObject::ScopedMapping lumaMapping;
    std::shared_ptr<rhi::PixelUnpackBuffer> chromaPixelBuffer;
    rhi::BufferObject::ScopedMapping chromaMapping;
    // The plane geometry: size, chroma size, bytes per row (multiples of 4), pixel format.
    glm::uvec2 lumaSize{0, 0};
    glm::uvec2 chromaSize{0, 0};
    uint64_t lumaRow = 0;
    uint64_t chromaRow = 0;
    int pixelFormat = -1;
    int droppedFrameCount = 0;
    int droppedSinceReport = 0;
    int failedFenceWaitCount = 0;
    int failedFenceWaitsSinceReport = 0;
    int unsignaledFenceCount = 0;
    int unsignaledFencesSinceReport = 0;
};

namespace detail {

// The decoder of the demuxer's codec opened at the video's size, and a frame to decode into;
// what was made is left in the out-arguments (also on failure) for the caller to free.
bool initializeSoftwareDecodingAndReturnWhetherSuccessful(const FFmpegDemuxer& demuxer, const AVCodec*& codec,
                                                          AVCodecContext*& context, AVFrame*& frame);
// The size of a chroma plane of the pixel format; (0, 0), logged, for a format not decoded here.
glm::uvec2 getChromaRes(glm::uvec2 size, int pixelFormat);
// The limited-range twin of a full-range planar format (the same plane layout); other formats
// unchanged.
int getPlaneLayoutFormat(int pixelFormat);

} // namespace detail

} // namespace vistrel::renderer::rl::videotextures
