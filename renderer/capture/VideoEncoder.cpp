#include "capture/VideoEncoder.h"

#include "foundation/Log.h"
#include "foundation/text/StringUtils.h"
#include "rhi/videotextures/FFmpegFunctions.h"
#include "rhi/videotextures/FFmpegHelper.h"

#include <algorithm>
#include <system_error>

namespace vistrel::renderer::capture {

namespace {

using rhi::video::FFmpegDLLHelper;

int logged(int result, const char* function, int line)
{
    return FFmpegDLLHelper::LogFFmpegCallError(result, __FILE__, function, line);
}

} // namespace

namespace detail {

bool ensureFileAccess(const std::filesystem::path& path)
{
    try {
        if (std::filesystem::exists(path)) {
            const auto permissions = std::filesystem::status(path).permissions();
            if ((permissions & std::filesystem::perms::owner_write) == std::filesystem::perms::none) {
                PLOG_ERROR << "VideoEncoder: Can not write to file, no write rights: " << path.string();
                return false;
            }
            if (std::filesystem::is_directory(path)) {
                PLOG_ERROR << "VideoEncoder: Could not initialize file path: " << path.string();
                return false;
            }
            std::filesystem::remove(path);
        }
        if (path.has_parent_path() && !std::filesystem::exists(path.parent_path())) {
            std::filesystem::create_directories(path.parent_path());
        }
        return true;
    } catch (const std::filesystem::filesystem_error&) {
        PLOG_ERROR << "VideoEncoder: Could not initialize file path: " << path.string();
        return false;
    }
}

} // namespace detail

VideoEncoder::VideoEncoder(FilesystemBase& filesystem)
    : m_filesystem(filesystem)
{
}

VideoEncoder::~VideoEncoder()
{
    try {
        endCapture();
    } catch (const std::exception& error) {
        PLOG_ERROR << "VideoEncoder: " << error.what();
    }
}

VistrelResult VideoEncoder::initialize(const OutputConfig& config, FileType fileType)
{
    if (!FFmpegDLLHelper::WasInitializedSuccessfully()) {
        PLOG_WARNING << "[VideoEncoder] Unable to initialize, loading FFmpeg DLLs failed previously";
        return GENERIC_ERROR;
    }
    if (m_outputContext != nullptr) {
        PLOG_ERROR << "VideoEncoder: a capture is still being written";
        return INVALID_OPERATION;
    }
    m_config = config;
    if (!m_config.bitrate) {
        PLOG_ERROR << "VideoEncoder: lossless frames are not written by this renderer";
        return INVALID_OPERATION;
    }
    const std::filesystem::path path =
        m_filesystem.getFullPath(fileType, std::filesystem::u8path(config.path), L"mp4", DirType::Writable);
    m_outputPath = path;
    if (!detail::ensureFileAccess(path)) {
        return IO_ERROR;
    }
    const VistrelResult result = initializeCompressed(path);
    if (result != OK) {
        closeStream();
        closeOutputContext();
    }
    return result;
}

VistrelResult VideoEncoder::initializeCompressed(const std::filesystem::path& path)
{
    static const char* const function = "initializeCompressed";
    const int width = static_cast<int>(m_config.resolution.x) & ~1;
    const int height = static_cast<int>(m_config.resolution.y) & ~1;
    if (width <= 0 || height <= 0) {
        PLOG_ERROR << "VideoEncoder: Failed to allocate SWS context!";
        return INVALID_OPERATION;
    }
    m_scaler =
        vt_sws_getContext(static_cast<int>(m_config.resolution.x), static_cast<int>(m_config.resolution.y),
                          AV_PIX_FMT_RGBA, width, height, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (m_scaler == nullptr) {
        PLOG_ERROR << "VideoEncoder: Failed to allocate SWS context!";
        return INVALID_OPERATION;
    }
    const std::string name = util::convertToUtf8String(path);
    if (vt_avformat_alloc_output_context2(&m_outputContext, vt_av_guess_format("mp4", nullptr, nullptr), nullptr,
                                          name.c_str())
            < 0
        || m_outputContext == nullptr) {
        PLOG_ERROR << "VideoEncoder: Could not allocate context.";
        return INVALID_OPERATION;
    }
    const AVCodecID codecId = m_outputContext->oformat->video_codec;
    const AVCodec* codec = codecId == AV_CODEC_ID_NONE ? nullptr : vt_avcodec_find_encoder(codecId);
    if (codec == nullptr) {
        // The packaged libraries may lack the format's preferred encoder; MPEG-4 is built in.
        codec = vt_avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    }
    if (codec == nullptr) {
        PLOG_ERROR << "VideoEncoder: Video codec not found!";
        return GENERIC_ERROR;
    }
    m_stream = vt_avformat_new_stream(m_outputContext, nullptr);
    m_codec = vt_avcodec_alloc_context3(codec);
    if (m_stream == nullptr || m_codec == nullptr) {
        PLOG_ERROR << "VideoEncoder: Could not allocate video stream!";
        return GENERIC_ERROR;
    }
    const int fps = static_cast<int>(std::max(1u, m_config.fps));
    m_codec->bit_rate = static_cast<int64_t>(std::min(100000000.0, double(*m_config.bitrate) * 1000000.0));
    m_codec->width = width;
    m_codec->height = height;
    m_codec->time_base = AVRational{1, fps};
    m_codec->framerate = AVRational{fps, 1};
    m_stream->time_base = m_codec->time_base;
    m_codec->gop_size = 12;
    m_codec->pix_fmt = AV_PIX_FMT_YUV420P;
    if (m_outputContext->oformat->flags & AVFMT_GLOBALHEADER) {
        m_codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    if (logged(vt_avcodec_open2(m_codec, codec, nullptr), function, __LINE__) < 0
        || logged(vt_avcodec_parameters_from_context(m_stream->codecpar, m_codec), function, __LINE__) < 0) {
        PLOG_ERROR << "VideoEncoder: Failed to open video stream!";
        return GENERIC_ERROR;
    }
    m_frame = vt_av_frame_alloc();
    m_packet = vt_av_packet_alloc();
    if (m_frame == nullptr || m_packet == nullptr) {
        return GENERIC_ERROR;
    }
    m_frame->format = AV_PIX_FMT_YUV420P;
    m_frame->width = width;
    m_frame->height = height;
    if (logged(vt_av_frame_get_buffer(m_frame, 0), function, __LINE__) < 0) {
        return GENERIC_ERROR;
    }
    if (!(m_outputContext->oformat->flags & AVFMT_NOFILE)
        && logged(vt_avio_open(&m_outputContext->pb, name.c_str(), AVIO_FLAG_WRITE), function, __LINE__) < 0) {
        return IO_ERROR;
    }
    if (logged(vt_avformat_write_header(m_outputContext, nullptr), function, __LINE__) < 0) {
        return IO_ERROR;
    }
    m_headerWritten = true;
    m_nextPts = 0;
    return OK;
}

VistrelResult VideoEncoder::appendFrame(const std::vector<uint8_t>& rgba)
{
    static const char* const function = "appendFrame";
    if (m_outputContext == nullptr || !m_headerWritten) {
        return INVALID_OPERATION;
    }
    const int width = static_cast<int>(m_config.resolution.x);
    const int height = static_cast<int>(m_config.resolution.y);
    if (rgba.size() < size_t(width) * size_t(height) * 4) {
        PLOG_ERROR << "VideoEncoder: a frame of " << rgba.size() << " bytes does not fit " << width << "x" << height;
        return INVALID_PARAMETER;
    }
    if (logged(vt_av_frame_make_writable(m_frame), function, __LINE__) < 0) {
        return GENERIC_ERROR;
    }
    // The frames come bottom row first: read them from the last row up.
    const uint8_t* source[1] = {rgba.data() + size_t(width) * 4 * size_t(height - 1)};
    const int sourcePitch[1] = {-width * 4};
    vt_sws_scale(m_scaler, source, sourcePitch, 0, height, m_frame->data, m_frame->linesize);
    m_frame->pts = m_nextPts++;
    if (logged(vt_avcodec_send_frame(m_codec, m_frame), function, __LINE__) < 0) {
        return GENERIC_ERROR;
    }
    return writePackets();
}

VistrelResult VideoEncoder::writePackets()
{
    while (true) {
        const int received = vt_avcodec_receive_packet(m_codec, m_packet);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) {
            return OK;
        }
        if (logged(received, "writePackets", __LINE__) < 0) {
            return GENERIC_ERROR;
        }
        // Every frame lasts 1/fps, the last one too (a frame of no duration is cut off the end).
        if (m_packet->duration <= 0) {
            m_packet->duration = 1;
        }
        vt_av_packet_rescale_ts(m_packet, m_codec->time_base, m_stream->time_base);
        m_packet->stream_index = m_stream->index;
        if (logged(vt_av_interleaved_write_frame(m_outputContext, m_packet), "writePackets", __LINE__) < 0) {
            return IO_ERROR;
        }
    }
}

void VideoEncoder::endCapture()
{
    if (!FFmpegDLLHelper::WasInitializedSuccessfully()) {
        return;
    }
    if (m_outputContext != nullptr && m_headerWritten && m_codec != nullptr) {
        // Drained: the frames the encoder still holds are written before the trailer.
        if (vt_avcodec_send_frame(m_codec, nullptr) >= 0) {
            writePackets();
        }
        logged(vt_av_write_trailer(m_outputContext), "endCapture", __LINE__);
    }
    closeStream();
    closeOutputContext();
    m_captureActive = false;
}

void VideoEncoder::closeStream()
{
    if (!FFmpegDLLHelper::WasInitializedSuccessfully()) {
        return;
    }
    if (m_codec != nullptr) {
        vt_avcodec_free_context(&m_codec);
    }
    if (m_frame != nullptr) {
        vt_av_frame_free(&m_frame);
    }
    if (m_packet != nullptr) {
        vt_av_packet_free(&m_packet);
    }
    if (m_scaler != nullptr) {
        vt_sws_freeContext(m_scaler);
        m_scaler = nullptr;
    }
    m_stream = nullptr;
}

void VideoEncoder::closeOutputContext()
{
    if (m_outputContext == nullptr || !FFmpegDLLHelper::WasInitializedSuccessfully()) {
        return;
    }
    if (m_outputContext->pb != nullptr && !(m_outputContext->oformat->flags & AVFMT_NOFILE)) {
        vt_avio_close(m_outputContext->pb);
        m_outputContext->pb = nullptr;
    }
    vt_avformat_free_context(m_outputContext);
    m_outputContext = nullptr;
    m_headerWritten = false;
}

} // namespace vistrel::renderer::capture
