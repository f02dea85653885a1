#pragma once

// The graphics-interface-neutral description of textures: pixel format, kind, sampling
// enumerations, usage bits, sample count and mip level count, with their display names and the
// format classes. Table lookups never throw: a value outside a table gives an empty name.
// The numbering is fixed; other parts classify formats by these values.

#include "foundation/Flags.h"

#include <cstdint>
#include <iosfwd>
#include <string>

namespace vistrel::renderer::rhi {

enum class TextureFormat : uint32_t {
    UNDEFINED = 0,
    R_8 = 1,
    R_8UI = 2,
    R_16 = 3,
    R_16UI = 4,
    R_16F = 5,
    R_32F = 6,
    R_32UI = 7,
    R_COMPRESSED = 8,
    RG_8 = 9,
    RG_8UI = 10,
    RG_16_SNORM = 11,
    RG_16F = 12,
    RG_16UI = 13,
    RG_32F = 14,
    RG_32UI = 15,
    RG_COMPRESSED = 16,
    BGR_8 = 17,
    RGB_8 = 18,
    RGB_16 = 19,
    RGB_16F = 20,
    RGB_32F = 21,
    RGB_32UI = 22,
    RGB_COMPRESSED = 23,
    BGR_COMPRESSED = 24,
    R_11F_G_11F_B_10F = 25,
    RGBA_8 = 26,
    BGRA_8 = 27,
    RGBA_8_SNORM = 28,
    RESERVED_29 = 29,
    RGBA_16 = 30,
    RGBA_16F = 31,
    RGBA_16UI = 32,
    RGBA_32F = 33,
    RGBA_32UI = 34,
    RGB10_A2 = 35,
    RGBA_COMPRESSED = 36,
    CoCgxY_COMPRESSED = 37,
    RGBA_BPTC_UNORM = 38,
    DEPTH_16 = 39,
    DEPTH_24 = 40,
    RESERVED_41 = 41,
    DEPTH_32F = 42,
    DEPTH_24_STENCIL_8 = 43,
    DEPTH_32_STENCIL_8 = 44,
    STENCIL_8 = 45,
};

enum class TextureType : uint32_t {
    Texture2D = 0,
    Texture2DMultisample = 1,
    Texture2DArray = 2,
    Texture2DArrayMultisample = 3,
    Texture3D = 4,
    Cubemap = 5,
    CubemapArray = 6,
};

// Values 2 to 5 are the mipmapped filters.
enum class TextureFilter : uint32_t {
    LINEAR = 0,
    NEAREST = 1,
    NEAREST_MIPMAP_NEAREST = 2,
    LINEAR_MIPMAP_NEAREST = 3,
    NEAREST_MIPMAP_LINEAR = 4,
    LINEAR_MIPMAP_LINEAR = 5,
    DEPTHSTENCIL = 6,
    UNDEFINED = 7,
    MAX_ENUM = 8,
};

enum class TextureWrapMode : uint32_t {
    CLAMP = 0,
    CLAMP_TO_BORDER = 1,
    CLAMP_TO_EDGE = 2,
    REPEAT = 3,
    MIRRORED_REPEAT = 4,
    UNDEFINED = 5,
    MAX_ENUM = 6,
};

// REFERENCE turns depth comparison on.
enum class TextureCompareMode : uint32_t { REFERENCE = 0, NONE = 1, MAX_ENUM = 2 };

enum class TextureCompareFunction : uint32_t {
    LEQUAL = 0,
    GEQUAL = 1,
    LESS = 2,
    GREATER = 3,
    EQUAL = 4,
    NOT_EQUAL = 5,
    ALWAYS = 6,
    NEVER = 7,
    MAX_ENUM = 8,
};

enum class TextureUsageFlagBits : int {
    STORAGE = 0x2,
    SAMPLED = 0x4,
    // Colour, or depth-stencil for the depth and stencil formats.
    ATTACHMENT = 0x8,
    TRANSFER_SOURCE = 0x10,
    TRANSFER_DEST = 0x20,
    BLIT_SOURCE = 0x40,
    BLIT_DEST = 0x80,
    // The image may be viewed in another format of its view class.
    MUTABLE_FORMAT = 0x100,
    STORAGE_ATOMICS = 0x200,
};
using TextureUsageFlags = Flags<TextureUsageFlagBits, int>;

// The sample count.
enum class Multisample : uint32_t { SAMPLES_1 = 1, SAMPLES_2 = 2, SAMPLES_4 = 4, SAMPLES_8 = 8 };

// A count of mip levels; 0 means the full chain for the resolution.
enum class MipMapLevels : uint32_t { FULL_CHAIN = 0 };

// 0 leaves a new texture as allocated; 1 has the allocator clear it once after creation.
enum class InitialClearState : uint32_t { NONE = 0, CLEAR = 1 };

std::string toString(TextureFormat format);
std::string toString(TextureType type);
std::string toString(TextureFilter filter);
std::string toString(TextureWrapMode mode);
std::string toString(TextureCompareMode mode);
std::string toString(TextureCompareFunction function);
// "NONE" for no bits; else the names in rising bit order ("SAMPLED ", ... "MUTABLE FORMAT",
// "STORAGE ATOMICS").
std::string toString(TextureUsageFlags usage);
std::ostream& operator<<(std::ostream& stream, TextureFormat format);

bool isDepthFormat(TextureFormat format) noexcept;
bool isStencilFormat(TextureFormat format) noexcept;
bool isDepthStencilFormat(TextureFormat format) noexcept;
bool isDepthOrStencilOrDepthStencilFormat(TextureFormat format) noexcept;
bool isUnsignedInteger(TextureFormat format) noexcept;
bool isHDRColorFormat(TextureFormat format) noexcept;
// Equal formats, or two formats of one view class (uncompressed colour formats of one texel
// size that may view each other's memory).
bool formatsMatchForView(TextureFormat a, TextureFormat b) noexcept;

namespace detail {
// Membership of a format value in a set given as a 64-bit mask of member values.
constexpr bool formatInSet(TextureFormat format, uint64_t mask) noexcept
{
    const auto value = static_cast<uint32_t>(format);
    return value < 64 && ((mask >> value) & 1u) != 0;
}
} // namespace detail

} // namespace vistrel::renderer::rhi
