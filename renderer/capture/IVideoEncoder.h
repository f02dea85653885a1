#pragma once

// What writes the frames of a video capture to a file; the video recorder drives it.

#include "api/public/VistrelResult.h"
#include "foundation/filesystem/FilesystemBase.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vistrel::renderer::capture {

enum class BitrateMode : int32_t { Email = 0, Mobile = 1, Web = 2, Maximum = 3, Lossless = 4 };

// One sound of the scene as a video's sound track mixes it: its samples (channels interleaved, at
// the track's sample rate, looping) and its volume (0 to 100) at the time of the frame.
struct VideoAudioSource {
    std::function<std::vector<int16_t>(uint64_t count)> nextSamples;
    unsigned channels = 2;
    std::function<float()> volume;
};

class IVideoEncoder {
public:
    struct OutputConfig {
        uint32_t fps = 30;
        glm::uvec2 resolution{0, 0};
        // Mbit/s of the compressed video; none for lossless frames.
        std::optional<float> bitrate;
        uint32_t audioSampleRate = 44100;
        uint32_t audioBitrate = 128000;
        // Whether the file gets a sound track (the scene's sounds play).
        bool audio = false;
        std::string path;
    };

    virtual ~IVideoEncoder() = default;
    // One frame of width x height RGBA pixels, rows from the bottom.
    virtual VistrelResult appendFrame(const std::vector<uint8_t>& rgba) = 0;
    // Mixes one video frame's time of the sources into the sound track and encodes what fills
    // whole audio frames. Only for an encoder with a sound track (`supportsAudio`); without one
    // it answers INVALID_OPERATION.
    virtual VistrelResult appendAudioFrame() = 0;
    // The sounds the next capture mixes (set before it starts).
    virtual void setAudioSources(std::vector<VideoAudioSource> sources) = 0;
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
