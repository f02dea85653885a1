#pragma once

// The pipeline state of flat overlays drawn over a finished image: no depth or stencil test, no
// culling, and either no blending or blending by the source's alpha.

#include "rhi/PipelineState.h"

namespace vistrel::renderer::rl {

inline rhi::PipelineState overlayPipelineState(bool blending)
{
    rhi::PipelineState state;
    state.blend =
        blending
            ? rhi::BlendState(rhi::ColorBlendAttachment(rhi::BlendOperation::ADD, rhi::BlendFactor::SRC_ALPHA,
                                                        rhi::BlendFactor::ONE_MINUS_SRC_ALPHA, rhi::ColorChannel::ALL),
                              glm::vec4(0.0f))
            : rhi::BlendState();
    state.depthStencil =
        rhi::DepthStencilState(rhi::DepthState(false, rhi::CompareOperator::LESS, false), rhi::StencilState());
    state.rasterizer.cullFaceMode = rhi::CullFaceMode::NONE;
    return state;
}

} // namespace vistrel::renderer::rl
