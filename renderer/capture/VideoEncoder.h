#pragma once

// Videos written as MP4 files through FFmpeg (loaded at run time): the appended RGBA frames are
// converted to YUV 4:2:0 at even sizes and encoded with the MP4 format's video codec at the
// configured bit rate, one frame per 1/fps; at the end the encoder is drained so that no frame is
// lost. A relative name goes into the writable data folder; a name without an extension gets
// ".mp4". Render thread only.

#include "capture/IVideoEncoder.h"

#include <filesystem>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwsContext;

namespace vistrel::renderer::capture {

class VideoEncoder : public IVideoEncoder {
public:
    explicit VideoEncoder(FilesystemBase& filesystem);
    ~VideoEncoder() override;

    VistrelResult appendFrame(const std::vector<uint8_t>& rgba) override;
    // The scene's sound is not mixed into videos here: nothing to encode.
    VistrelResult appendAudioFrame() override { return OK; }
    void endCapture() override;
    VistrelResult initialize(const OutputConfig& config, FileType fileType) override;
    void setIsCaptureActive(bool active) override { m_captureActive = active; }
    void closeStream() override;
    void closeOutputContext() override;
    bool supportsAudio() const override { return false; }
    std::filesystem::path getOutputPath() const override { return m_outputPath; }

private:
    VistrelResult initializeCompressed(const std::filesystem::path& path);
    VistrelResult writePackets();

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
    bool m_headerWritten = false;
    bool m_captureActive = false;
};

namespace detail {

// The file may be written: an existing one is removed unless it is read-only (then false), and
// the folder is made.
bool ensureFileAccess(const std::filesystem::path& path);

} // namespace detail

} // namespace vistrel::renderer::capture
