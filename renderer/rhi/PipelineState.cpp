#include "rhi/PipelineState.h"

#include "rhi/HashCombine.h"

namespace vistrel::renderer::rhi {

uint64_t PipelineState::getHash() const noexcept
{
    uint64_t hash = blend.getHash();
    hash = hashCombine(hash, depthStencil.getHash());
    return hashCombine(hash, rasterizer.getHash());
}

} // namespace vistrel::renderer::rhi
