/*
 * Decodes a video on the CPU with FFmpeg and passes its frames to the GPU through a ring of slots.
 * Demuxed packets go through decodePacket, which copies each frame into mapped pixel buffers at
 * its slot's offsets and keeps the waiting slots in presentation order. prepareFrameForPresenting
 * takes the slots that are due, uploads the latest one into the "next" textures and swaps those
 * with the current ones. Slots from readIndex up to writeIndex hold waiting frames; equal indices
 * mean an empty ring. initializeInternalImpl must succeed first, since it makes the codec,
 * textures and mappings. The support checks and the thumbnail work without this state.
 */
#include "rl/videotextures/VideoDecoderSoftware.h"

#include "foundation/Log.h"
#include "rhi/RenderExecutor.h"
#include "rhi/BufferFlags.h"
#include "rhi/SamplerSpecification.h"
#include "rhi/Texture2D.h"
#include "rhi/TextureBase.h"
#include "rhi/TransferOperation.h"
#include "rhi/TypedBuffers.h"
#include "rhi/videotextures/FFmpegFunctions.h"
#include "rhi/videotextures/FFmpegHelper.h"
#include "textures/ImageLoader.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace vistrel::renderer::rl::videotextures {

namespace {

// Counts one more case, reported once for every `threshold` of them: the message, the threshold
// and "!".
void countAndReport(int& count, int& sinceReport, int threshold, const char* message)
{
    // The old value is compared, so the first report comes one case after the threshold. With a
    // threshold of 3, cases 4, 7 and 10 report: at case 4 the counter goes from 3 to 4 and is set
    // back to 1. `count` keeps the full total.
    ++count;
    if (sinceReport++ >= threshold) {
        PLOG_WARNING << message << threshold << "!";
        sinceReport -= threshold;
    }
}

using rhi::video::FFmpegDLLHelper;

int logged(int result, const char* function, int line)
{
    return FFmpegDLLHelper::LogFFmpegCallError(result, __FILE__, function, line);
}

// Frees what the decoding set-up made.
struct DecodingState {
    // The codec is a static descriptor owned by FFmpeg and is not freed; context and frame are.
    // Copying is deleted because two copies would free the same pointers.
    const AVCodec* codec = nullptr;
    AVCodecContext* context = nullptr;
    AVFrame* frame = nullptr;

    DecodingState() = default;
    DecodingState(const DecodingState&) = delete;
    DecodingState& operator=(const DecodingState&) = delete;
    ~DecodingState()
    {
        if (frame != nullptr) {
            vt_av_frame_free(&frame);
        }
        closeContext();
    }
    void closeContext()
    {
        // FFmpeg's free function also nulls the pointer, so an early call is fine and the
        // destructor's later call then does nothing.
        if (context != nullptr) {
            vt_avcodec_free_context(&context);
        }
    }
};

} // namespace

