#pragma once

// The fixed state the full-screen lighting and sky passes share: no depth or stencil test, no
// culling, the given blending; and the sampler that reads G-buffer words texel by texel.

#include "rhi/DrawCall.h"

namespace vistrel::renderer::rl::lighting {

inline rhi::SamplerSpecification nearestClampSampler()
{
    return rhi::SamplerSpecification(rhi::TextureFilter::NEAREST, rhi::TextureFilter::NEAREST,
                                     rhi::TextureWrapMode::CLAMP_TO_EDGE, rhi::TextureWrapMode::CLAMP_TO_EDGE,
                                     rhi::TextureWrapMode::CLAMP_TO_EDGE);
}

inline void setScreenPassState(rhi::DrawCall& call, const rhi::BlendState& blend)
{
    call.pipelineState.blend = blend;
    call.pipelineState.depthStencil =
        rhi::DepthStencilState(rhi::DepthState(false, rhi::CompareOperator::ALWAYS, false), rhi::StencilState());
    call.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::NONE;
}

// Draws over a colour target and, when it is a texture, a depth target, both kept as they are.
inline void setColourAndDepthTargets(rhi::DrawCall& call, const rhi::RenderTarget& colourTarget,
                                     const rhi::RenderTarget& depthTarget)
{
    const rhi::AttachmentLoadStoreFlags keep{};
    if (depthTarget.isTexture()) {
        call.setRenderTargets(rhi::RenderTargetWithFlags{colourTarget, keep},
                              rhi::RenderTargetWithFlags{depthTarget, keep});
    } else {
        call.setRenderTargets(rhi::RenderTargetWithFlags{colourTarget, keep});
    }
}

} // namespace vistrel::renderer::rl::lighting
