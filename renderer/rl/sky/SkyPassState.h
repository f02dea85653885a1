#pragma once

// What the sky passes share: targets they fill completely (previous contents not loaded) and
// clamped samplers.

#include "rhi/DrawCall.h"

namespace vistrel::renderer::rl::sky {

inline rhi::AttachmentLoadStoreFlags discardPreviousContents()
{
    rhi::AttachmentLoadStoreFlags flags;
    flags.loadOp = rhi::AttachmentLoadOp::DONT_CARE;
    return flags;
}

inline rhi::SamplerSpecification clampSampler(rhi::TextureFilter filter)
{
    return rhi::SamplerSpecification(filter, filter, rhi::TextureWrapMode::CLAMP_TO_EDGE,
                                     rhi::TextureWrapMode::CLAMP_TO_EDGE, rhi::TextureWrapMode::CLAMP_TO_EDGE);
}

} // namespace vistrel::renderer::rl::sky
