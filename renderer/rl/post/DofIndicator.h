#pragma once

// Feedback while the depth-of-field focus is adjusted: for one second after the focal distance
// last changed (with depth of field on) a translucent marking of the focal plane is drawn over the
// view's final image ("Vistrel/Post/DofIndicator.glsl", from the depth), and the refinement of
// the still image is held back meanwhile, so that the image does not converge with the marking
// in it. Registered with the rendering mode for its whole life. Render thread.

#include "rl/frame/FrameAccumulationDependency.h"

#include "foundation/signals/SignalContainer.h"

#include <functional>
#include <memory>
#include <utility>

namespace vistrel::renderer::rhi {
class RenderExecutor;
class RenderTarget;
class UniformBuffer;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::world {
class Camera;
}

namespace vistrel::renderer::rl {
class RenderingMode;
}

namespace vistrel::renderer::rl::post {

class DofIndicator : public SignalContainer, private FrameAccumulationDependency {
public:
    // "DofIndicatorParams", 8 bytes.
    struct Params {
        float focalDistance = 0.0f;
        float secondsSinceChange = 0.0f;
    };
    // Seconds on a monotonic clock.
    using Clock = std::function<double()>;

    DofIndicator(rhi::RenderExecutor& executor, const RenderingMode& mode, Clock clock);
    ~DofIndicator() override;
    DofIndicator(const DofIndicator&) = delete;
    DofIndicator& operator=(const DofIndicator&) = delete;

    // The steady clock's seconds.
    static Clock SteadyClock();
    // Another source of time (a frame timer's); the last focus change keeps its stamp.
    void setClock(Clock clock) { m_clock = std::move(clock); }

    void notifyFocusChanged();
    void notifyAmountChanged(float amount) noexcept { m_amount = amount; }
    // Depth of field is on, the focus changed, and less than a second has passed since.
    bool isVisible() const;

    // Draws the marking over the target unless hidden or the camera's focal distance is 0.
    void render(const rhi::RenderTarget& target, const world::Camera& camera,
                const std::shared_ptr<rhi::UniformBuffer>& cameraData, const rhi::RenderTarget& depth) const;

private:
    InterruptionRequest processInterruptions(InterruptionRequest request) override;
    bool isVisibleAt(double now) const;

    const RenderingMode& m_renderingMode;
    Clock m_clock;
    rhi::RenderExecutor& m_executor;
    double m_lastFocusChange = -1.0;
    float m_amount = 0.0f;
};

} // namespace vistrel::renderer::rl::post
