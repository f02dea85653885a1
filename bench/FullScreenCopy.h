#pragma once

// The least a pass over every pixel of a view costs, the floor of the full-screen passes' benchmarks:
// a texel copy of `source` into `target` (of the same size), one full-screen triangle without
// blending, depth or culling.

#include "rhi/DrawCall.h"
#include "rhi/RenderTarget.h"

namespace vistrel::bench {

inline renderer::rhi::DrawCall fullScreenCopy(const renderer::rhi::RenderTarget& target,
                                              const renderer::rhi::RenderTarget& source)
{
    using namespace vistrel::renderer;
    rhi::DrawCall copy;
    copy.setShader("Vistrel/Frame/Copy.glsl", {});
    copy.setRenderTargets(target);
    copy.pipelineState.blend = rhi::BlendState();
    copy.pipelineState.depthStencil =
        rhi::DepthStencilState(rhi::DepthState(false, rhi::CompareOperator::LESS, false), rhi::StencilState());
    copy.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::NONE;
    copy.uniformSampler("Source", source, source.getTextureSamplingParameters());
    return copy;
}

} // namespace vistrel::bench
