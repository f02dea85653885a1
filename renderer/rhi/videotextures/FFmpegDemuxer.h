#pragma once

// One video file read packet by packet through FFmpeg: the file's video stream becomes a queue of
// compressed packets with decode and presentation time stamps in the caller's unit (milliseconds
// as a rule). At the end of the file it seeks back to the start and goes on, adding the file's
// duration to every later time stamp, so that a video plays endlessly with rising time stamps.
// H.264 and HEVC from MP4-like containers are filtered to Annex B; the first MPEG-4 packet of
// such a container can be handed out behind the stream's extra data.
//
// Only local files are opened. FFmpeg must be loaded (FFmpegDLLHelper) before a demuxer is made
// or a file peeked. A stream whose frames are larger than MaxFrameSide or MaxFramePixels is
// refused. One thread at a time; the static checks touch no shared state.

#include "foundation/MemorySize.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <utility>

struct AVBSFContext;
struct AVFormatContext;
struct AVPacket;
struct AVStream;

namespace vistrel::renderer::rhi::videotextures {

enum class VideoCheckResult : int32_t {
    ExtensionNotSupported = 0,
    LibrariesMissing = 1,
    NoVideoStream = 2,
    FormatNotSupported = 3,
    Supported = 4,
};

class FFmpegDemuxer {
public:
    // The largest frames a video may declare (the bounds of images, 16384 a side and 256 MiB of
    // RGBA pixels); a file that declares more is refused before a frame is decoded.
    static constexpr int MaxFrameSide = 16384;
    static constexpr int64_t MaxFramePixels = int64_t(1) << 26;

    struct VideoStreamInfo {
        int codecId = 0;
        // The codec tag's four bytes in memory order.
        std::string codecTag;
        int format = -1;
        int width = 0;
        int height = 0;
        // Denominator, then numerator of the stream's time base.
        int32_t ticksPerSecond[2] = {0, 0};
        // Denominator, then numerator of the stream's average frame rate.
        int32_t frameDuration[2] = {0, 0};
    };

    class PacketFrame {
    public:
        // Takes the packet's data reference; `stream` is set when the packet must be handed out
        // behind the stream's extra data.
        PacketFrame(AVPacket* packet, int64_t decodeTimeStamp, int64_t presentTimeStamp, int64_t loopOffset,
                    AVStream* stream);
        ~PacketFrame();
        PacketFrame(const PacketFrame&) = delete;
        PacketFrame& operator=(const PacketFrame&) = delete;

        AVPacket& getPacketReference() noexcept { return *m_packet; }
        // The bytes a decoder of raw bitstream takes: the extra data and the packet joined, or
        // the packet's own; null and 0 when the joined bytes cannot be made.
        const void* getPointerAndFrameSize(MemoryAmount& size) const;

        int64_t decodeTimeStampMs;
        int64_t presentTimeStampMs;
        int64_t loopOffsetMs;

    private:
        void createExtraDataBuffer() const;

        AVPacket* m_packet;
        AVStream* m_stream;
        bool m_hasExtraData;
        mutable uint8_t* m_extraDataBuffer = nullptr;
        mutable int64_t m_extraDataBufferSize = 0;

        friend class FFmpegDemuxer;
    };

    explicit FFmpegDemuxer(const std::filesystem::path& file);
    ~FFmpegDemuxer();
    FFmpegDemuxer(const FFmpegDemuxer&) = delete;
    FFmpegDemuxer& operator=(const FFmpegDemuxer&) = delete;

    // Opens the file and prepares its video stream; `timeScale` parts of a second make one unit
    // of the time stamps.
    bool initializeAndReturnIfSuccessful(bool verbose, int64_t timeScale);
    // Appends the next video packet to the queue; false (nothing appended) when there is none.
    bool demuxNextFrameAndReturnOptionalTimeStamp(long long* decodeTimeStamp, long long* presentTimeStamp);
    // Back to the start of the file; `clearQueue` also drops the queue and the loop offset.
    bool resetAndReturnWhetherSuccessful(bool clearQueue);

    bool hasPreparedFrame(size_t index) const noexcept { return m_packetQueue.size() > index; }
    const void* getNextFrame(MemoryAmount& size, size_t index) const;
    std::pair<AVPacket*, int64_t> getNextPacketAndLoopOffset();
    int64_t getNextFrameDecodeTimeStampMs(size_t index) const { return m_packetQueue.at(index).decodeTimeStampMs; }
    int64_t getNextFramePresentTimeStampMs(size_t index) const { return m_packetQueue.at(index).presentTimeStampMs; }
    int64_t getNextFrameLoopOffsetMs(size_t index) const { return m_packetQueue.at(index).loopOffsetMs; }
    bool isNextFrameOutOfOrderPacket() const;
    void popFrame();

    int getVideoCodecId() const noexcept { return m_videoCodecId; }
    int getWidth() const noexcept { return m_width; }
    int getHeight() const noexcept { return m_height; }
    int getBitDepth() const noexcept { return m_bitDepth; }
    int getChromaFormat() const noexcept { return m_chromaFormat; }
    // Seconds per stream tick.
    double getTimeBase() const noexcept { return m_timeBase; }
    uint64_t getLoopCount() const noexcept { return m_loopCount; }

    // ".mp4", ".mpg", ".m2v", ".3gp", ".avi", ".mov" or ".mkv", exactly (with its dot, case kept).
    static bool IsSupportedVideoFileExtension(const std::filesystem::path& extension);
    // NoVideoStream when the file cannot be opened or has no video stream, else Supported with
    // `info` filled.
    static VideoCheckResult PeekVideoStreamInfo(const std::filesystem::path& file, VideoStreamInfo& info);
    // The bit depth of a pixel format: 8, 10 or 12; nothing for a format outside the table.
    static bool BitDepthOf(int pixelFormat, int& bitDepth);

private:
    // The next packet of the video stream into `packet`; wraps at the end of the file once.
    bool readVideoPacket(AVPacket* packet);

    std::filesystem::path m_filePath;
    AVFormatContext* m_formatContext = nullptr;
    AVBSFContext* m_bitstreamFilter = nullptr;
    std::deque<PacketFrame> m_packetQueue;
    int m_videoStreamIndex = 0;
    bool m_filterH264 = false;
    bool m_filterHevc = false;
    bool m_prependMpeg4ExtraData = false;
    int m_videoCodecId = 0;
    int m_chromaFormat = -1;
    int m_width = 0;
    int m_height = 0;
    int m_bitDepth = 0;
    double m_timeBase = 0.0;
    int64_t m_timeScale = 0;
    uint64_t m_loopCount = 0;
    uint64_t m_nextTimeStamp = 0;
    // The first round's latest frame end and, from its wrap on, each round's length (time units).
    uint64_t m_loopEnd = 0;
    double m_loopLength = 0.0;
    uint32_t m_demuxedFrameCount = 0;
};

} // namespace vistrel::renderer::rhi::videotextures
