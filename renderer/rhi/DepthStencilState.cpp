/*
 * Folds every field of the depth and stencil states into a 64-bit hash, from the inner structs up
 * to the one that holds them, and builds the depth state for scene geometry.
 */
#include "rhi/DepthStencilState.h"

#include "rhi/HashCombine.h"

namespace vistrel::renderer::rhi {

uint64_t DepthState::getHash() const noexcept
{
    uint64_t hash = static_cast<uint64_t>(depthTestEnable);
    hash = hashCombine(hash, static_cast<uint64_t>(depthCompareOp));
    return hashCombine(hash, static_cast<uint64_t>(depthWriteEnable));
}

DepthState GetGeometryWriteDepthState(bool writeDepth) noexcept
{
    // GREATER_OR_EQUAL instead of the struct's default LESS, because nearer surfaces hold larger
    // values in a reversed depth buffer. A fragment at exactly the stored depth passes too.
    return DepthState(true, CompareOperator::GREATER_OR_EQUAL, writeDepth);
}

uint64_t StencilOperationState::getHash() const noexcept
{
    uint64_t hash = static_cast<uint64_t>(failOp);
    hash = hashCombine(hash, static_cast<uint64_t>(passOp));
    hash = hashCombine(hash, static_cast<uint64_t>(depthFailOp));
    hash = hashCombine(hash, static_cast<uint64_t>(compareOp));
    hash = hashCombine(hash, compareMask);
    hash = hashCombine(hash, writeMask);
    return hashCombine(hash, reference);
}

uint64_t StencilState::getHash() const noexcept
{
    // Both faces enter the hash even with the test off, matching operator==, which compares them
    // regardless.
    uint64_t hash = static_cast<uint64_t>(stencilTestEnable);
    hash = hashCombine(hash, front.getHash());
    return hashCombine(hash, back.getHash());
}

uint64_t DepthStencilState::getHash() const noexcept
{
    return hashCombine(depth.getHash(), stencil.getHash());
}

} // namespace vistrel::renderer::rhi
