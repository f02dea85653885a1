#pragma once

// The hooks of an external denoiser of the indirect light and the traced shadows. No such
// denoiser exists on this platform: every hook does nothing and answers empty results, so the GI
// passes keep their own filters (the denoiser configuration stays 0) and `filterGi` hands the
// result on unchanged. It is registered with the rendering mode for its lifetime and never asks
// for an accumulation restart. The frame calls `prepare` before the GI passes and `filterGi`
// after them, `disableDenoiser` in their place while they do not run. Render thread only.

#include "rl/base/RendererSubclass.h"
#include "rl/frame/FrameAccumulationDependency.h"
#include "rl/gi/GIBase.h"

#include "rhi/RenderTarget.h"

#include <memory>

namespace vistrel::renderer {
class CVarRegistry;
}
namespace vistrel::renderer::world {
class Camera;
}
namespace vistrel::renderer::rl {
class GBuffer;
class RenderingMode;
} // namespace vistrel::renderer::rl

namespace vistrel::renderer::rl::denoiser {

class NvDenoiser : public RendererSubclass, private FrameAccumulationDependency {
public:
    // The registry is not kept.
    NvDenoiser(rhi::RenderExecutor& executor, const std::shared_ptr<rhi::RenderTargetManager>& targets,
               const CVarRegistry& registry, const RenderingMode& renderingMode);
    ~NvDenoiser() override;
    NvDenoiser(const NvDenoiser&) = delete;
    NvDenoiser& operator=(const NvDenoiser&) = delete;

    bool isAvailable() const noexcept { return false; }
    // Never asks for an accumulation restart.
    InterruptionRequest processInterruptions(InterruptionRequest request) override;
    void prepare() noexcept {}
    // Denoises the frame's GI result in place, seen from the depth-normal cache's last camera
    // (unchanged without a denoiser).
    void filterGi(const world::Camera& lastCamera, const GBuffer& gBuffer, gi::RenderGiResult& result) const noexcept;
    // The traced sun's shadows (unchanged without a denoiser).
    void filterShadows(const world::Camera& camera, const GBuffer& gBuffer, const rhi::RenderTarget& shadows,
                       const rhi::RenderTarget& output) const noexcept;
    void disableDenoiser() noexcept {}
    // The denoiser's half-resolution depth and normals: invalid without one.
    rhi::RenderTarget getHalfResNormalTexture() const { return {}; }
    rhi::RenderTarget getHalfResDepthTexture() const { return {}; }
    void releaseHalfResDepthAndNormalTargets() noexcept {}

private:
    const RenderingMode& m_renderingMode;
};

} // namespace vistrel::renderer::rl::denoiser
