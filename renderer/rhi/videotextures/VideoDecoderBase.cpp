/*
 * Plays a video along a clock, splitting each frame's work between one pool step and the render
 * thread. An update moves the clock, waits for the step queued by the update before it, brings
 * decoding up to the clock, lets the subclass choose the picture and queues the next step. The
 * step and the render thread share the demuxer and the decode counters without a lock, so the
 * render thread touches them only once the step has ended. Drawing uses just the current luma and
 * chroma textures and skips its work until both are there.
 */
#include "rhi/videotextures/VideoDecoderBase.h"

#include "cvars/CVarRegistry.h"
#include "foundation/threading/ThreadPool.h"
#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTarget.h"
#include "rhi/Texture2D.h"
#include "rhi/Texture2DArray.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace vistrel::renderer::rhi::videotextures {

namespace {

// The draw of the current picture: luma and chroma samplers, full screen, no depth test.
DrawCall colorConversionDrawCall(const std::shared_ptr<Texture2D>& luma,
                                 const std::array<std::shared_ptr<Texture2D>, 2>& chroma)
{
    // An empty second slot means that slot 0 holds U and V together. The shader define and the
    // sampler names must change together: the interleaved variant is given InTexUV, the other one
    // InTexU and InTexV.
    const bool interleaved = !chroma[1];
    DrawCall call;
    call.setShader("Vistrel/Textures/VideoColorConversionApprox.glsl",
                   interleaved ? shader::UberParams("INTERLEAVED_UV") : shader::UberParams());
    call.setupFullscreenDraw();
    const SamplerSpecification sampler;
    call.uniformSampler("InTexY", std::static_pointer_cast<TextureBase>(luma), sampler);
    if (interleaved) {
        call.uniformSampler("InTexUV", std::static_pointer_cast<TextureBase>(chroma[0]), sampler);
    } else {
        call.uniformSampler("InTexU", std::static_pointer_cast<TextureBase>(chroma[0]), sampler);
        call.uniformSampler("InTexV", std::static_pointer_cast<TextureBase>(chroma[1]), sampler);
    }
    call.pipelineState.depthStencil = DepthStencilState(DepthState(false, CompareOperator::LESS, true), StencilState());
    return call;
}

double forcedPosition(int milliseconds)
{
    return static_cast<double>(milliseconds) / 1000.0;
}

} // namespace

VideoDecoderBase::VideoDecoderBase(ThreadPool& pool, const CVarRegistry& registry,
                                   const std::shared_ptr<GPUResourceAllocator>&, const std::filesystem::path& file)
    : registry(registry)
    , demuxer(file)
    , threadPool(pool)
{
}

VideoDecoderBase::~VideoDecoderBase()
{
    // The queued step holds a bare `this`, so it must end before the demuxer is destroyed. At this
    // point the subclass part is already gone, which is why subclasses have to wait in their own
    // destructors: a step still running here could call their decode method.
    waitForPendingIteration();
}

void VideoDecoderBase::waitForPendingIteration()
{
    if (pendingIteration.valid()) {
        pendingIteration.wait();
    }
}

bool VideoDecoderBase::initializeInternalImpl(bool)
{
    return true;
}

glm::uvec2 VideoDecoderBase::getDimensions() const
{
    // A negative size would wrap to a huge unsigned number, so it is raised to 0 first.
    return {static_cast<unsigned>(std::max(0, demuxer.getWidth())),
            static_cast<unsigned>(std::max(0, demuxer.getHeight()))};
}

void VideoDecoderBase::queueNextIteration()
{
    // The step gets a copy of the position, because updateFrame may move the clock on while a late
    // step still runs. At position 2.0 the step demuxes up to 3.0 s and, when it also decodes,
    // takes packets due up to about 2.05 s. Callers make sure that no step is outstanding, as the
    // future is overwritten here.
    const double position = videoDecoderPosition;
    if (hasToDecodeInUpdateCallerThread()) {
        pendingIteration = threadPool.enqueueToTaskMap(ThreadPool::TaskPriority::Low, 0,
                                                       [this, position] { return demuxIteration(position + 1.0); });
    } else {
        pendingIteration = threadPool.enqueueToTaskMap(ThreadPool::TaskPriority::Low, 0, [this, position] {
            return demuxAndDecodeIteration(position + 1.0, position + 0.05);
        });
    }
}

