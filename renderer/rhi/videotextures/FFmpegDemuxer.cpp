/*
 * Reads the video stream of a local file packet by packet into a queue and starts the file over at
 * its end, so that the video plays in a loop. Initialization opens the file, checks the frame size
 * it declares and decides how its packets must be changed for a decoder; it has to succeed before
 * packets are read. Each demux call then adds one packet at the back, with its time stamps moved
 * past the rounds already played. The getters look into the queue and popping frees its front
 * packet. The length of a round is measured during the first one and stays the same for later
 * ones.
 */
#include "rhi/videotextures/FFmpegDemuxer.h"

#include "rhi/videotextures/FFmpegFunctions.h"
#include "rhi/videotextures/FFmpegHelper.h"

#include "foundation/Log.h"
#include "foundation/text/StringUtils.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace vistrel::renderer::rhi::videotextures {

namespace {

// Reads after a wrap that may give no video packet before the file counts as holding none.
constexpr int MaxReadsWithoutVideo = 100000;

// Hands the result back unchanged, so it can be put around a call. The line is passed in because
// __LINE__ in here would name this helper and not the call.
int logged(int result, const char* function, int line)
{
    return video::FFmpegDLLHelper::LogFFmpegCallError(result, __FILE__, function, line);
}

// Opens a local file only: no network or other protocol, also not for what the file refers to.
int openLocalInput(AVFormatContext** context, const std::filesystem::path& file, const char* function)
{
    AVDictionary* options = nullptr;
    vt_av_dict_set(&options, "protocol_whitelist", "file", 0);
    // The prefix keeps a file name with a colon in it from being read as the name of a protocol.
    const std::string url = "file:" + util::convertToUtf8String(file);
    // When opening fails, FFmpeg leaves the context null; the callers test for that and not for
    // the result.
    const int result = logged(vt_avformat_open_input(context, url.c_str(), nullptr, &options), function, __LINE__);
    // Opening leaves the options it did not use in the dictionary, so it is freed after success
    // and failure alike.
    vt_av_dict_free(&options);
    return result;
}

// FFmpeg's names may be null, and a std::string must not be built from a null pointer.
std::string name(const char* text)
{
    return text ? text : "(null)";
}

void logVerboseVideoInformation(const std::filesystem::path& file, const AVCodecParameters* p)
{
    PLOG_DEBUG << "[FFmpegDemuxer] Debug information for " << file.string();
    const auto line = [](const char* key, long long value) {
        PLOG_DEBUG << "[FFmpegDemuxer] " << key << ": " << value;
    };
    line("bits_per_coded_sample", p->bits_per_coded_sample);
    line("bits_per_raw_sample", p->bits_per_raw_sample);
    line("bit_rate", p->bit_rate);
    line("block_align", p->block_align);
    line("channels", p->ch_layout.nb_channels);
    // The mask is a member of a union and holds a mask only in the native order; for other orders
    // 0 is logged.
    line("channel_layout",
         static_cast<long long>(p->ch_layout.order == AV_CHANNEL_ORDER_NATIVE ? p->ch_layout.u.mask : 0));
    line("chroma_location", p->chroma_location);
    line("codec_id", p->codec_id);
    std::string tag(4, '\0');
    // The tag packs four characters into an integer with the first one in the lowest byte, so on a
    // little-endian machine copying the bytes gives them in reading order.
    std::memcpy(tag.data(), &p->codec_tag, 4);
    PLOG_DEBUG << "[FFmpegDemuxer] codec_tag: " << tag;
    line("codec_type", p->codec_type);
    line("color_primaries", p->color_primaries);
    line("color_range", p->color_range);
    line("color_space", p->color_space);
    line("color_trc", p->color_trc);
    line("extradata_size", p->extradata_size);
    line("field_order", p->field_order);
    line("format", p->format);
    line("frame_size", p->frame_size);
    line("height", p->height);
    line("initial_padding", p->initial_padding);
    line("level", p->level);
    line("profile", p->profile);
    PLOG_DEBUG << "[FFmpegDemuxer] sample_aspect_ratio: " << p->sample_aspect_ratio.num << "/"
               << p->sample_aspect_ratio.den;
    line("sample_rate", p->sample_rate);
    line("seek_preroll", p->seek_preroll);
    line("trailing_padding", p->trailing_padding);
    line("video_delay", p->video_delay);
    line("width", p->width);
}

} // namespace

