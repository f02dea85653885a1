#pragma once

// Small helpers every culling source shares: storage access directions, the sampler of the
// visibility textures and the array slot of a draw type.

#include "rhi/ResourceBindings.h"
#include "rhi/SamplerSpecification.h"

#include <cstddef>

namespace vistrel::renderer::rl::culling {

inline rhi::BufferAccessDirectionFlags readOnly()
{
    return rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::READ);
}

inline rhi::BufferAccessDirectionFlags writeOnly()
{
    return rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::WRITE);
}

inline rhi::BufferAccessDirectionFlags readWrite()
{
    return readOnly() | rhi::BufferAccessDirectionFlagBits::WRITE;
}

// Visibility textures are read texel by texel.
inline rhi::SamplerSpecification nearestSampler()
{
    return rhi::SamplerSpecification(rhi::TextureFilter::NEAREST, rhi::TextureFilter::NEAREST,
                                     rhi::TextureWrapMode::CLAMP_TO_EDGE, rhi::TextureWrapMode::CLAMP_TO_EDGE,
                                     rhi::TextureWrapMode::CLAMP_TO_EDGE);
}

// The array slot of a draw type (or shadow draw type), when it is below `count`.
template <typename Type>
bool hasSlot(Type type, std::size_t count) noexcept
{
    return int(type) >= 0 && std::size_t(int(type)) < count;
}

template <typename Type>
std::size_t slotOf(Type type) noexcept
{
    return std::size_t(int(type));
}

} // namespace vistrel::renderer::rl::culling