namespace detail {

// The out parameters are filled one after another and not cleaned up on failure: if opening the
// codec fails, `context` is already allocated. The caller owns whatever was set, which is why the
// decoder's destructor and DecodingState test each pointer before freeing it.
bool initializeSoftwareDecodingAndReturnWhetherSuccessful(const FFmpegDemuxer& demuxer, const AVCodec*& codec,
                                                          AVCodecContext*& context, AVFrame*& frame)
{
    codec = vt_avcodec_find_decoder(static_cast<AVCodecID>(demuxer.getVideoCodecId()));
    if (codec == nullptr) {
        PLOG_ERROR << "Codec not found";
        return false;
    }
    context = vt_avcodec_alloc_context3(codec);
    if (context == nullptr) {
        PLOG_ERROR << "[VideoDecoderSoftware] Could not allocate video codec context";
        return false;
    }
    // The size is given before opening, because the codec reads the context's settings in
    // avcodec_open2.
    context->width = demuxer.getWidth();
    context->height = demuxer.getHeight();
    if (logged(vt_avcodec_open2(context, codec, nullptr), "initializeSoftwareDecodingAndReturnWhetherSuccessful",
               __LINE__)
        < 0) {
        return false;
    }
    frame = vt_av_frame_alloc();
    if (frame == nullptr) {
        PLOG_ERROR << "[VideoDecoderSoftware] Unable to allocate frame";
        return false;
    }
    return true;
}

// The YUVJ formats differ from their plain namesakes in value range, not in plane layout. Folding
// them together lets getChromaRes and the copying deal with the layout alone.
int getPlaneLayoutFormat(int pixelFormat)
{
    switch (pixelFormat) {
    case AV_PIX_FMT_YUVJ420P:
        return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P:
        return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P:
        return AV_PIX_FMT_YUV444P;
    default:
        return pixelFormat;
    }
}

// Divisions round down, so a 4:2:0 picture 1919 wide has 959 chroma columns here. An unknown
// format, or a picture only one pixel wide in a halved direction, gives a zero size, which
// initializeInternalImpl rejects.
glm::uvec2 getChromaRes(glm::uvec2 size, int pixelFormat)
{
    switch (pixelFormat) {
    case AV_PIX_FMT_YUV420P:
        return {size.x / 2, size.y / 2};
    case AV_PIX_FMT_YUV422P:
        return {size.x / 2, size.y};
    case AV_PIX_FMT_YUV444P:
        return size;
    case AV_PIX_FMT_YUV411P:
        return {size.x / 4, size.y};
    default:
        PLOG_ERROR << "[VideoDecoderSoftware] Unsupported chroma format";
        return {0, 0};
    }
}

} // namespace detail

VideoDecoderSoftware::VideoDecoderSoftware(ThreadPool& pool, const CVarRegistry& registry,
                                           const std::shared_ptr<rhi::GPUResourceAllocator>& allocator,
                                           rhi::RenderExecutor& executor, const std::filesystem::path& videoFile)
    : VideoDecoderBase(pool, registry, allocator, videoFile)
    , GPUResourceAllocatorUser("VideoDecoderSoftware", allocator)
    , executor(executor)
{
}

// The wait has to stand in this destructor: the base class's destructor runs only after this
// class's members are gone, which would be too late for a step still using them.
VideoDecoderSoftware::~VideoDecoderSoftware()
{
    // No decoding step may run into the members below once they go.
    waitForPendingIteration();
    if (codecContext != nullptr) {
        vt_avcodec_free_context(&codecContext);
    }
    if (decodeFrame != nullptr) {
        vt_av_frame_free(&decodeFrame);
    }
}