// Takes over the packet and frees it later. The stream is only borrowed from the format context;
// passing one marks the packet as needing the extra data in front.
FFmpegDemuxer::PacketFrame::PacketFrame(AVPacket* packet, int64_t decodeTimeStamp, int64_t presentTimeStamp,
                                        int64_t loopOffset, AVStream* stream)
    : decodeTimeStampMs(decodeTimeStamp)
    , presentTimeStampMs(presentTimeStamp)
    , loopOffsetMs(loopOffset)
    , m_packet(packet)
    , m_stream(stream)
    , m_hasExtraData(stream != nullptr)
{
}

FFmpegDemuxer::PacketFrame::~PacketFrame()
{
    if (m_packet != nullptr) {
        vt_av_packet_free(&m_packet);
    }
    if (m_extraDataBuffer != nullptr) {
        vt_av_free(m_extraDataBuffer);
    }
}

// Builds the packet as the decoder gets it: the stream's extra data, then the packet without its
// first three bytes. The caller makes sure that the packet has at least three.
void FFmpegDemuxer::PacketFrame::createExtraDataBuffer() const
{
    const int extra = m_stream->codecpar->extradata_size;
    const int64_t size = int64_t(extra) + m_packet->size - 3;
    m_extraDataBuffer = static_cast<uint8_t*>(vt_av_malloc(static_cast<size_t>(size)));
    // The buffer stays null with a size of 0, so the caller hands out a null pointer, and the next
    // request tries again.
    if (m_extraDataBuffer == nullptr) {
        PLOG_ERROR << "[FFmpegDemuxer] PacketWithExtraDataFrame: memory allocation failed.";
        m_extraDataBufferSize = 0;
        return;
    }
    std::memcpy(m_extraDataBuffer, m_stream->codecpar->extradata, static_cast<size_t>(extra));
    std::memcpy(m_extraDataBuffer + extra, m_packet->data + 3, static_cast<size_t>(m_packet->size - 3));
    m_extraDataBufferSize = size;
}

// The memory belongs to this frame and is valid until the frame is popped. The joined buffer is
// built at the first request and kept, so asking again returns the same pointer.
const void* FFmpegDemuxer::PacketFrame::getPointerAndFrameSize(MemoryAmount& size) const
{
    // A packet too short to lose its first three bytes is handed out as it is.
    if (m_hasExtraData && m_packet->size >= 3) {
        if (m_extraDataBuffer == nullptr) {
            createExtraDataBuffer();
        }
        size = MemoryAmount(static_cast<uint64_t>(m_extraDataBufferSize));
        return m_extraDataBuffer;
    }
    size = MemoryAmount(static_cast<uint64_t>(m_packet->size));
    return m_packet->data;
}

// Only keeps the path; the file is opened by the initialization, which can report a failure.
FFmpegDemuxer::FFmpegDemuxer(const std::filesystem::path& file)
    : m_filePath(file)
{
}

FFmpegDemuxer::~FFmpegDemuxer()
{
    // The queued frames go first, while the context that their borrowed streams belong to still
    // exists.
    m_packetQueue.clear();
    // The pointers may be null when the initialization did not run, stopped early or needed no
    // filter.
    if (m_bitstreamFilter != nullptr) {
        vt_av_bsf_free(&m_bitstreamFilter);
    }
    if (m_formatContext != nullptr) {
        vt_avformat_close_input(&m_formatContext);
    }
}

bool FFmpegDemuxer::IsSupportedVideoFileExtension(const std::filesystem::path& extension)
{
    for (const char* supported : {".mp4", ".mpg", ".m2v", ".3gp", ".avi", ".mov", ".mkv"}) {
        if (extension == std::filesystem::path(supported)) {
            return true;
        }
    }
    return false;
}

// Gives the bits per channel, whatever the chroma subsampling. For a format that is not listed it
// returns false and leaves bitDepth as it was, so the caller has to choose a value.
bool FFmpegDemuxer::BitDepthOf(int pixelFormat, int& bitDepth)
{
    switch (pixelFormat) {
    case AV_PIX_FMT_YUV420P:
    case AV_PIX_FMT_YUV444P:
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUVJ444P:
        bitDepth = 8;
        return true;
    case AV_PIX_FMT_YUV420P10LE:
    case AV_PIX_FMT_YUV444P10LE:
        bitDepth = 10;
        return true;
    case AV_PIX_FMT_YUV420P12LE:
    case AV_PIX_FMT_YUV444P12LE:
        bitDepth = 12;
        return true;
    default:
        return false;
    }
}

