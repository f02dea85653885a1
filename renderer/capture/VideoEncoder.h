#pragma once

// Videos written as MP4 files through FFmpeg (loaded at run time): the appended RGBA frames are
// converted to YUV 4:2:0 at even sizes and encoded with the MP4 format's video codec at the
// configured bit rate, one frame per 1/fps; at the end the encoder is drained so that no frame is
// lost. Without a bit rate (the lossless mode) every frame is written as a PNG file of its own,
// named after the video's file with a frame number of at least 7 digits, and no sound. With a
// sound track the scene's sounds are mixed, video frame by video frame, into stereo 16-bit
// samples at the track's rate and encoded with the format's audio codec in whole audio frames
// whose time stamps count samples from 0 in every capture (samples a failed conversion lost keep
// their time as a gap). A relative name goes into the writable data folder; a name without an
// extension gets ".mp4". The video is written beside its file and replaces it only when whole.
// Render thread only.

#include "capture/IVideoEncoder.h"

#include <filesystem>
#include <memory>

namespace vistrel::filewriting {
class FileReplacement;
}

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwrContext;
struct SwsContext;

namespace vistrel::renderer::capture {

class VideoEncoder : public IVideoEncoder {
public:
    explicit VideoEncoder(FilesystemBase& filesystem);
    ~VideoEncoder() override;

    VistrelResult appendFrame(const std::vector<uint8_t>& rgba) override;
    VistrelResult appendAudioFrame() override;
    void setAudioSources(std::vector<VideoAudioSource> sources) override { m_audioSources = std::move(sources); }
    void endCapture() override;
    VistrelResult initialize(const OutputConfig& config, FileType fileType) override;
    void setIsCaptureActive(bool active) override { m_captureActive = active; }
    void closeStream() override;
    void closeOutputContext() override;
    bool supportsAudio() const override { return m_audioStream != nullptr && m_audioFrame != nullptr; }
    // The audio samples waiting for a whole audio frame (tests).
    size_t getBufferedAudioSampleFrames() const noexcept { return m_samples.size() / 2; }
    std::filesystem::path getOutputPath() const override { return m_outputPath; }

private:
    VistrelResult initializeCompressed(const std::filesystem::path& path);
    VistrelResult initializeAudio();
    VistrelResult initializeLossless();
    // The frame the encoder is fed (a picture of the format and size) and its packet.
    VistrelResult allocateFrameAndPacket(int pixelFormat, int width, int height);
    // The frame (rows from the bottom) converted into the encoder's picture and sent to `codec`.
    VistrelResult sendFrame(AVCodecContext* codec, const std::vector<uint8_t>& rgba);
    VistrelResult appendLosslessFrame(const std::vector<uint8_t>& rgba);
    VistrelResult writePackets();
    // Whether the frame holds the capture's width x height pixels (logged when not).
    bool fitsResolution(const std::vector<uint8_t>& rgba) const;
    void processAudioStreams();
    // Encodes one audio frame (none: drains) and writes its packets.
    void encodeAudioFrame(AVFrame* frame);
    // Whether anything made by FFmpeg is still to be closed or freed.
    bool holdsFFmpegObjects() const noexcept;

    FilesystemBase& m_filesystem;
    OutputConfig m_config;
    std::filesystem::path m_outputPath;
    AVFormatContext* m_outputContext = nullptr;
    AVCodecContext* m_codec = nullptr;
    AVStream* m_stream = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    SwsContext* m_scaler = nullptr;
    int64_t m_nextPts = 0;
    AVCodecContext* m_losslessCodec = nullptr;
    uint32_t m_losslessFrameCounter = 0;
    AVCodecContext* m_audioCodec = nullptr;
    AVStream* m_audioStream = nullptr;
    AVFrame* m_audioFrame = nullptr;
    AVPacket* m_audioPacket = nullptr;
    SwrContext* m_resampler = nullptr;
    int64_t m_audioNextPts = 0;
    uint32_t m_samplesPerVideoFrame = 0;
    // Stereo 16-bit samples, left and right interleaved.
    std::vector<int16_t> m_samples;
    std::vector<VideoAudioSource> m_audioSources;
    bool m_headerWritten = false;
    bool m_captureActive = false;
    // Where the compressed video is written until it is whole, and whether a write of it failed.
    std::unique_ptr<filewriting::FileReplacement> m_replacement;
    bool m_writeFailed = false;
};

namespace detail {

// The file of lossless frame `index` beside the video's file: its stem, the number with at least
// 7 digits, ".png".
std::filesystem::path losslessFramePath(const std::filesystem::path& videoFile, uint32_t index);
// The file may be written: false when an existing one is read-only or a folder; the folder is
// made. An existing file stays until the new one is whole.
bool ensureFileAccess(const std::filesystem::path& path);
// Adds `count` sample frames of a source (mono to both channels) into stereo samples, scaled by
// volume / 100 and clamped.
void mixAudioSource(std::vector<int16_t>& stereo, size_t firstFrame, const std::vector<int16_t>& source,
                    unsigned channels, float volume);

} // namespace detail

} // namespace vistrel::renderer::capture
