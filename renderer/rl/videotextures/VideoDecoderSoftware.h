#pragma once

// FFmpeg's own (software) decoders for video files: the decoding set-up a decoder of a video file
// starts with, and the services that need no decoder object: whether a file can be played (FFmpeg
// loaded, a video container's extension, a video stream of an accepted codec and pixel format)
// and the first frame of a video written as an 8-bit RGB image, its pixels made square. Any
// thread; nothing is shared.

#include "rhi/videotextures/FFmpegDemuxer.h"

#include "api/public/VistrelResult.h"

#include <glm/vec2.hpp>

#include <filesystem>

struct AVCodec;
struct AVCodecContext;
struct AVFrame;

namespace vistrel::renderer::rl::videotextures {

using rhi::videotextures::FFmpegDemuxer;
using rhi::videotextures::VideoCheckResult;

class VideoDecoderSoftware {
public:
    static VideoCheckResult IsVideoFileSupported(const std::filesystem::path& videoFile);
    // Supported for MPEG-2, MPEG-4, DV, H.264 and HEVC in the 8-bit YUV formats the decoders take.
    static VideoCheckResult IsVideoStreamInfoSupported(const FFmpegDemuxer::VideoStreamInfo& info);
    // OK when written; GENERIC_ERROR without FFmpeg, when a decoding step fails or the image
    // cannot be written; INVALID_FILE when the video cannot be opened or yields no frame.
    static VistrelResult GenerateVideoThumbnail(const std::filesystem::path& videoFile,
                                                const std::filesystem::path& thumbnailFile);
};

namespace detail {

// The decoder of the demuxer's codec opened at the video's size, and a frame to decode into;
// what was made is left in the out-arguments (also on failure) for the caller to free.
bool initializeSoftwareDecodingAndReturnWhetherSuccessful(const FFmpegDemuxer& demuxer, const AVCodec*& codec,
                                                          AVCodecContext*& context, AVFrame*& frame);
// The size of a chroma plane of the pixel format; (0, 0), logged, for a format not decoded here.
glm::uvec2 getChromaRes(glm::uvec2 size, int pixelFormat);

} // namespace detail

} // namespace vistrel::renderer::rl::videotextures