bool FFmpegDemuxer::initializeAndReturnIfSuccessful(bool verbose, int64_t timeScale)
{
    static const char* const function = "initializeAndReturnIfSuccessful";
    vt_avformat_network_init();
    // The result is only logged; a null context is what tells that the file was refused.
    openLocalInput(&m_formatContext, m_filePath, function);
    if (m_formatContext == nullptr) {
        PLOG_ERROR << "[FFmpegDemuxer] Invalid AVFormatContext.";
        return false;
    }
    const AVInputFormat* input = m_formatContext->iformat;
    PLOG_DEBUG << "[FFmpegDemuxer] Media format: " << name(input ? input->long_name : nullptr) << " ("
               << name(input ? input->name : nullptr) << ")";
    // A failure here is logged but does not stop the start: whether a video stream is found
    // decides.
    logged(vt_avformat_find_stream_info(m_formatContext, nullptr), function, __LINE__);
    // The two -1 ask for no particular stream and no related one, so FFmpeg picks the best. A
    // negative index is its error code.
    m_videoStreamIndex = vt_av_find_best_stream(m_formatContext, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (m_videoStreamIndex < 0) {
        PLOG_ERROR << "[FFmpegDemuxer] Could not find video stream in input file.";
        return false;
    }
    const AVStream* stream = m_formatContext->streams[m_videoStreamIndex];
    const AVCodecParameters* parameters = stream->codecpar;
    m_videoCodecId = parameters->codec_id;
    m_width = parameters->width;
    m_height = parameters->height;
    // The frame size the file declares is checked before a frame is decoded or a texture made.
    if (m_width <= 0 || m_height <= 0 || m_width > MaxFrameSide || m_height > MaxFrameSide
        || int64_t(m_width) * m_height > MaxFramePixels) {
        PLOG_ERROR << "[FFmpegDemuxer] The video " << m_filePath << " declares frames of " << m_width << " x "
                   << m_height << " pixels; at most " << MaxFrameSide << " a side and " << MaxFramePixels
                   << " pixels are read.";
        return false;
    }
    m_chromaFormat = parameters->format;
    // Seconds per tick. A denominator of 0 gives 0.0 instead of a division by zero, and all time
    // stamps then scale to 0.
    m_timeBase = stream->time_base.den != 0 ? double(stream->time_base.num) / double(stream->time_base.den) : 0.0;
    m_timeScale = timeScale;
    if (verbose) {
        logVerboseVideoInformation(m_filePath, parameters);
    }
    // An unknown pixel format is not refused; the video is read on as one of 8 bits.
    if (!BitDepthOf(m_chromaFormat, m_bitDepth)) {
        PLOG_WARNING << "ChromaFormat not recognized. Assuming 420";
        m_bitDepth = 8;
    }
    PLOG_DEBUG << "[FFmpegDemuxer] Codec used is " << m_videoCodecId << "; chroma format is " << m_chromaFormat;
    // These are the long names that FFmpeg gives its demuxers, compared as a whole. AVI is not
    // among them, so its packets are queued as they are read.
    const std::string longName = name(input ? input->long_name : nullptr);
    const bool mp4Like =
        longName == "QuickTime / MOV" || longName == "FLV (Flash Video)" || longName == "Matroska / WebM";
    m_filterH264 = m_videoCodecId == AV_CODEC_ID_H264 && mp4Like;
    m_filterHevc = m_videoCodecId == AV_CODEC_ID_HEVC && mp4Like;
    m_prependMpeg4ExtraData = m_videoCodecId == AV_CODEC_ID_MPEG4 && mp4Like;
    // These containers store H.264 and HEVC with length fields and keep the parameter sets in the
    // extra data. The filter turns that into a stream with start codes that carries the sets
    // itself.
    if (m_filterH264 || m_filterHevc) {
        const AVBitStreamFilter* filter = vt_av_bsf_get_by_name(m_filterH264 ? "h264_mp4toannexb" : "hevc_mp4toannexb");
        if (filter == nullptr) {
            PLOG_ERROR << "FFmpeg error: " << __FILE__ << " " << __LINE__ << " av_bsf_get_by_name() failed";
            return false;
        }
        if (logged(vt_av_bsf_alloc(filter, &m_bitstreamFilter), function, __LINE__) < 0 || !m_bitstreamFilter) {
            // Without a filter the packets cannot be turned into what the decoders take.
            return false;
        }
        // The filter reads the codec and the extra data from these parameters while it is
        // initialized, so they are copied before that.
        vt_avcodec_parameters_copy(m_bitstreamFilter->par_in, parameters);
        logged(vt_av_bsf_init(m_bitstreamFilter), function, __LINE__);
    }
    return true;
}

// Fills the packet with the next one of the video stream, going back to the start of the file as
// needed. False means that no video packet could be had, and the caller still owns the packet.
bool FFmpegDemuxer::readVideoPacket(AVPacket* packet)
{
    bool wrappedWithoutVideo = false;
    for (int reads = 0; reads < MaxReadsWithoutVideo; ++reads) {
        // Any failed read counts as the end of the file, not only the real end.
        if (vt_av_read_frame(m_formatContext, packet) < 0) {
            // A file that gives no video packet right after a wrap holds none: no endless loop.
            if (wrappedWithoutVideo || !resetAndReturnWhetherSuccessful(false)) {
                return false;
            }
            // Local to one call, so each call may wrap once; a second end without a video packet
            // in between gives up.
            wrappedWithoutVideo = true;
            // The count is still 0 only at the first wrap, so the length is set once and all
            // rounds are equally long.
            if (m_loopCount == 0) {
                // A round lasts until its last frame ends. A container's duration may name that
                // frame's start instead (Matroska's does): rounds that short would show the next
                // round's first frame in the last one's place.
                const double duration =
                    double(m_timeScale) * double(m_formatContext->duration > 0 ? m_formatContext->duration : 0) / 1.0e6;
                // The container's duration is in microseconds: 1900000 at a time scale of 1000
                // gives 1900. If the last frame was seen to end at 2000, the round lasts 2000.
                m_loopLength = std::max(duration, double(m_loopEnd));
            }
            // Raised only after the length is set, since the test above needs the old count.
            ++m_loopCount;
            continue;
        }
        if (packet->stream_index == m_videoStreamIndex) {
            return true;
        }
        // Sound and other streams are skipped; their data is released so that the packet can take
        // the next read.
        vt_av_packet_unref(packet);
    }
    return false;
}

bool FFmpegDemuxer::demuxNextFrameAndReturnOptionalTimeStamp(long long* decodeTimeStamp, long long* presentTimeStamp)
{
    static const char* const function = "demuxNextFrameAndReturnOptionalTimeStamp";
    if (m_formatContext == nullptr) {
        return false;
    }
    // Owned by this method until the queue takes it, so the ways out before that free it.
    AVPacket* packet = vt_av_packet_alloc();
    if (packet == nullptr) {
        return false;
    }
    if (!readVideoPacket(packet)) {
        vt_av_packet_free(&packet);
        return false;
    }
    // Units per tick: a time base of 1/12800 and a time scale of 1000 give 0.078125, so 1280 ticks
    // are 100 ms.
    const double scale = double(m_timeScale) * m_timeBase;
    // Without a presentation time the decode time is taken, and without that the end of the packet
    // before, turned back into ticks: at 100 units a tick, 300 becomes 3.
    if (packet->pts == AV_NOPTS_VALUE) {
        packet->pts = packet->dts != AV_NOPTS_VALUE
                          ? packet->dts
                          : (scale > 0.0 ? static_cast<int64_t>(double(m_nextTimeStamp) / scale) : 0);
    }
    const double end = double(packet->pts + packet->duration) * scale;
    // Turning a negative or too large double into an unsigned integer is undefined, so only values
    // below 2^64, about 1.845e19, are converted.
    m_nextTimeStamp = end > 0.0 && end < 1.8e19 ? static_cast<uint64_t>(end) : 0;
    // A packet the container cuts off (its edit list ends before it; FFmpeg marks it to be
    // discarded) shows nothing and does not lengthen the round.
    if (m_loopCount == 0 && !(packet->flags & AV_PKT_FLAG_DISCARD)) {
        // A packet without a duration lasts a frame of the stream's mean rate.
        const AVRational rate = m_formatContext->streams[m_videoStreamIndex]->avg_frame_rate;
        // At ten frames a second and a time scale of 1000 this is 1000 * 1 / 10 = 100. Without a
        // known rate nothing is added.
        const double frame = packet->duration == 0 && rate.num > 0 && rate.den > 0
                                 ? double(m_timeScale) * double(rate.den) / double(rate.num)
                                 : 0.0;
        const double frameEnd = end + frame;
        if (frameEnd > 0.0 && frameEnd < 1.8e19) {
            // Packets come in coded order, so the picture that ends last need not be the last one
            // read; hence the maximum.
            m_loopEnd = std::max(m_loopEnd, static_cast<uint64_t>(frameEnd));
        }
    }
    // Whole units in double: in single precision the offset of a video that has looped for
    // hours would lose its milliseconds, and frames would show early or late.
    const double loopLength = m_loopLength * double(m_loopCount);
    // With rounds of 2000, a packet of the third one gets 2 * 2000 = 4000. The bound of 4.0e18
    // here and the same one in toUnit keep their sum within 64 bits, whose limit is about 9.2e18.
    const int64_t loopOffset = loopLength > 0.0 && loopLength < 4.0e18 ? static_cast<int64_t>(loopLength) : 0;

    AVPacket* chosen = packet;
    if (m_filterH264 || m_filterHevc) {
        AVPacket* filtered = vt_av_packet_alloc();
        // The filter takes the data over and leaves the packet empty; the packet itself still has
        // to be freed below.
        logged(vt_av_bsf_send_packet(m_bitstreamFilter, packet), function, __LINE__);
        const int received = logged(vt_av_bsf_receive_packet(m_bitstreamFilter, filtered), function, __LINE__);
        vt_av_packet_free(&packet);
        if (received < 0) {
            // The filter gave nothing for this packet: nothing to queue.
            vt_av_packet_free(&filtered);
            return false;
        }
        chosen = filtered;
    }
    // Scales ticks and adds the rounds already played. The clamping comes before the conversion
    // because a missing decode time is the smallest 64-bit number, which may leave the range once
    // scaled.
    const auto toUnit = [&](int64_t ticks) -> int64_t {
        const double scaled = double(ticks) * scale;
        const double bounded = scaled < -4.0e18 ? -4.0e18 : (scaled > 4.0e18 ? 4.0e18 : scaled);
        return static_cast<int64_t>(bounded) + loopOffset;
    };
    const int64_t dts = toUnit(chosen->dts);
    const int64_t pts = toUnit(chosen->pts);
    AVStream* stream = m_formatContext->streams[m_videoStreamIndex];
    // Only the very first packet gets the extra data. The count runs on across the wraps, so later
    // rounds do not repeat it.
    const bool prepend = m_prependMpeg4ExtraData && m_demuxedFrameCount == 0 && stream->codecpar->extradata_size > 0;
    // The queue owns the packet from here on.
    m_packetQueue.emplace_back(chosen, dts, pts, loopOffset, prepend ? stream : nullptr);
    if (decodeTimeStamp != nullptr) {
        *decodeTimeStamp = dts;
    }
    if (presentTimeStamp != nullptr) {
        *presentTimeStamp = pts;
    }
    ++m_demuxedFrameCount;
    return true;
}

// Goes back to the start of the file. With clearQueue false this is a wrap: the queue and the loop
// count stay, and the time stamps go on. With true the queue is emptied and the count begins at 0
// again.
bool FFmpegDemuxer::resetAndReturnWhetherSuccessful(bool clearQueue)
{
    if (m_formatContext == nullptr) {
        return false;
    }
    // A container without a duration gets one from the time reached, in whole seconds: 2700 at a
    // time scale of 1000 becomes 2000000 microseconds. The round is not cut short by this, since
    // its length is at least the end of its last shown frame.
    if (!clearQueue && m_formatContext->duration <= 0 && m_timeScale > 0) {
        m_formatContext->duration =
            static_cast<int64_t>(m_nextTimeStamp / static_cast<uint64_t>(m_timeScale)) * 1000000;
    }
    if (m_formatContext->pb == nullptr || vt_avio_seek(m_formatContext->pb, 0, SEEK_SET) < 0) {
        PLOG_ERROR << "[FFmpegDemuxer] Unable to reset video io context " << m_filePath.string();
        return false;
    }
    vt_avio_flush(m_formatContext->pb);
    // Aims at time 0 but accepts any position, so that a file whose first packet lies a little
    // before or after 0 can be started over too.
    if (vt_avformat_seek_file(m_formatContext, m_videoStreamIndex, std::numeric_limits<int64_t>::min(), 0,
                              std::numeric_limits<int64_t>::max(), 0)
        < 0) {
        PLOG_ERROR << "[FFmpegDemuxer] Unable to reset video format context " << m_filePath.string();
        return false;
    }
    // Drops packets that FFmpeg had buffered from the old position; they would otherwise come out
    // after the jump.
    vt_avformat_flush(m_formatContext);
    if (clearQueue) {
        // The length is cleared together with the count, so the next first round measures it
        // again.
        m_loopCount = 0;
        m_loopLength = 0.0;
        m_loopEnd = 0;
        m_packetQueue.clear();
    }
    return true;
}

// An index past the end of the queue throws std::out_of_range; hasPreparedFrame tells beforehand
// whether there is a packet.
const void* FFmpegDemuxer::getNextFrame(MemoryAmount& size, size_t index) const
{
    return m_packetQueue.at(index).getPointerAndFrameSize(size);
}

// The queue must not be empty. The packet keeps its time stamps in ticks of its own round, so the
// offset comes along for the caller to add. Extra data is not put in front here.
std::pair<AVPacket*, int64_t> FFmpegDemuxer::getNextPacketAndLoopOffset()
{
    PacketFrame& front = m_packetQueue.front();
    return {&front.getPacketReference(), front.loopOffsetMs};
}

// True when the front packet is to be decoded later than the one behind it. With fewer than two
// packets there is nothing to compare, and the answer is false.
bool FFmpegDemuxer::isNextFrameOutOfOrderPacket() const
{
    return m_packetQueue.size() >= 2 && m_packetQueue[0].decodeTimeStampMs > m_packetQueue[1].decodeTimeStampMs;
}

// Frees the packet and its joined buffer, so pointers from the getters end here. Popping an empty
// queue does nothing.
void FFmpegDemuxer::popFrame()
{
    if (!m_packetQueue.empty()) {
        m_packetQueue.pop_front();
    }
}

// Opens and closes a context of its own, so no demuxer is needed. The info is written only when a
// video stream is found. The frame size is reported as declared, without the bound that the
// initialization applies.
VideoCheckResult FFmpegDemuxer::PeekVideoStreamInfo(const std::filesystem::path& file, VideoStreamInfo& info)
{
    static const char* const function = "PeekVideoStreamInfo";
    vt_avformat_network_init();
    AVFormatContext* context = nullptr;
    openLocalInput(&context, file, function);
    if (context == nullptr) {
        return VideoCheckResult::NoVideoStream;
    }
    logged(vt_avformat_find_stream_info(context, nullptr), function, __LINE__);
    const int index = vt_av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    VideoCheckResult result = VideoCheckResult::NoVideoStream;
    if (index >= 0) {
        const AVStream* stream = context->streams[index];
        const AVCodecParameters* p = stream->codecpar;
        info.codecId = p->codec_id;
        info.codecTag.assign(4, '\0');
        std::memcpy(info.codecTag.data(), &p->codec_tag, 4);
        info.format = p->format;
        info.width = p->width;
        info.height = p->height;
        // Both pairs are stored as denominator, then numerator: a time base of 1/12800 becomes
        // {12800, 1}, and ten frames a second become {1, 10}.
        info.ticksPerSecond[0] = stream->time_base.den;
        info.ticksPerSecond[1] = stream->time_base.num;
        info.frameDuration[0] = stream->avg_frame_rate.den;
        info.frameDuration[1] = stream->avg_frame_rate.num;
        result = VideoCheckResult::Supported;
    }
    // Reached with and without a video stream, so the file is closed either way.
    vt_avformat_close_input(&context);
    return result;
}

} // namespace vistrel::renderer::rhi::videotextures
