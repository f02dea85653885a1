/*
 * Keeps itself registered as a frame accumulation dependency of the rendering mode for as long as
 * it lives. Its filter methods leave their images untouched, and it never asks for an
 * interruption.
 */
#include "rl/denoiser/NvDenoiser.h"

#include "rl/frame/RenderingMode.h"

namespace vistrel::renderer::rl::denoiser {

NvDenoiser::NvDenoiser(rhi::RenderExecutor& executor, const std::shared_ptr<rhi::RenderTargetManager>& targets,
                       const CVarRegistry& /*registry*/, const RenderingMode& renderingMode)
    : RendererSubclass(executor, targets)
    , m_renderingMode(renderingMode)
{
    // Hands out a raw pointer to this object, so the destructor has to take the same pointer back.
    m_renderingMode.registerFrameAccumulationDependency(this);
}

NvDenoiser::~NvDenoiser()
{
    // Runs before members and base are torn down, so the rendering mode is not left with a
    // dangling pointer.
    m_renderingMode.unregisterFrameAccumulationDependency(this);
}

InterruptionRequest NvDenoiser::processInterruptions(InterruptionRequest /*request*/)
{
    return InterruptionRequest::NONE;
}

void NvDenoiser::filterGi(const world::Camera& /*lastCamera*/, const GBuffer& /*gBuffer*/,
                          gi::RenderGiResult& /*result*/) const noexcept
{
}

void NvDenoiser::filterShadows(const world::Camera& /*camera*/, const GBuffer& /*gBuffer*/,
                               const rhi::RenderTarget& /*shadows*/, const rhi::RenderTarget& /*output*/) const noexcept
{
}

} // namespace vistrel::renderer::rl::denoiser