// On failure, whatever was made so far stays in the members and is released with the decoder. The
// order matters: the sizes fix the row lengths, these fix the slot sizes, and the slots fix the
// buffers.
bool VideoDecoderSoftware::initializeInternalImpl(bool)
{
    if (!detail::initializeSoftwareDecodingAndReturnWhetherSuccessful(demuxer, codec, codecContext, decodeFrame)) {
        return false;
    }
    lumaSize = getDimensions();
    pixelFormat = detail::getPlaneLayoutFormat(demuxer.getChromaFormat());
    chromaSize = detail::getChromaRes(lumaSize, pixelFormat);
    if (lumaSize.x == 0 || lumaSize.y == 0 || chromaSize.x == 0 || chromaSize.y == 0) {
        PLOG_ERROR << "[VideoDecoderSoftware] Unable to decode video of this size or pixel format";
        return false;
    }
    // The alignment of 4 must match setRowAlignment in uploadDecodedFrame; otherwise the device
    // would step through the rows differently from how copyDecodedFrame laid them out.
    lumaRow = rhi::TextureBase::GetMainMemoryRowLength(lumaSize.x, rhi::TextureFormat::R_8, true, 4);
    chromaRow = rhi::TextureBase::GetMainMemoryRowLength(chromaSize.x, rhi::TextureFormat::RG_8, true, 4);
    const uint64_t lumaSlot = lumaRow * lumaSize.y;
    const uint64_t chromaSlot = chromaRow * chromaSize.y;
    // The buffer sizes are cast to unsigned below, so the whole ring, not just one slot, has to
    // fit in 32 bits.
    if (lumaSlot * RingSize > 0xFFFFFFFFull || chromaSlot * RingSize > 0xFFFFFFFFull) {
        PLOG_ERROR << "[VideoDecoderSoftware] Video too large for its frame buffers";
        return false;
    }
    const rhi::TextureUsageFlags usage =
        rhi::TextureUsageFlags(rhi::TextureUsageFlagBits::SAMPLED) | rhi::TextureUsageFlagBits::ATTACHMENT
        | rhi::TextureUsageFlagBits::TRANSFER_DEST | rhi::TextureUsageFlagBits::MUTABLE_FORMAT;
    const auto texture = [&](const char* name, rhi::TextureFormat format, glm::uvec2 size) {
        return allocate2DTexture(name, format, size, rhi::SamplerSpecification::NearestClampToEdge,
                                 rhi::InitialClearState::NONE, usage, rhi::MipMapLevels(1),
                                 rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED, rhi::Multisample::SAMPLES_1,
                                 false);
    };
    // Two sets of textures let a new frame be uploaded while the current set still holds the one
    // being shown. Chroma needs one two-channel texture, as U and V are interleaved.
    currentLumaTexture = texture("CurrVideoTexture_Y", rhi::TextureFormat::R_8, lumaSize);
    currentChromaTextures[0] = texture("CurrVideoTexture_UV", rhi::TextureFormat::RG_8, chromaSize);
    nextLumaTexture = texture("NextVideoTexture_Y", rhi::TextureFormat::R_8, lumaSize);
    nextChromaTexture = texture("NextVideoTexture_UV", rhi::TextureFormat::RG_8, chromaSize);
    if (!currentLumaTexture || !currentChromaTextures[0] || !nextLumaTexture || !nextChromaTexture) {
        PLOG_ERROR << "[VideoDecoderSoftware] Unable to allocate the video's textures";
        return false;
    }
    // Written by the decoding step through the mappings, read by the uploads on the device.
    const rhi::BufferUsageFlags bufferUsage =
        rhi::BufferUsageFlags(rhi::BufferUsageFlagBits::TRANSFER_SRC) | rhi::BufferUsageFlagBits::WRITE;
    const rhi::MemoryPropertyFlags bufferMemory =
        rhi::MemoryPropertyFlags(rhi::MemoryPropertyFlagBits::HOST_VISIBLE) | rhi::MemoryPropertyFlagBits::PERSISTENT;
    const auto lumaBytes = static_cast<unsigned>(lumaSlot * RingSize);
    const auto chromaBytes = static_cast<unsigned>(chromaSlot * RingSize);
    lumaPixelBuffer =
        allocateBufferPtr<rhi::PixelUnpackBuffer>("PixelBufferY", lumaBytes, nullptr, bufferUsage, bufferMemory);
    if (lumaPixelBuffer) {
        lumaMapping = lumaPixelBuffer->map(0, lumaBytes);
    }
    chromaPixelBuffer =
        allocateBufferPtr<rhi::PixelUnpackBuffer>("PixelBufferUV", chromaBytes, nullptr, bufferUsage, bufferMemory);
    if (chromaPixelBuffer) {
        chromaMapping = chromaPixelBuffer->map(0, chromaBytes);
    }
    if (lumaMapping.data() == nullptr || chromaMapping.data() == nullptr) {
        PLOG_ERROR << "[VideoDecoderSoftware] Unable to map the video's frame buffers";
        return false;
    }
    // Luma 0 with chroma 128, the neutral middle, is black. Zero in both would show as green.
    std::memset(lumaMapping.data(), 0, lumaBytes);
    std::memset(chromaMapping.data(), 128, chromaBytes);
    // Offsets are handed out once. Later sorting and swapping move whole records, so an offset
    // stays with its record but no longer follows from the record's index in the ring.
    for (int k = 0; k < RingSize; ++k) {
        decodedFrames[k].lumaOffset = uint64_t(k) * lumaSlot;
        decodedFrames[k].chromaOffset = uint64_t(k) * chromaSlot;
    }
    return true;
}