int VideoDecoderBase::demuxIteration(double untilSeconds)
{
    // Returns at once when the demuxer is already far enough ahead. With the last packet at 2.96 s
    // and a target of 3.0 s the loop reads on until a packet stamped 3000 ms or later arrives;
    // that packet is counted and stays queued as well.
    if (!(untilSeconds > timestampOfDemultiplexedFrameInSeconds)) {
        return 0;
    }
    int count = 0;
    do {
        long long decodeTimeStamp = 0;
        if (!demuxer.demuxNextFrameAndReturnOptionalTimeStamp(&decodeTimeStamp, nullptr)) {
            // The file yields no further packet: stop rather than spin.
            break;
        }
        timestampOfDemultiplexedFrameInSeconds = static_cast<double>(decodeTimeStamp) / 1000.0;
        ++count;
    } while (timestampOfDemultiplexedFrameInSeconds < untilSeconds);
    return count;
}

int VideoDecoderBase::decodeDueFrames(int64_t limitMs)
{
    int sum = 0;
    while (demuxer.hasPreparedFrame(0)) {
        // A packet is decoded when its time has come, when it is out of order, or as long as no
        // frame has come out yet. The last case feeds a decoder that needs several packets before
        // its first picture, even if those lie past the limit. The loop relies on the subclass
        // popping what it decodes; otherwise it would not end.
        const bool due = demuxer.getNextFrameDecodeTimeStampMs(0) <= limitMs || demuxer.isNextFrameOutOfOrderPacket()
                         || decodedFrameCount == 0;
        if (!due) {
            break;
        }
        const int decoded = decodeNextFramesAndReturnDecodedFrameCountImpl();
        decodedFrameCount += decoded;
        sum += decoded;
    }
    return sum;
}

int VideoDecoderBase::demuxAndDecodeIteration(double demuxUntilSeconds, double decodeUntilSeconds)
{
    demuxIteration(demuxUntilSeconds);
    // The queue is asked instead of the demuxer's count, since packets read by an earlier step may
    // come due when this one reads nothing new.
    if (!demuxer.hasPreparedFrame(0)) {
        return 0;
    }
    return decodeDueFrames(static_cast<int64_t>(decodeUntilSeconds * 1000.0));
}

int VideoDecoderBase::decodeIteration(double positionSeconds)
{
    return decodeDueFrames(static_cast<int64_t>(positionSeconds * 1000.0));
}

bool VideoDecoderBase::initialize(bool verbose)
{
    if (!demuxer.initializeAndReturnIfSuccessful(verbose, 1000)) {
        return false;
    }
    // The clock is pinned before the first step is queued, so that step already reads towards the
    // forced time. Queuing comes last because the step may call into the subclass, which must be
    // set up by then. On failure nothing is queued.
    if (registry.r_forceVideoTimeInMilliseconds.value >= 0) {
        videoDecoderPosition = forcedPosition(registry.r_forceVideoTimeInMilliseconds.value);
    }
    if (!initializeInternalImpl(verbose)) {
        return false;
    }
    queueNextIteration();
    return true;
}

bool VideoDecoderBase::updateFrame(double frameTimeSeconds, double timeoutSeconds)
{
    if (registry.r_forceVideoTimeInMilliseconds.value >= 0) {
        videoDecoderPosition = forcedPosition(registry.r_forceVideoTimeInMilliseconds.value);
    } else {
        // After a stall of 2 s the clock moves by 0.1 s only, which stays well inside the one
        // second demuxed ahead.
        videoDecoderPosition += std::min(0.1, frameTimeSeconds);
    }
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(static_cast<int64_t>(std::max(0.0, timeoutSeconds)));
    // On a timeout the future stays in place and no second step is queued; the next update waits
    // for the same one. A zero or negative timeout only polls.
    if (pendingIteration.valid() && pendingIteration.wait_until(deadline) != std::future_status::ready) {
        return false;
    }
    // Rounded to the millisecond: a position a hair short of the one a frame is due at (0.7 s in
    // binary) would show the frame before it.
    const auto positionMs = static_cast<int64_t>(std::llround(videoDecoderPosition * 1000.0));
    if (hasToDecodeInUpdateCallerThread()) {
        // The finished step has only demuxed in this mode, so the due packets are decoded here, up
        // to the clock itself and without the 0.05 s lead.
        pendingIteration = {};
        decodeDueFrames(positionMs);
    } else if (pendingIteration.valid()) {
        // Moving the future out first leaves the member empty even if get() rethrows an exception
        // from the step.
        std::future<int> finished = std::move(pendingIteration);
        finished.get();
    }
    // Runs between two steps, so the subclass can use the demuxer and its decoded frames without a
    // lock. Queuing the next step before this call would break that.
    const int presented = prepareFrameForPresenting(positionMs);
    queueNextIteration();
    return presented > 0;
}

