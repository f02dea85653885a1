/*
 * Focus changes leave a time stamp, and visibility is worked out from that stamp and the clock on
 * each query, so nothing has to be reset when the second is over. The rendering mode's
 * interruption query and the draw share this test. The draw itself keeps no state and blends one
 * screen pass over the target.
 */
#include "rl/post/DofIndicator.h"

#include "rl/frame/RenderingMode.h"
#include "rl/lighting/ScreenPassState.h"

#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"

#include "control/camera/Camera.h"

#include <chrono>

namespace vistrel::renderer::rl::post {

static_assert(sizeof(DofIndicator::Params) == 8);

DofIndicator::DofIndicator(rhi::RenderExecutor& executor, const RenderingMode& mode, Clock clock)
    : m_renderingMode(mode)
    , m_clock(std::move(clock))
    , m_executor(executor)
{
    // The members are set by now, so a query arriving right after registration can already read
    // the clock.
    m_renderingMode.registerFrameAccumulationDependency(this);
}

DofIndicator::~DofIndicator()
{
    // The mode was given this object's address, so it has to drop it before the members go away.
    m_renderingMode.unregisterFrameAccumulationDependency(this);
}

DofIndicator::Clock DofIndicator::SteadyClock()
{
    return [] { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); };
}

void DofIndicator::notifyFocusChanged()
{
    m_lastFocusChange = m_clock();
}

bool DofIndicator::isVisibleAt(double now) const
{
    // A stamp of -1 means no focus change so far. With a stamp of 12.0 the marking shows at 12.99
    // and is gone at 13.0.
    return m_amount > 0.0f && m_lastFocusChange != -1.0 && now - m_lastFocusChange < 1.0;
}

bool DofIndicator::isVisible() const
{
    return isVisibleAt(m_clock());
}

InterruptionRequest DofIndicator::processInterruptions(InterruptionRequest)
{
    return isVisible() ? InterruptionRequest::MOVEMENT : InterruptionRequest::NONE;
}

void DofIndicator::render(const rhi::RenderTarget& target, const world::Camera& camera,
                          const std::shared_ptr<rhi::UniformBuffer>& cameraData, const rhi::RenderTarget& depth) const
{
    if (!isVisibleAt(m_clock()) || camera.getFocalPoint() == 0.0f) {
        return;
    }
    const Params params{camera.getFocalPoint(), float(m_clock() - m_lastFocusChange)};
    rhi::DrawCall call;
    call.setShader("Vistrel/Post/DofIndicator.glsl", rhi::shader::UberParams());
    call.setRenderTargets(rhi::RenderTargetWithFlags{target, rhi::AttachmentLoadStoreFlags{}});
    // Ordinary alpha blending: a shader alpha of 0.25 keeps 75 percent of the image below.
    lighting::setScreenPassState(
        call, rhi::BlendState(rhi::ColorBlendAttachment(rhi::BlendOperation::ADD, rhi::BlendFactor::SRC_ALPHA,
                                                        rhi::BlendFactor::ONE_MINUS_SRC_ALPHA, rhi::ColorChannel::ALL),
                              glm::vec4(0.0f)));
    call.attachResource("DofIndicatorParams", rhi::DataBlock<64>::fromValue(params));
    call.uniformSampler("DepthTex", depth, lighting::nearestClampSampler());
    call.uniformBuffer("CameraDataUbo", cameraData);
    m_executor.executeDrawCall(call);
}

} // namespace vistrel::renderer::rl::post