// Expects a packet to be waiting in the demuxer. The packet is used before popFrame takes it off
// the queue. A file that loops gives each round its own offset, and a change of offset marks where
// the codec has to be drained.
int VideoDecoderSoftware::decodeNextFramesAndReturnDecodedFrameCountImpl()
{
    const auto [packet, loopOffset] = demuxer.getNextPacketAndLoopOffset();
    int decoded = 0;
    if (sentSinceFlush && loopOffset != sentLoopOffsetMs) {
        // The round's last packet went without the next one in the queue: its frames first.
        decoded += drainRound();
    }
    decoded += decodePacket(packet, loopOffset);
    sentSinceFlush = true;
    sentLoopOffsetMs = loopOffset;
    demuxer.popFrame();
    // If the next packet is already queued, the end of a round shows at once: with offset 0 just
    // sent and 10000 next, the codec is drained now. With an empty queue the check at the top of
    // the next call does it.
    if (demuxer.hasPreparedFrame(0) && demuxer.getNextFrameLoopOffsetMs(0) != loopOffset) {
        decoded += drainRound();
    }
    return decoded;
}

int VideoDecoderSoftware::drainRound()
{
    // The codec holds frames back to give them in presentation order. After a round's last
    // packet those frames are the round's last ones: drained now, they come out in time with
    // their own round's offset (the next round's first packet would take them with its own, or
    // the codec would drop them when the file starts again), and the codec starts afresh.
    const int decoded = decodePacket(nullptr, sentLoopOffsetMs);
    vt_avcodec_flush_buffers(codecContext);
    sentSinceFlush = false;
    return decoded;
}

void VideoDecoderSoftware::restartDecoding()
{
    // The context is still null when decoding was never set up.
    if (codecContext != nullptr) {
        vt_avcodec_flush_buffers(codecContext);
    }
    sentSinceFlush = false;
    sentLoopOffsetMs = 0;
    // The slots keep their uploads; each is waited for before its slot is decoded into again.
    readIndex = writeIndex;
}

// One packet may yield no frame, one or several, so frames are received until the codec wants more
// input (EAGAIN) or is drained (EOF). A failed send is logged and receiving is still tried.
// Returns the number of frames stored, including any that a later one pushed out.
int VideoDecoderSoftware::decodePacket(const AVPacket* packet, int64_t loopOffsetMs)
{
    logged(vt_avcodec_send_packet(codecContext, packet), "decodePacket", __LINE__);
    int count = 0;
    for (;;) {
        const int result = vt_avcodec_receive_frame(codecContext, decodeFrame);
        if (result == AVERROR_EOF || result == AVERROR(EAGAIN)) {
            break;
        }
        if (result < 0) {
            PLOG_ERROR << "[VideoDecoderSoftware] Error during decoding " << result;
            break;
        }
        // One slot is left unused, because a completely filled ring would have equal indices and
        // look empty. It therefore holds at most RingSize - 1 frames.
        if ((writeIndex + 1) % RingSize == readIndex) {
            // Full: the earliest frame stays, the second earliest makes room.
            sortDecodedFramesInPresentOrder();
            // With frames at 0, 40 and 80 ms, the swap gives 40, 0, 80 and the step of readIndex
            // drops 40. Swapping whole records keeps both buffer regions in use, each with one
            // owner.
            std::swap(decodedFrames[readIndex], decodedFrames[(readIndex + 1) % RingSize]);
            readIndex = (readIndex + 1) % RingSize;
            countAndReport(droppedFrameCount, droppedSinceReport, DroppedFramesReportThreshold,
                           "[VideoDecoderSoftware] Dropped frames count is above ");
        }
        DecodedFrame& slot = decodedFrames[writeIndex];
        writeIndex = (writeIndex + 1) % RingSize;
        // Ticks times the time base are seconds, and the factor 1000 makes them milliseconds: tick
        // 10 at a base of 0.04 is 400 ms. The loop offset is added so that times keep rising from
        // one round to the next.
        const int64_t ticks = decodeFrame->best_effort_timestamp;
        slot.presentTimestampMs =
            loopOffsetMs + static_cast<int64_t>(static_cast<double>(ticks * 1000) * demuxer.getTimeBase());
        // A slot decoded into faster than frames were presented may still be read by its last
        // upload: that is waited for first, so no frame is torn.
        freeSlot(slot, std::chrono::milliseconds(100));
        copyDecodedFrame(decodeFrame, static_cast<uint8_t*>(lumaMapping.data()) + slot.lumaOffset,
                         static_cast<uint8_t*>(chromaMapping.data()) + slot.chromaOffset);
        ++count;
    }
    if (count > 0) {
        sortDecodedFramesInPresentOrder();
    }
    return count;
}

