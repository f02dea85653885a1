#include "rl/videotextures/VideoDecoderSoftware.h"

#include "foundation/Log.h"
#include "rhi/videotextures/FFmpegFunctions.h"
#include "rhi/videotextures/FFmpegHelper.h"
#include "textures/ImageLoader.h"

#include <cstring>
#include <vector>

namespace vistrel::renderer::rl::videotextures {

namespace {

using rhi::video::FFmpegDLLHelper;

int logged(int result, const char* function, int line)
{
    return FFmpegDLLHelper::LogFFmpegCallError(result, __FILE__, function, line);
}

// Frees what the decoding set-up made.
struct DecodingState {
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
        if (context != nullptr) {
            vt_avcodec_free_context(&context);
        }
    }
};

} // namespace

namespace detail {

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
    int received = AVERROR(EAGAIN);
    // A stream that never yields a frame ends with the file (the demuxer wraps once at most
    // without a packet); bounded as well by the packets of a few passes.
    for (int packets = 0; received == AVERROR(EAGAIN); ++packets) {
        if (packets > 100000 || !demuxer.demuxNextFrameAndReturnOptionalTimeStamp(nullptr, nullptr)
            || !demuxer.hasPreparedFrame(0)) {
            PLOG_ERROR << "[VideoDecoderSoftware] Unable to demultiplex frame for thumbnail generation.";
            return INVALID_FILE;
        }
        const int sent = logged(vt_avcodec_send_packet(state.context, demuxer.getNextPacketAndLoopOffset().first),
                                function, __LINE__);
        demuxer.popFrame();
        if (sent < 0) {
            PLOG_ERROR << "[VideoDecoderSoftware] Error when sending FFmpeg package for thumbnail generation." << sent;
            return GENERIC_ERROR;
        }
        received = vt_avcodec_receive_frame(state.context, state.frame);
    }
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
    // Bottom row first, as the image writer takes it.
    const int pitch = 3 * width;
    std::vector<uint8_t> pixels(size_t(pitch) * size_t(height), 0);
    uint8_t* destination[1] = {pixels.data() + size_t(pitch) * size_t(height - 1)};
    const int destinationPitch[1] = {-pitch};
    const int scaled =
        logged(vt_sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, destination, destinationPitch),
               function, __LINE__);
    vt_sws_freeContext(scaler);
    if (scaled < 0) {
        PLOG_ERROR << "[VideoDecoderSoftware] Error during video thumbnail scaling: " << scaled;
        return GENERIC_ERROR;
    }
    std::error_code ignored;
    if (!thumbnailFile.parent_path().empty() && !std::filesystem::is_directory(thumbnailFile.parent_path(), ignored)) {
        PLOG_ERROR << "[VideoDecoderSoftware] Target directory does not exist. Did not save image to: "
                   << thumbnailFile.string();
        return GENERIC_ERROR;
    }
    TextureUtils::ImageLoader image;
    if (!image.loadFromRawData(pixels, glm::uvec2(width, height), TextureUtils::PixelFormat::PF_RGB)
        || !image.saveImage(thumbnailFile)) {
        PLOG_ERROR << "[VideoDecoderSoftware] Could not save file to: " << thumbnailFile.string() << ": "
                   << image.getAndFlushErrorMessages();
        return GENERIC_ERROR;
    }
    return OK;
}

} // namespace vistrel::renderer::rl::videotextures
