#pragma once

// The interface through which the render window drives a whole renderer once per frame, in this
// order: when a world switch is pending preSwitchBuffer, the switch and postSwitchBuffer; then
// prepareFrame, the rendering mode's processInterruptions, startPipeline, renderOnScreen,
// drawLoadingScreen, drawConsole and postFrameUpdate; onShutdown once before destruction.
//
// Holds what every renderer shares: the window size, the NDC converter, the error state, the
// registry, the rendering mode, the executor, the allocator and the one render-target manager
// that every pass shares (getFboManager). Destroying it ends its signal connections.
// Render thread only.

#include "rl/frame/CaptureFrameSink.h"
#include "rl/frame/RenderingMode.h"

#include "control/camera/CameraControl.h"
#include "cvars/CVarRegistry.h"
#include "foundation/math/NdcConverter.h"
#include "foundation/signals/SignalContainer.h"
#include "rhi/GPUResourceAllocator.h"
#include "rhi/RenderTarget.h"
#include "rhi/RenderTargetArray.h"
#include "rhi/RendererErrorState.h"

#include <glm/vec2.hpp>

#include <cstddef>
#include <memory>

class FilesystemBase;
class IWatchdog;

namespace vistrel::renderer::rhi {
class RenderExecutor;
class RenderTargetManager;
class Texture2D;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::rl {

class RenderInstanceBase;

class RendererBase : protected SignalContainer {
public:
    enum class EyeSelection : uint32_t { LEFT = 0, RIGHT = 1 };
    using EyeResults = rhi::RenderTargetArray<EyeSelection, 2>;

    // The start record of the render window as far as renderers read it.
    struct RenderWindowParams {
        glm::uvec2 windowSize{0, 0};
    };

    RendererBase(const CVarRegistry& registry, rhi::RendererErrorState& errorState, FilesystemBase& filesystem,
                 RenderingMode& renderingMode, std::shared_ptr<rhi::GPUResourceAllocator> allocator,
                 rhi::RenderExecutor& executor, NdcConverter ndcConverter);
    ~RendererBase() override;

    virtual void prepareFrame(const ::vistrel::control::CameraControl& camera, bool windowFocused,
                              glm::uvec2 scaledWindowSize) = 0;
    virtual EyeResults startPipeline(const ::vistrel::control::CameraControl& camera, IWatchdog* watchdog) = 0;
    virtual void drawConsole() = 0;
    virtual rhi::GpuMode getUsedGpu() const = 0;
    virtual void onShutdown() = 0;
    virtual void preSwitchBuffer(IWatchdog* watchdog) = 0;
    virtual void postSwitchBuffer(IWatchdog* watchdog) = 0;
    virtual void renderOnScreen(EyeResults& results) = 0;
    virtual void postFrameUpdate() = 0;
    virtual glm::uvec2 getWindowSize() const = 0;
    virtual void setWindowSize(const glm::uvec2& size) = 0;
    virtual void drawLoadingScreen() const = 0;
    virtual std::shared_ptr<rhi::RenderTargetManager> getFboManager() const;
    virtual void initializeSpec(RenderWindowParams params) = 0;
    virtual RenderInstanceBase& getRenderInstance(size_t index) const = 0;
    virtual size_t getRenderInstanceCount() const = 0;

    void initialize(RenderWindowParams params);
    // A resting frame (the render window's choice: the view converged and its last image is on
    // the screen, nothing it shows changes) takes no image of the window, draws no final image
    // and presents nothing; the frame's other work (jobs, thumbnails, shadow requests) goes on.
    void setResting(bool resting) noexcept { m_resting = resting; }
    bool isResting() const noexcept { return m_resting; }
    // Whether an overlay changes the window's picture from frame to frame (a shown console).
    virtual bool hasChangingOverlays() const { return false; }
    // Whether the last startPipeline left the views undrawn under the loading screen.
    virtual bool wereViewsCovered() const { return false; }
    rhi::RenderExecutor& getRenderExecutor() const noexcept { return m_executor; }
    // The consumer of finished frames while a capture runs; none by default.
    void setCaptureFrameSink(ICaptureFrameSink* sink) noexcept { m_captureSink = sink; }
    const std::shared_ptr<rhi::GPUResourceAllocator>& getResourceAllocator() const noexcept { return m_allocator; }

protected:
    glm::uvec2 m_windowSize{0, 0};
    NdcConverter m_ndcConverter;
    rhi::RendererErrorState& m_errorState;
    FilesystemBase& m_filesystem;
    const CVarRegistry& m_registry;
    RenderingMode& m_renderingMode;
    rhi::RenderExecutor& m_executor;
    std::shared_ptr<rhi::RenderTargetManager> m_targetManager;
    std::shared_ptr<rhi::GPUResourceAllocator> m_allocator;
    RenderWindowParams m_params;
    ICaptureFrameSink* m_captureSink = nullptr;
    bool m_resting = false;
};

} // namespace vistrel::renderer::rl