// An insertion sort from readIndex to writeIndex, which suits a ring that is mostly in order
// already. Times 0, 80, 40 become 0, 40, 80 by shifting 80 one slot on. Frames with equal times
// keep their order. The ring must hold at least one frame, as it does at both calls; with equal
// indices the loop would go through the stale slots.
void VideoDecoderSoftware::sortDecodedFramesInPresentOrder()
{
    for (int i = (readIndex + 1) % RingSize; i != writeIndex; i = (i + 1) % RingSize) {
        DecodedFrame moved = std::move(decodedFrames[i]);
        int free = i;
        while (free != readIndex) {
            // Adding RingSize keeps the left operand of % from going negative when `free` is 0.
            const int earlier = (free + RingSize - 1) % RingSize;
            if (decodedFrames[earlier].presentTimestampMs <= moved.presentTimestampMs) {
                break;
            }
            decodedFrames[free] = std::move(decodedFrames[earlier]);
            free = earlier;
        }
        decodedFrames[free] = std::move(moved);
    }
}

// Turns planar U and V into the interleaved pairs of an RG_8 texture, so a row reads U0 V0 U1 V1.
// Only the part the frame covers is written; with a smaller frame the rest of the slot keeps its
// earlier bytes.
void VideoDecoderSoftware::copyDecodedFrame(const AVFrame* frame, uint8_t* lumaDestination,
                                            uint8_t* chromaDestination) const
{
    // A frame of another size than the stream's (a change inside the stream) is clipped to the slot.
    const unsigned width = std::min<unsigned>(static_cast<unsigned>(std::max(0, frame->width)), lumaSize.x);
    const unsigned height = std::min<unsigned>(static_cast<unsigned>(std::max(0, frame->height)), lumaSize.y);
    for (unsigned r = 0; r < height; ++r) {
        // FFmpeg's line size can exceed the width because of padding and can be negative for
        // pictures stored bottom up, so rows are copied one by one with signed steps.
        std::memcpy(lumaDestination + r * lumaRow, frame->data[0] + ptrdiff_t(r) * frame->linesize[0], width);
    }
    const glm::uvec2 chroma = glm::min(detail::getChromaRes({width, height}, pixelFormat), chromaSize);
    for (unsigned r = 0; r < chroma.y; ++r) {
        const uint8_t* u = frame->data[1] + ptrdiff_t(r) * frame->linesize[1];
        const uint8_t* v = frame->data[2] + ptrdiff_t(r) * frame->linesize[2];
        uint8_t* row = chromaDestination + r * chromaRow;
        for (unsigned k = 0; k < chroma.x; ++k) {
            row[2 * k] = u[k];
            row[2 * k + 1] = v[k];
        }
    }
}

// Relies on the ring being sorted, as it stops at the first frame that is not yet due. At position
// 100 with frames at 40, 80 and 120, it takes 40 and 80, uploads only 80 and returns 2. When
// nothing is due it returns 0 and the current textures stay.
int VideoDecoderSoftware::prepareFrameForPresenting(long long positionMs)
{
    int count = 0;
    DecodedFrame* chosen = nullptr;
    while (readIndex != writeIndex && decodedFrames[readIndex].presentTimestampMs <= positionMs) {
        DecodedFrame& due = decodedFrames[readIndex];
        chosen = &due;
        if (due.lumaUpload || due.chromaUpload) {
            countAndReport(unsignaledFenceCount, unsignaledFencesSinceReport, FenceReportThreshold,
                           "[VideoDecoderSoftware] Non-signaled fences count is above ");
            due.lumaUpload.reset();
            due.chromaUpload.reset();
        }
        readIndex = (readIndex + 1) % RingSize;
        ++count;
    }
    if (readIndex != writeIndex) {
        // The slots decoding fills next: their last uploads are done with before it resumes.
        freeSlot(decodedFrames[writeIndex], std::chrono::microseconds(1));
        // If the slot after that is readIndex, it holds a waiting frame and is not one that
        // decoding fills next.
        if ((writeIndex + 1) % RingSize != readIndex) {
            freeSlot(decodedFrames[(writeIndex + 1) % RingSize], std::chrono::microseconds(1));
        }
    }
    if (chosen != nullptr) {
        // The upload writes the "next" textures, so the swap has to follow it; swapped first, the
        // upload would go into the textures on show.
        uploadDecodedFrame(*chosen);
        std::swap(currentLumaTexture, nextLumaTexture);
        std::swap(currentChromaTextures[0], nextChromaTexture);
    }
    return count;
}

