#pragma once

// The layout of an image in main memory, and its mapping to GPU texture formats. The values
// are fixed: other parts store and compare them.

#include "rhi/TextureFormat.h"

#include <glm/vec4.hpp>

#include <cstdint>
#include <iosfwd>

namespace vistrel::renderer::TextureUtils {

enum class PixelFormat : uint32_t {
    PF_UNKNOWN = 0,
    PF_GREYSCALE = 1,
    PF_GREYSCALE16 = 2,
    PF_RG = 3,
    PF_RGB = 4,
    PF_RGBF = 5,
    PF_RGB16 = 6,
    PF_RGBA = 7,
    PF_COCGXY = 8,
    PF_RGBAF = 9,
    PF_RGBA16 = 10,
};

// Which channel of a source image a texture slot takes: 0 default, 1 RGB, 2 RGBA, 3 red,
// 4 green, 5 blue, 6 alpha.
using TextureSlotSource = uint32_t;
inline constexpr TextureSlotSource AlphaChannelSource = 6;

std::ostream& operator<<(std::ostream& stream, PixelFormat format);

// The uncompressed texture format of a pixel format (with `snorm` RGBA becomes RGBA_8_SNORM);
// UNDEFINED for PF_UNKNOWN.
rhi::TextureFormat getMatchingTextureFormat(PixelFormat format, bool snorm = false);
// The block-compressed format of a pixel format; UNDEFINED when it has none.
rhi::TextureFormat getMatchingCompressedTextureFormat(PixelFormat format);
// The uncompressed format that a compressed one decodes to; other formats answer themselves.
rhi::TextureFormat getMatchingUncompressedTextureFormat(rhi::TextureFormat format);
// 8, 16 or 32; 8 with a warning for formats without channels.
unsigned getBitsPerChannel(PixelFormat format);
unsigned getChannelCount(PixelFormat format);
// Bytes of one pixel; 0 for PF_UNKNOWN.
unsigned getBytePerPixel(PixelFormat format);

} // namespace vistrel::renderer::TextureUtils

namespace vistrel::renderer {

// An HDR colour in one 32-bit word: red, green and blue mantissas in bits 0-7, 8-15 and 16-23,
// their shared exponent plus 64 in bits 24-30, and in bit 31 whether alpha is above 0. Channels
// below 0 or not finite count as 0; exponents beyond the seven bits are cut to them.
uint32_t rgbaToRgbea(glm::vec4 colour);
// Alpha comes back as 0 or 1.
glm::vec4 rgbeaToRgba(uint32_t word);

} // namespace vistrel::renderer
