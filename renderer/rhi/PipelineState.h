#pragma once

// The fixed-function state of one draw or dispatch as one plain value. The graphics pipeline
// cache keys pipelines by a hash that includes getHash() and compares nothing else, so equal
// states hash equal and unequal states must practically never collide.

#include "rhi/BlendState.h"
#include "rhi/DepthStencilState.h"
#include "rhi/RasterizerState.h"

#include <cstdint>

namespace vistrel::renderer::rhi {

struct PipelineState {
    BlendState blend;
    DepthStencilState depthStencil;
    RasterizerState rasterizer;

    PipelineState() noexcept = default;
    PipelineState(const BlendState& blendState, const DepthStencilState& depthStencilState,
                  const RasterizerState& rasterizerState) noexcept
        : blend(blendState)
        , depthStencil(depthStencilState)
        , rasterizer(rasterizerState)
    {
    }

    uint64_t getHash() const noexcept;
};

} // namespace vistrel::renderer::rhi