void VideoDecoderSoftware::freeSlot(DecodedFrame& frame, std::chrono::nanoseconds timeout)
{
    // uploadDecodedFrame sets both uploads and they are reset together, so a missing luma upload
    // means there is no chroma upload to wait for either.
    if (!frame.lumaUpload) {
        return;
    }
    bool completed = frame.lumaUpload->wait(timeout) == rhi::TransferState::FINISHED;
    if (completed && frame.chromaUpload) {
        completed = frame.chromaUpload->wait(timeout) == rhi::TransferState::FINISHED;
    }
    if (!completed) {
        countAndReport(failedFenceWaitCount, failedFenceWaitsSinceReport, FenceReportThreshold,
                       "[VideoDecoderSoftware] Failed to wait fences count is above");
    }
    frame.lumaUpload.reset();
    frame.chromaUpload.reset();
}

void VideoDecoderSoftware::uploadDecodedFrame(DecodedFrame& frame)
{
    // The device reads the rows from the slot's regions of the buffers after this returns; the
    // slot keeps the uploads until they are waited for.
    const auto upload = [this](rhi::BufferObject::ScopedMapping& mapping,
                               const std::shared_ptr<rhi::PixelUnpackBuffer>& buffer,
                               const std::shared_ptr<rhi::Texture2D>& texture, uint64_t offset, uint64_t bytes,
                               rhi::TextureFormat format, std::optional<rhi::TransferOperation>& transfer) {
        // The buffer stays mapped, so the bytes written by the CPU must be flushed before the
        // device copies them. Only this slot's region is flushed.
        mapping.flushMappedRange(static_cast<unsigned long>(offset), static_cast<unsigned long>(bytes));
        transfer.emplace(std::static_pointer_cast<rhi::BufferObject>(buffer),
                         std::static_pointer_cast<rhi::TextureBase>(texture), MemoryAmount(bytes), format,
                         MemoryOffset(offset));
        transfer->setRowAlignment(4);
        // Set before execution, because freeSlot later waits on this operation.
        transfer->setWaitable(true);
        executor.executeTransferOperation(*transfer);
    };
    upload(lumaMapping, lumaPixelBuffer, nextLumaTexture, frame.lumaOffset, lumaRow * lumaSize.y,
           rhi::TextureFormat::R_8, frame.lumaUpload);
    upload(chromaMapping, chromaPixelBuffer, nextChromaTexture, frame.chromaOffset, chromaRow * chromaSize.y,
           rhi::TextureFormat::RG_8, frame.chromaUpload);
}

// Codec and pixel format must both be on the lists; one alone is not enough.
VideoCheckResult VideoDecoderSoftware::IsVideoStreamInfoSupported(const FFmpegDemuxer::VideoStreamInfo& info)
{
    const bool codec = info.codecId == AV_CODEC_ID_MPEG2VIDEO || info.codecId == AV_CODEC_ID_MPEG4
                       || info.codecId == AV_CODEC_ID_DVVIDEO || info.codecId == AV_CODEC_ID_H264
                       || info.codecId == AV_CODEC_ID_HEVC;
    const bool format = info.format == AV_PIX_FMT_YUV420P || info.format == AV_PIX_FMT_YUV411P
                        || info.format == AV_PIX_FMT_YUVJ420P || info.format == AV_PIX_FMT_YUVJ422P
                        || info.format == AV_PIX_FMT_YUVJ444P;
    return codec && format ? VideoCheckResult::Supported : VideoCheckResult::FormatNotSupported;
}

