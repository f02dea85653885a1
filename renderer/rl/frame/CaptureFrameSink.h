#pragma once

// Where the frame pipeline hands its finished frames while a capture runs: once per frame the
// renderer asks whether this frame is the one a capture waits for and, when it is, passes every
// view's textures of the frame. The capture controller implements it; the renderer does not own
// it. Render thread only.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace vistrel::renderer::rhi {
class RenderExecutor;
class Texture2D;
class TextureBase;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::capture {

// The textures of one view's finished frame; any of them may be empty.
struct CaptureTextures {
    // The finished, tone-mapped frame.
    std::shared_ptr<rhi::TextureBase> color;
    // The frame before tone mapping.
    std::shared_ptr<rhi::TextureBase> hdrColor;
    // The layered accumulator's layers, present only while it runs.
    std::shared_ptr<rhi::TextureBase> depthLayer;
    std::shared_ptr<rhi::TextureBase> alphaMaskLayer;
    std::shared_ptr<rhi::TextureBase> materialIdLayer;
    std::shared_ptr<rhi::TextureBase> objectIdLayer;
};

} // namespace vistrel::renderer::capture

namespace vistrel::renderer::world {
class Camera;
}

namespace vistrel::renderer::rl {

class ICaptureFrameSink {
public:
    virtual ~ICaptureFrameSink() = default;
    // Whether this frame is the one a running capture waits for; `skipFrame` when the pipeline
    // knows the frame is unusable.
    virtual bool isCaptureFrameComplete(bool skipFrame) const = 0;
    virtual void onCaptureFrameFinished(const capture::CaptureTextures& textures, size_t renderInstanceIndex,
                                        rhi::RenderExecutor& executor) = 0;

    // What the frame reads of the capture each frame (no capture: all false).
    virtual bool isCaptureActive() const { return false; }
    virtual bool isHQCapture() const { return false; }
    virtual bool isPendingRequestHQCapture() const { return false; }
    // A panorama turns the camera in place: its frames see all around, not through one frustum.
    virtual bool isPanoramaActive() const { return false; }
    // Every frame keeps the exposure of the last: a panorama's slices keep the one metered on the
    // converged view it started from.
    virtual bool keepsExposure() const { return false; }
    // A capture is being prepared (it waits for the scene before its first frame).
    virtual bool isPreparingCapture() const { return false; }

    // What the screen overlays show of it: the running process's kind (the capture::Process
    // value: 0 none, 1 preparing, 2 screenshot, 3 batch, 4 panorama, 5 video), its progress in
    // [0, 1], whether the renderer draws its progress bar, and a panorama's picture so far.
    virtual uint32_t getActiveProcessKind() const { return 0; }
    virtual float getProgress() const { return 0.0f; }
    virtual bool showRendererProgressBar() const { return false; }
    virtual std::shared_ptr<rhi::Texture2D> getPanoramaWipTexture() const { return {}; }

    // What the acceleration-structure updaters read while a video at a fixed frame rate runs:
    // the video frames finished so far and the camera the next structure is to be built for
    // (false, `camera` untouched, while no such video runs).
    virtual bool isCapturingFixedFPSVideo() const { return false; }
    virtual uint32_t getNumFinishedVideoFrames() const { return 0; }
    virtual bool getCameraForNextBvhUpdate(world::Camera& /*camera*/) const { return false; }
};

} // namespace vistrel::renderer::rl