bool VideoDecoderBase::resetAndReturnWhetherSuccessful()
{
    waitForPendingIteration();
    if (!demuxer.resetAndReturnWhetherSuccessful(true)) {
        return false;
    }
    // All three go back to zero before the new step is queued. With an old timestamp of 60 s,
    // demuxIteration would take a target of 1 s as reached and read nothing; a zero frame count
    // lets the first picture be decoded at once again.
    timestampOfDemultiplexedFrameInSeconds = 0.0;
    videoDecoderPosition = 0.0;
    decodedFrameCount = 0;
    restartDecoding();
    queueNextIteration();
    return true;
}

void VideoDecoderBase::blitCurrentFrame(RenderExecutor& executor, const std::shared_ptr<TextureBase>& target)
{
    if (!currentLumaTexture || !currentChromaTextures[0] || !target) {
        return;
    }
    DrawCall call = colorConversionDrawCall(currentLumaTexture, currentChromaTextures);
    call.pipelineState.blend = BlendState();
    call.pipelineState.rasterizer.cullFaceMode = CullFaceMode::NONE;
    AttachmentLoadStoreFlags flags;
    // The full-screen draw covers the old contents, so there is no need to load them.
    flags.loadOp = AttachmentLoadOp::DONT_CARE;
    flags.stencilLoadOp = AttachmentLoadOp::DONT_CARE;
    const RenderTarget whole(target);
    call.setRenderTargets(RenderTargetWithFlags{RenderTarget(whole, 0u, RenderTargetLayerRange{0, 0}), flags});
    executor.executeDrawCall(call);
    executor.generateMipMaps(target, MipMapLevels(0), std::nullopt);
}

void VideoDecoderBase::blitCurrentFrame(RenderExecutor& executor, const std::shared_ptr<Texture2DArray>& target,
                                        int layer)
{
    if (!currentLumaTexture || !currentChromaTextures[0] || !target || layer < 0) {
        return;
    }
    DrawCall call = colorConversionDrawCall(currentLumaTexture, currentChromaTextures);
    const RenderTarget whole(std::static_pointer_cast<TextureBase>(target));
    const auto layers = RenderTargetLayerRange{static_cast<uint32_t>(layer), static_cast<uint32_t>(layer)};
    call.setRenderTargets(RenderTarget(whole, 0u, layers));
    executor.executeDrawCall(call);
    glm::uvec2 size = target->getResolution(0);
    const uint32_t levels = target->getMipLevelCount();
    // Each level is filled from the one just written, so the order must ascend. Halving can bring
    // the shorter side to 0, which the condition allows for: 4x1 gives 2x0 and then 1x0, where the
    // loop ends after two blits, enough for its three levels.
    for (uint32_t level = 0; level + 1 < levels && (size.x > 1 || size.y > 1); ++level) {
        executor.blit(RenderTarget(whole, level, layers), RenderTarget(whole, level + 1, layers), false);
        size /= 2u;
    }
}

namespace detail {

// Only red and blue are returned, because the three luma weights add up to 1: for BT.709 green is
// 1 - 0.2126 - 0.0722 = 0.7152. The 8-bit limits set first hold unless a case replaces them.
void getColorConversionMatrixConstants(int colorSpace, float& kr, float& kb, int& blackLevel, int& whiteLevel,
                                       int& maxValue)
{
    blackLevel = 16;
    whiteLevel = 235;
    maxValue = 255;
    switch (colorSpace) {
    case 4: // FCC
        kr = 0.3f;
        kb = 0.11f;
        break;
    case 5: // BT.470 BG
    case 6: // SMPTE 170M
        kr = 0.299f;
        kb = 0.114f;
        break;
    case 7: // SMPTE 240M
        kr = 0.212f;
        kb = 0.087f;
        break;
    case 9: // BT.2020, non-constant and constant luminance
    case 10:
        kr = 0.2627f;
        kb = 0.0593f;
        // The same limits in 16-bit codes: 16 * 256 = 4096 and 235 * 256 = 60160.
        blackLevel = 4096;
        whiteLevel = 60160;
        maxValue = 65535;
        break;
    default: // BT.709 and every other space
        kr = 0.2126f;
        kb = 0.0722f;
        break;
    }
}

} // namespace detail

} // namespace vistrel::renderer::rhi::videotextures