// The checks go from cheap to costly: the libraries, without which nothing can be read, then the
// extension, and only then is the file opened. A failed peek passes on its own reason.
VideoCheckResult VideoDecoderSoftware::IsVideoFileSupported(const std::filesystem::path& videoFile)
{
    if (!FFmpegDLLHelper::WasInitializedSuccessfully()) {
        PLOG_WARNING << "[VideoDecoderSoftware] Unable to determine video file support due to missing FFmpeg DLLs";
        return VideoCheckResult::LibrariesMissing;
    }
    if (!FFmpegDemuxer::IsSupportedVideoFileExtension(videoFile.extension())) {
        return VideoCheckResult::ExtensionNotSupported;
    }
    FFmpegDemuxer::VideoStreamInfo info;
    const VideoCheckResult peeked = FFmpegDemuxer::PeekVideoStreamInfo(videoFile, info);
    if (peeked != VideoCheckResult::Supported) {
        return peeked;
    }
    return IsVideoStreamInfoSupported(info);
}

// Decodes the first frame with a demuxer and codec of its own, stretches it to square pixels and
// saves it as RGB. INVALID_FILE stands for a video that gives no usable picture, GENERIC_ERROR for
// failures of libraries, decoding or output.
VistrelResult VideoDecoderSoftware::GenerateVideoThumbnail(const std::filesystem::path& videoFile,
                                                           const std::filesystem::path& thumbnailFile)
{
    static const char* const function = "GenerateVideoThumbnail";
    if (!FFmpegDLLHelper::WasInitializedSuccessfully()) {
        PLOG_WARNING << "[VideoDecoderSoftware] Unable to generate thumbnail due to missing FFmpeg DLLs";
        return GENERIC_ERROR;
    }
    FFmpegDemuxer demuxer(videoFile);
    if (!demuxer.initializeAndReturnIfSuccessful(false, 1000)) {
        return INVALID_FILE;
    }
    DecodingState state;
    if (!detail::initializeSoftwareDecodingAndReturnWhetherSuccessful(demuxer, state.codec, state.context,
                                                                      state.frame)) {
        return GENERIC_ERROR;
    }
    // Starts as "needs more input" so that the loop sends at least one packet. Codecs often take
    // several before the first frame comes out.
    int received = AVERROR(EAGAIN);
    // A stream that never yields a frame ends with the file (the demuxer wraps once at most
    // without a packet); bounded as well by the packets of a few passes.
    for (int packets = 0; received == AVERROR(EAGAIN); ++packets) {
        if (packets > 100000 || !demuxer.demuxNextFrameAndReturnOptionalTimeStamp(nullptr, nullptr)
            || !demuxer.hasPreparedFrame(0)) {
            PLOG_ERROR << "[VideoDecoderSoftware] Unable to demultiplex frame for thumbnail generation.";
            return INVALID_FILE;
        }
        // The packet still belongs to the demuxer's queue, so it is sent before popFrame removes
        // it.
        const int sent = logged(vt_avcodec_send_packet(state.context, demuxer.getNextPacketAndLoopOffset().first),
                                function, __LINE__);
        demuxer.popFrame();
        if (sent < 0) {
            PLOG_ERROR << "[VideoDecoderSoftware] Error when sending FFmpeg package for thumbnail generation." << sent;
            return GENERIC_ERROR;
        }
        received = vt_avcodec_receive_frame(state.context, state.frame);
    }
    // Read before closeContext, which leaves the context null. The frame stays usable afterwards,
    // as it holds its own reference to the picture data.
    const int sourceWidth = state.context->width;
    const int sourceHeight = state.context->height;
    state.closeContext();
    if (received == AVERROR_EOF) {
        PLOG_ERROR << "[VideoDecoderSoftware] Unable to create thumbnail for empty video";
        return INVALID_FILE;
    }
    if (received < 0) {
        PLOG_ERROR << "[VideoDecoderSoftware] Error during decoding first frame for thumbnail." << received;
        return GENERIC_ERROR;
    }
    const AVFrame* frame = state.frame;
    // Pixels need not be square: 720 columns with a sample ratio of 3:2 become 1080, while the
    // height stays. A zero numerator means the ratio is unknown and counts as 1, as does a
    // negative one or one above 16.
    double ratio = frame->sample_aspect_ratio.num != 0 && frame->sample_aspect_ratio.den != 0
                       ? double(frame->sample_aspect_ratio.num) / double(frame->sample_aspect_ratio.den)
                       : 1.0;
    if (!(ratio > 0.0) || ratio > 16.0) {
        ratio = 1.0;
    }
    const int width = static_cast<int>(frame->width * ratio);
    const int height = frame->height;
    if (width <= 0 || height <= 0) {
        PLOG_ERROR << "[VideoDecoderSoftware] Unable to create thumbnail for empty video";
        return INVALID_FILE;
    }
    SwsContext* scaler = vt_sws_getContext(sourceWidth, sourceHeight, static_cast<AVPixelFormat>(frame->format), width,
                                           height, AV_PIX_FMT_RGB24, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (scaler == nullptr) {
        PLOG_ERROR << "[VideoDecoderSoftware] Unable to create color conversion context during thumbnail creation.";
        return GENERIC_ERROR;
    }
    // Bottom row first, as the image writer takes it. The scaler writes whole vectors: its rows
    // get the room of the frame's padded rows (scaled alike), and the buffer a tail after the
    // row written first, which is the last one in memory.
    const int paddedWidth = std::max(width, static_cast<int>(frame->linesize[0] * ratio));
    const int pitch = 3 * paddedWidth;
    constexpr size_t ScalerTail = 64;
    std::vector<uint8_t> padded(size_t(pitch) * size_t(height) + ScalerTail, 0);
    // Starts at the last row in memory and steps back with the negative pitch: for three rows the
    // offsets are 2, 1 and 0 times the pitch. The top row of the picture thus ends up last.
    uint8_t* destination[1] = {padded.data() + size_t(pitch) * size_t(height - 1)};
    const int destinationPitch[1] = {-pitch};
    const int scaled =
        logged(vt_sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, destination, destinationPitch),
               function, __LINE__);
    // Freed before the result is looked at, so the error path needs no clean-up of its own.
    vt_sws_freeContext(scaler);
    if (scaled < 0) {
        PLOG_ERROR << "[VideoDecoderSoftware] Error during video thumbnail scaling: " << scaled;
        return GENERIC_ERROR;
    }
    // The picture's own columns of every row, in the same order.
    const size_t row = size_t(3) * size_t(width);
    std::vector<uint8_t> pixels(row * size_t(height));
    for (size_t y = 0; y < size_t(height); ++y) {
        std::copy_n(padded.data() + y * size_t(pitch), row, pixels.data() + y * row);
    }
    std::error_code ignored;
    // An empty parent path means a bare file name in the working directory and is let through. The
    // error_code overload reports a failing lookup as "not a directory" instead of throwing.
    if (!thumbnailFile.parent_path().empty() && !std::filesystem::is_directory(thumbnailFile.parent_path(), ignored)) {
        PLOG_ERROR << "[VideoDecoderSoftware] Target directory does not exist. Did not save image to: "
                   << thumbnailFile.string();
        return GENERIC_ERROR;
    }
    TextureUtils::ImageLoader image;
    // The size must be that of the tightly packed `pixels`, 3 bytes for each pixel, not that of
    // the padded buffer.
    if (!image.loadFromRawData(pixels, glm::uvec2(width, height), TextureUtils::PixelFormat::PF_RGB)
        || !image.saveImage(thumbnailFile)) {
        PLOG_ERROR << "[VideoDecoderSoftware] Could not save file to: " << thumbnailFile.string() << ": "
                   << image.getAndFlushErrorMessages();
        return GENERIC_ERROR;
    }
    return OK;
}

} // namespace vistrel::renderer::rl::videotextures
