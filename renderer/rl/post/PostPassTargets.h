#pragma once

// The colour attachment of a post pass: stored, loaded as asked (don't-care for a pass that
// writes every pixel, clear for a pass that may not).

#include "rhi/DrawCall.h"

namespace vistrel::renderer::rl::post {

inline rhi::RenderTargetWithFlags attachWithLoad(const rhi::RenderTarget& target,
                                                 rhi::AttachmentLoadOp load = rhi::AttachmentLoadOp::DONT_CARE)
{
    rhi::AttachmentLoadStoreFlags flags;
    flags.loadOp = load;
    return rhi::RenderTargetWithFlags{target, flags};
}

} // namespace vistrel::renderer::rl::post
