#pragma once

// A video file as a picture that follows a playback clock: the demuxer is kept about one second
// ahead of the playback position on a worker pool, the subclass decodes the packets that have
// come due and keeps the current picture in its luma and chroma textures, and the picture is
// drawn, converted from YUV to RGB, into a texture or one layer of a texture array with the mip
// chain below it. The clock advances by the frame time it is given (at most 0.1 s a frame);
// r_forceVideoTimeInMilliseconds pins it. Exactly one pool step is outstanding from initialize
// on; updates, resets and destruction wait for it. Render thread, except the pool steps.

#include <glm/vec2.hpp>

#include <array>
#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>

#include "rhi/videotextures/FFmpegDemuxer.h"

class ThreadPool;

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rhi {
class GPUResourceAllocator;
class RenderExecutor;
class Texture2D;
class Texture2DArray;
class TextureBase;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::rhi::videotextures {

class VideoDecoderBase {
public:
    enum class VideoDecoderType : int { Nvidia = 0, Software = 2 };

    // Dropped frames after which a decoder logs one report.
    static constexpr int DroppedFramesReportThreshold = 1000;

    VideoDecoderBase(ThreadPool& pool, const CVarRegistry& registry,
                     const std::shared_ptr<GPUResourceAllocator>& allocator, const std::filesystem::path& file);
    virtual ~VideoDecoderBase();
    VideoDecoderBase(const VideoDecoderBase&) = delete;
    VideoDecoderBase& operator=(const VideoDecoderBase&) = delete;

    // Opens the file, pins the clock when forced, sets the subclass up and queues the first step.
    bool initialize(bool verbose);
    // True when a new picture was made current. A step not finished within trunc(timeoutSeconds)
    // seconds leaves the previous picture (the clock has moved on all the same).
    bool updateFrame(double frameTimeSeconds, double timeoutSeconds);
    // Back to the start of the video; false (clocks kept, nothing queued) when the file cannot be
    // rewound.
    virtual bool resetAndReturnWhetherSuccessful();
    // The current picture into mip level 0 of `target`, then its mip chain.
    void blitCurrentFrame(RenderExecutor& executor, const std::shared_ptr<TextureBase>& target);
    // The same into one layer of a texture array that carries the full chain.
    void blitCurrentFrame(RenderExecutor& executor, const std::shared_ptr<Texture2DArray>& target, int layer);
    glm::uvec2 getDimensions() const;
    double getTimestampOfDemultiplexedFrameInSeconds() const noexcept { return timestampOfDemultiplexedFrameInSeconds; }
    double getVideoDecoderPosition() const noexcept { return videoDecoderPosition; }

    // The step bodies: demux up to a time, demux and decode, decode the due packets.
    int demuxIteration(double untilSeconds);
    int demuxAndDecodeIteration(double demuxUntilSeconds, double decodeUntilSeconds);
    int decodeIteration(double positionSeconds);

protected:
    virtual bool initializeInternalImpl(bool verbose);
    // Decodes what the front of the demuxer's queue holds, pops it; the frames decoded.
    virtual int decodeNextFramesAndReturnDecodedFrameCountImpl() = 0;
    // Makes the picture for the position current; above 0 when a new one is.
    virtual int prepareFrameForPresenting(long long positionMs) = 0;
    virtual bool hasToDecodeInUpdateCallerThread() const { return true; }
    // After a rewind, before the first step of the new playback: what the subclass decoded or
    // holds for the old playback goes (no step is outstanding).
    virtual void restartDecoding() {}
    // Waits for the outstanding step; subclasses call it first in their destructors.
    void waitForPendingIteration();

    const CVarRegistry& registry;
    FFmpegDemuxer demuxer;
    double timestampOfDemultiplexedFrameInSeconds = 0.0;
    double videoDecoderPosition = 0.0;
    int64_t decodedFrameCount = 0;
    std::shared_ptr<Texture2D> currentLumaTexture;
    // One texture in slot 0: U and V interleaved; both set: U and V apart.
    std::array<std::shared_ptr<Texture2D>, 2> currentChromaTextures;

private:
    void queueNextIteration();
    int decodeDueFrames(int64_t limitMs);

    std::future<int> pendingIteration;
    ThreadPool& threadPool;
};

namespace detail {

// The luma weights of red and blue and the code range of an FFmpeg colour space.
void getColorConversionMatrixConstants(int colorSpace, float& kr, float& kb, int& blackLevel, int& whiteLevel,
                                       int& maxValue);

} // namespace detail

} // namespace vistrel::renderer::rhi::videotextures
