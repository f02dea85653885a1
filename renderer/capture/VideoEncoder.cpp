#include "capture/VideoEncoder.h"

#include "foundation/Log.h"
#include "foundation/filesystem/FileUtils.h"
#include "foundation/text/StringUtils.h"
#include "rhi/videotextures/FFmpegFunctions.h"
#include "rhi/videotextures/FFmpegHelper.h"

#include "SafeFileWrite.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <utility>

namespace vistrel::renderer::capture {

namespace {

using rhi::video::FFmpegDLLHelper;

int logged(int result, const char* function, int line)
{
    return FFmpegDLLHelper::LogFFmpegCallError(result, __FILE__, function, line);
}

// Opens a stream's encoder and hands the stream the encoder's parameters.
bool openEncoder(AVCodecContext* context, const AVCodec* codec, AVStream* stream, const char* function)
{
    if (logged(vt_avcodec_open2(context, codec, nullptr), function, __LINE__) < 0) {
        return false;
    }
    if (logged(vt_avcodec_parameters_from_context(stream->codecpar, context), function, __LINE__) < 0) {
        PLOG_ERROR << "VideoEncoder: load codec parameters!";
        return false;
    }
    return true;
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

std::filesystem::path losslessFramePath(const std::filesystem::path& videoFile, uint32_t index)
{
    std::string number = std::to_string(index);
    if (number.size() < 7) {
        number.insert(0, 7 - number.size(), '0');
    }
    return videoFile.parent_path()
           / std::filesystem::u8path(util::convertToUtf8String(videoFile.stem()) + number + ".png");
}

void mixAudioSource(std::vector<int16_t>& stereo, size_t firstFrame, const std::vector<int16_t>& source,
                    unsigned channels, float volume)
{
    if (channels == 0) {
        return;
    }
    const float gain = std::clamp(volume, 0.0f, 100.0f) / 100.0f;
    const size_t frames =
        std::min(source.size() / channels, (stereo.size() / 2) - std::min(stereo.size() / 2, firstFrame));
    for (size_t i = 0; i < frames; ++i) {
        const int16_t left = source[i * channels];
        const int16_t right = channels >= 2 ? source[i * channels + 1] : left;
        for (int c = 0; c < 2; ++c) {
            int16_t& out = stereo[2 * (firstFrame + i) + size_t(c)];
            const float mixed = float(out) + float(c == 0 ? left : right) * gain;
            out = static_cast<int16_t>(std::clamp(mixed, -32768.0f, 32767.0f));
        }
    }
}

} // namespace detail

VideoEncoder::VideoEncoder(FilesystemBase& filesystem)
    : m_filesystem(filesystem)
{
}

VideoEncoder::~VideoEncoder()
{
    // An encoder that never made anything of FFmpeg has nothing to end: asking whether FFmpeg is
    // there would load it, and every renderer owns an encoder.
    if (!holdsFFmpegObjects()) {
        return;
    }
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
    m_losslessFrameCounter = 0;
    const std::filesystem::path path =
        m_filesystem.getFullPath(fileType, std::filesystem::u8path(config.path), L"mp4", DirType::Writable);
    m_outputPath = path;
    if (!detail::ensureFileAccess(path)) {
        return IO_ERROR;
    }
    const VistrelResult result = m_config.bitrate ? initializeCompressed(path) : initializeLossless();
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
    // The video is written beside its file and put in its place only when whole (endCapture), so a
    // failed capture (a full disk) keeps an earlier video of the name.
    m_replacement = std::make_unique<filewriting::FileReplacement>(path);
    m_writeFailed = false;
    const std::string name = util::convertToUtf8String(m_replacement->path());
    const AVOutputFormat* mp4 = vt_av_guess_format("mp4", nullptr, nullptr);
    if (mp4 == nullptr) {
        PLOG_ERROR << "VideoEncoder: No suitable format found.";
        return INVALID_OPERATION;
    }
    if (vt_avformat_alloc_output_context2(&m_outputContext, mp4, nullptr, name.c_str()) < 0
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
    if (!openEncoder(m_codec, codec, m_stream, function)) {
        PLOG_ERROR << "VideoEncoder: Failed to open video stream!";
        return GENERIC_ERROR;
    }
    if (allocateFrameAndPacket(AV_PIX_FMT_YUV420P, width, height) != OK) {
        PLOG_ERROR << "VideoEncoder: Could not allocate video frame!";
        return GENERIC_ERROR;
    }
    if (m_config.audio) {
        const VistrelResult audio = initializeAudio();
        if (audio != OK) {
            return audio;
        }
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

VistrelResult VideoEncoder::allocateFrameAndPacket(int pixelFormat, int width, int height)
{
    m_frame = vt_av_frame_alloc();
    m_packet = vt_av_packet_alloc();
    if (m_frame == nullptr || m_packet == nullptr) {
        return GENERIC_ERROR;
    }
    m_frame->format = pixelFormat;
    m_frame->width = width;
    m_frame->height = height;
    return logged(vt_av_frame_get_buffer(m_frame, 0), "allocateFrameAndPacket", __LINE__) < 0 ? GENERIC_ERROR : OK;
}

VistrelResult VideoEncoder::sendFrame(AVCodecContext* codec, const std::vector<uint8_t>& rgba)
{
    const int width = static_cast<int>(m_config.resolution.x);
    const int height = static_cast<int>(m_config.resolution.y);
    if (logged(vt_av_frame_make_writable(m_frame), "sendFrame", __LINE__) < 0) {
        return GENERIC_ERROR;
    }
    // The frames come bottom row first: read them from the last row up.
    const uint8_t* source[1] = {rgba.data() + size_t(width) * 4 * size_t(height - 1)};
    const int sourcePitch[1] = {-width * 4};
    vt_sws_scale(m_scaler, source, sourcePitch, 0, height, m_frame->data, m_frame->linesize);
    m_frame->pts = m_nextPts++;
    return logged(vt_avcodec_send_frame(codec, m_frame), "sendFrame", __LINE__) < 0 ? GENERIC_ERROR : OK;
}

VistrelResult VideoEncoder::initializeLossless()
{
    const int width = static_cast<int>(m_config.resolution.x);
    const int height = static_cast<int>(m_config.resolution.y);
    m_scaler = width > 0 && height > 0 ? vt_sws_getContext(width, height, AV_PIX_FMT_RGBA, width, height,
                                                           AV_PIX_FMT_RGB24, SWS_BICUBIC, nullptr, nullptr, nullptr)
                                       : nullptr;
    if (m_scaler == nullptr) {
        PLOG_ERROR << "VideoEncoder: Failed to allocate lossless SWS context!";
        return INVALID_OPERATION;
    }
    const AVCodec* codec = vt_avcodec_find_encoder(AV_CODEC_ID_PNG);
    if (codec == nullptr) {
        PLOG_ERROR << "VideoEncoder: Could not find lossless video codec.";
        return INVALID_OPERATION;
    }
    m_losslessCodec = vt_avcodec_alloc_context3(codec);
    if (m_losslessCodec == nullptr) {
        PLOG_ERROR << "VideoEncoder: Failed to initialize codec context!";
        return GENERIC_ERROR;
    }
    m_losslessCodec->width = width;
    m_losslessCodec->height = height;
    m_losslessCodec->pix_fmt = AV_PIX_FMT_RGB24;
    m_losslessCodec->time_base = AVRational{1, static_cast<int>(std::max(1u, m_config.fps))};
    if (logged(vt_avcodec_open2(m_losslessCodec, codec, nullptr), "initializeLossless", __LINE__) < 0) {
        PLOG_ERROR << "VideoEncoder: Failed to open lossless video stream!";
        return GENERIC_ERROR;
    }
    if (allocateFrameAndPacket(AV_PIX_FMT_RGB24, width, height) != OK) {
        return GENERIC_ERROR;
    }
    return OK;
}

VistrelResult VideoEncoder::appendLosslessFrame(const std::vector<uint8_t>& rgba)
{
    if (m_losslessCodec == nullptr || m_scaler == nullptr) {
        PLOG_ERROR << "VideoEncoder: Failed to append lossless frame: context is not ready.";
        return INVALID_OPERATION;
    }
    if (!fitsResolution(rgba)) {
        return INVALID_OPERATION;
    }
    if (sendFrame(m_losslessCodec, rgba) != OK) {
        return GENERIC_ERROR;
    }
    while (vt_avcodec_receive_packet(m_losslessCodec, m_packet) >= 0) {
        const std::filesystem::path file = detail::losslessFramePath(m_outputPath, m_losslessFrameCounter);
        const bool written = util::filesystem::WriteToFile(file, size_t(m_packet->size), m_packet->data);
        vt_av_packet_unref(m_packet);
        if (!written) {
            PLOG_ERROR << "VideoEncoder: Failed when writing encoded losless frame to file.";
            return IO_ERROR;
        }
        ++m_losslessFrameCounter;
    }
    return OK;
}

VistrelResult VideoEncoder::initializeAudio()
{
    static const char* const function = "initializeAudio";
    const AVCodecID codecId = m_outputContext->oformat->audio_codec;
    const AVCodec* codec = vt_avcodec_find_encoder(codecId == AV_CODEC_ID_NONE ? AV_CODEC_ID_AAC : codecId);
    if (codec == nullptr) {
        PLOG_ERROR << "VideoEncoder: audio codec not found!";
        return GENERIC_ERROR;
    }
    m_audioStream = vt_avformat_new_stream(m_outputContext, nullptr);
    m_audioCodec = vt_avcodec_alloc_context3(codec);
    if (m_audioStream == nullptr || m_audioCodec == nullptr) {
        PLOG_ERROR << "VideoEncoder: could not allocate audio stream!";
        return GENERIC_ERROR;
    }
    m_audioStream->id = static_cast<int>(m_outputContext->nb_streams) - 1;
    m_audioCodec->sample_fmt = codec->sample_fmts != nullptr ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    // The requested rate where the encoder takes it, else its first.
    int rate = static_cast<int>(m_config.audioSampleRate);
    if (codec->supported_samplerates != nullptr) {
        bool listed = false;
        for (const int* r = codec->supported_samplerates; *r != 0; ++r) {
            listed = listed || *r == rate;
        }
        rate = listed ? rate : codec->supported_samplerates[0];
    }
    m_audioCodec->sample_rate = rate;
    m_audioCodec->bit_rate = m_config.audioBitrate;
    vt_av_channel_layout_default(&m_audioCodec->ch_layout, 2);
    m_audioCodec->time_base = AVRational{1, rate};
    m_audioStream->time_base = m_audioCodec->time_base;
    if (m_outputContext->oformat->flags & AVFMT_GLOBALHEADER) {
        m_audioCodec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    if (!openEncoder(m_audioCodec, codec, m_audioStream, function)) {
        PLOG_ERROR << "VideoEncoder: Failed to open audio stream!";
        return GENERIC_ERROR;
    }
    // One plane per channel is copied below: packed formats other than the stereo input are not taken.
    const bool planar = m_audioCodec->sample_fmt == AV_SAMPLE_FMT_FLTP || m_audioCodec->sample_fmt == AV_SAMPLE_FMT_S16P
                        || m_audioCodec->sample_fmt == AV_SAMPLE_FMT_S32P
                        || m_audioCodec->sample_fmt == AV_SAMPLE_FMT_DBLP;
    if (!planar || m_audioCodec->ch_layout.nb_channels != 2) {
        PLOG_ERROR << "VideoEncoder: the audio encoder's sample format or channels are not taken";
        return GENERIC_ERROR;
    }
    m_audioFrame = vt_av_frame_alloc();
    m_audioPacket = vt_av_packet_alloc();
    if (m_audioFrame == nullptr || m_audioPacket == nullptr) {
        PLOG_ERROR << "VideoEncoder: error allocating audio frame!";
        return GENERIC_ERROR;
    }
    m_audioFrame->format = m_audioCodec->sample_fmt;
    m_audioFrame->sample_rate = rate;
    vt_av_channel_layout_default(&m_audioFrame->ch_layout, 2);
    m_audioFrame->nb_samples = (codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) || m_audioCodec->frame_size <= 0
                                   ? 10000
                                   : m_audioCodec->frame_size;
    if (logged(vt_av_frame_get_buffer(m_audioFrame, 0), function, __LINE__) < 0) {
        return GENERIC_ERROR;
    }
    m_resampler = vt_swr_alloc();
    if (m_resampler == nullptr) {
        PLOG_ERROR << "VideoEncoder: Error allocating the resampling context!";
        return GENERIC_ERROR;
    }
    // Format and layout only; the rate stays.
    vt_av_opt_set_int(m_resampler, "in_channel_count", 2, 0);
    vt_av_opt_set_int(m_resampler, "in_channel_layout", AV_CH_LAYOUT_STEREO, 0);
    vt_av_opt_set_int(m_resampler, "in_sample_rate", rate, 0);
    vt_av_opt_set_int(m_resampler, "in_sample_fmt", AV_SAMPLE_FMT_S16, 0);
    vt_av_opt_set_int(m_resampler, "out_channel_count", 2, 0);
    vt_av_opt_set_int(m_resampler, "out_channel_layout", AV_CH_LAYOUT_STEREO, 0);
    vt_av_opt_set_int(m_resampler, "out_sample_rate", rate, 0);
    vt_av_opt_set_int(m_resampler, "out_sample_fmt", m_audioCodec->sample_fmt, 0);
    if (logged(vt_swr_init(m_resampler), function, __LINE__) < 0) {
        PLOG_ERROR << "VideoEncoder: Failed to initialize the resampling context";
        return GENERIC_ERROR;
    }
    // Without sound sources the stream stays empty: a video frame brings no samples.
    m_samplesPerVideoFrame = m_audioSources.empty() ? 0 : static_cast<uint32_t>(rate) / std::max(1u, m_config.fps);
    m_audioNextPts = 0;
    m_samples.clear();
    return OK;
}

VistrelResult VideoEncoder::appendAudioFrame()
{
    if (!supportsAudio() || !m_headerWritten) {
        PLOG_ERROR << "VideoEncoder: Tried to append audio frame to uninitialized encoder.";
        return INVALID_OPERATION;
    }
    const size_t first = m_samples.size() / 2;
    m_samples.resize(m_samples.size() + size_t(m_samplesPerVideoFrame) * 2, 0);
    for (const VideoAudioSource& source : m_audioSources) {
        if (!source.nextSamples || source.channels == 0) {
            continue;
        }
        const std::vector<int16_t> samples = source.nextSamples(uint64_t(m_samplesPerVideoFrame) * source.channels);
        detail::mixAudioSource(m_samples, first, samples, source.channels, source.volume ? source.volume() : 100.0f);
    }
    processAudioStreams();
    return OK;
}

void VideoEncoder::processAudioStreams()
{
    const int channels = 2;
    const int frameSize = m_audioFrame->nb_samples;
    const int available = static_cast<int>(m_samples.size() / channels);
    const int whole = available - available % frameSize;
    if (whole == 0) {
        PLOG_DEBUG << "VideoEncoder: " << available << " sample frames are less than one audio frame of " << frameSize
                   << "; kept for the next video frame";
        return;
    }
    uint8_t** destination = nullptr;
    int lineSize = 0;
    if (vt_av_samples_alloc_array_and_samples(&destination, &lineSize, channels, whole, m_audioCodec->sample_fmt, 0)
        < 0) {
        PLOG_ERROR << "VideoEncoder: Unable to allocate output data struct with error code " << 2;
        return;
    }
    const uint8_t* source[1] = {reinterpret_cast<const uint8_t*>(m_samples.data())};
    int converted = vt_swr_convert(m_resampler, destination, whole, source, whole);
    if (converted < 0) {
        PLOG_ERROR << "VideoEncoder: Conversion error with error code " << converted;
        converted = 0;
    }
    const auto release = [&destination] {
        vt_av_freep(&destination[0]);
        vt_av_freep(static_cast<void*>(&destination));
    };
    if (logged(vt_av_frame_make_writable(m_audioFrame), "processAudioStreams", __LINE__) < 0) {
        PLOG_ERROR << "VideoEncoder: Failed to make audio frame writable";
        release();
        return;
    }
    const int bytesPerSample = vt_av_get_bytes_per_sample(m_audioCodec->sample_fmt);
    const int64_t firstPts = m_audioNextPts;
    for (int offset = 0; converted - offset >= frameSize; offset += frameSize) {
        for (int c = 0; c < channels; ++c) {
            std::memcpy(m_audioFrame->data[c], destination[c] + size_t(offset) * size_t(bytesPerSample),
                        size_t(frameSize) * size_t(bytesPerSample));
        }
        m_audioFrame->pts = firstPts + offset;
        encodeAudioFrame(m_audioFrame);
    }
    // The sound's time follows the samples taken, encoded or not: samples a failed conversion
    // lost leave a gap, and what follows still plays with its own pictures.
    m_audioNextPts = firstPts + whole;
    m_samples.erase(m_samples.begin(), m_samples.begin() + std::ptrdiff_t(whole) * channels);
    release();
}

void VideoEncoder::encodeAudioFrame(AVFrame* frame)
{
    if (logged(vt_avcodec_send_frame(m_audioCodec, frame), "encodeAudioFrame", __LINE__) < 0) {
        return;
    }
    while (vt_avcodec_receive_packet(m_audioCodec, m_audioPacket) >= 0) {
        vt_av_packet_rescale_ts(m_audioPacket, m_audioCodec->time_base, m_audioStream->time_base);
        m_audioPacket->stream_index = m_audioStream->index;
        if (logged(vt_av_interleaved_write_frame(m_outputContext, m_audioPacket), "encodeAudioFrame", __LINE__) < 0) {
            m_writeFailed = true;
        }
    }
}

VistrelResult VideoEncoder::appendFrame(const std::vector<uint8_t>& rgba)
{
    if (m_losslessCodec != nullptr) {
        return appendLosslessFrame(rgba);
    }
    if (m_outputContext == nullptr || !m_headerWritten || m_frame == nullptr || m_scaler == nullptr
        || m_stream == nullptr) {
        PLOG_ERROR << "VideoEncoder: Failed to append frame: context is not ready.";
        return INVALID_OPERATION;
    }
    if (!fitsResolution(rgba)) {
        return INVALID_OPERATION;
    }
    if (sendFrame(m_codec, rgba) != OK) {
        return GENERIC_ERROR;
    }
    return writePackets();
}

bool VideoEncoder::fitsResolution(const std::vector<uint8_t>& rgba) const
{
    if (rgba.size() < size_t(m_config.resolution.x) * size_t(m_config.resolution.y) * 4) {
        PLOG_ERROR << "VideoEncoder: The captured frame is not in the expected resolution.";
        return false;
    }
    return true;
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
            m_writeFailed = true;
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
        if (supportsAudio()) {
            encodeAudioFrame(nullptr);
        }
        if (logged(vt_av_write_trailer(m_outputContext), "endCapture", __LINE__) < 0) {
            m_writeFailed = true;
        }
        if (m_outputContext->pb != nullptr && !(m_outputContext->oformat->flags & AVFMT_NOFILE)) {
            AVIOContext* const file = std::exchange(m_outputContext->pb, nullptr);
            m_writeFailed |= logged(vt_avio_close(file), "endCapture", __LINE__) < 0;
        }
        std::string reason = "a write of the video failed";
        if (m_replacement && (m_writeFailed || !m_replacement->commit(reason))) {
            PLOG_ERROR << "VideoEncoder: the video could not be written to " << m_outputPath.string() << ": " << reason;
        }
    }
    closeStream();
    closeOutputContext();
    m_captureActive = false;
}

bool VideoEncoder::holdsFFmpegObjects() const noexcept
{
    return m_outputContext != nullptr || m_codec != nullptr || m_losslessCodec != nullptr || m_frame != nullptr
           || m_packet != nullptr || m_scaler != nullptr || m_audioCodec != nullptr || m_audioFrame != nullptr
           || m_audioPacket != nullptr || m_resampler != nullptr;
}

void VideoEncoder::closeStream()
{
    if (!FFmpegDLLHelper::WasInitializedSuccessfully()) {
        return;
    }
    if (m_codec != nullptr) {
        vt_avcodec_free_context(&m_codec);
    }
    if (m_losslessCodec != nullptr) {
        vt_avcodec_free_context(&m_losslessCodec);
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
    if (m_audioCodec != nullptr) {
        vt_avcodec_free_context(&m_audioCodec);
    }
    if (m_audioFrame != nullptr) {
        vt_av_frame_free(&m_audioFrame);
    }
    if (m_audioPacket != nullptr) {
        vt_av_packet_free(&m_audioPacket);
    }
    if (m_resampler != nullptr) {
        vt_swr_free(&m_resampler);
    }
    m_audioStream = nullptr;
    m_samples.clear();
    m_audioSources.clear();
    m_audioNextPts = 0;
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
    // A video not finished whole is removed; the file it was to replace stays.
    m_replacement.reset();
}

} // namespace vistrel::renderer::capture
