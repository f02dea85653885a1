#pragma once

// What writes the frames of a video capture to a file; the video recorder drives it.

#include "api/public/VistrelResult.h"
#include "foundation/filesystem/FilesystemBase.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vistrel::renderer::capture {

enum class BitrateMode : int32_t { Email = 0, Mobile = 1, Web = 2, Maximum = 3, Lossless = 4 };

class IVideoEncoder {
public:
    struct OutputConfig {
        uint32_t fps = 30;
        glm::uvec2 resolution{0, 0};
        // Mbit/s of the compressed video; none for lossless frames.
        std::optional<float> bitrate;
        uint32_t audioSampleRate = 44100;
        uint32_t audioBitrate = 128000;
        std::string path;
    };

    virtual ~IVideoEncoder() = default;
    // One frame of width x height RGBA pixels, rows from the bottom.
    virtual VistrelResult appendFrame(const std::vector<uint8_t>& rgba) = 0;
    virtual VistrelResult appendAudioFrame() = 0;
    // Writes what the encoder still holds and closes the file.
    virtual void endCapture() = 0;
    virtual VistrelResult initialize(const OutputConfig& config, FileType fileType) = 0;
    virtual void setIsCaptureActive(bool active) = 0;
    virtual void closeStream() = 0;
    virtual void closeOutputContext() = 0;
    virtual bool supportsAudio() const = 0;
    // The file being written; empty before the first capture.
    virtual std::filesystem::path getOutputPath() const = 0;
};

} // namespace vistrel::renderer::capture
