#pragma once

// Vertex attribute formats; each maps to the Vulkan format of the same layout. Numbered from
// 1: 8-bit unorm, snorm, uint and sint kinds of 1 to 4 components, then 16-bit unorm, snorm,
// uint, sint and float kinds, then 32-bit uint, sint and float kinds.

#include <cstdint>

namespace vistrel::renderer::rhi {

enum class VertexFormat : uint32_t {
    UNDEFINED = 0,
    R8_UNORM,
    R8_SNORM,
    R8_UINT,
    R8_SINT,
    RG8_UNORM,
    RG8_SNORM,
    RG8_UINT,
    RG8_SINT,
    RGB8_UNORM,
    RGB8_SNORM,
    RGB8_UINT,
    RGB8_SINT,
    RGBA8_UNORM,
    RGBA8_SNORM,
    RGBA8_UINT,
    RGBA8_SINT,
    R16_UNORM,
    R16_SNORM,
    R16_UINT,
    R16_SINT,
    R16_SFLOAT,
    RG16_UNORM,
    RG16_SNORM,
    RG16_UINT,
    RG16_SINT,
    RG16_SFLOAT,
    RGB16_UNORM,
    RGB16_SNORM,
    RGB16_UINT,
    RGB16_SINT,
    RGB16_SFLOAT,
    RGBA16_UNORM,
    RGBA16_SNORM,
    RGBA16_UINT,
    RGBA16_SINT,
    RGBA16_SFLOAT,
    R32_UINT,
    R32_SINT,
    R32_SFLOAT,
    RG32_UINT,
    RG32_SINT,
    RG32_SFLOAT,
    RGB32_UINT,
    RGB32_SINT,
    RGB32_SFLOAT,
    RGBA32_UINT,
    RGBA32_SINT,
    RGBA32_SFLOAT,
};

static_assert(static_cast<uint32_t>(VertexFormat::R32_SFLOAT) == 39);
static_assert(static_cast<uint32_t>(VertexFormat::RGB32_SFLOAT) == 45);
static_assert(static_cast<uint32_t>(VertexFormat::RGBA32_SFLOAT) == 48);

} // namespace vistrel::renderer::rhi
