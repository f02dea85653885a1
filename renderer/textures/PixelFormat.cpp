/*
 * Answers questions about pixel formats from one table and packs HDR colours into 32-bit words.
 * The format queries go through rowOf, which turns an unknown value into a null row that each of
 * them replaces with its own default. rgbaToRgbea and rgbeaToRgba are a pair that must agree on
 * the bit layout and the exponent offset; a round trip keeps about eight bits of the largest
 * channel and only one bit of alpha.
 */
#include "textures/PixelFormat.h"

#include "foundation/Log.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>

namespace vistrel::renderer::TextureUtils {

using rhi::TextureFormat;

namespace {

// One row for each PixelFormat, in the order of the enum values, so a new format needs its row at
// the matching place. bits counts a single channel, and UNDEFINED marks a missing counterpart.
struct PixelFormatRow {
    const char* name;
    TextureFormat texture;
    TextureFormat compressed;
    unsigned channels;
    unsigned bits;
};

// Indexed by the pixel format's value.
constexpr std::array<PixelFormatRow, 11> PixelFormatTable{{
    {"Unknown", TextureFormat::UNDEFINED, TextureFormat::UNDEFINED, 0, 0},
    {"Greyscale", TextureFormat::R_8, TextureFormat::R_COMPRESSED, 1, 8},
    {"Greyscale16", TextureFormat::R_16, TextureFormat::UNDEFINED, 1, 16},
    {"RG", TextureFormat::RG_8, TextureFormat::RG_COMPRESSED, 2, 8},
    {"RGB", TextureFormat::RGB_8, TextureFormat::RGB_COMPRESSED, 3, 8},
    {"RGBF", TextureFormat::RGB_32F, TextureFormat::UNDEFINED, 3, 32},
    {"RGB16", TextureFormat::RGB_16, TextureFormat::UNDEFINED, 3, 16},
    {"RGBA", TextureFormat::RGBA_8, TextureFormat::RGBA_COMPRESSED, 4, 8},
    {"Unknown", TextureFormat::RESERVED_29, TextureFormat::CoCgxY_COMPRESSED, 4, 8},
    {"RGBAF", TextureFormat::RGBA_32F, TextureFormat::UNDEFINED, 4, 32},
    {"RGBA16", TextureFormat::RGBA_16F, TextureFormat::UNDEFINED, 4, 16},
}};

// The range check matters because a PixelFormat can be cast from any stored number. The result
// points into the constant table and is null past its end.
const PixelFormatRow* rowOf(PixelFormat format)
{
    const auto index = static_cast<uint32_t>(format);
    return index < PixelFormatTable.size() ? &PixelFormatTable[index] : nullptr;
}

} // namespace

std::ostream& operator<<(std::ostream& stream, PixelFormat format)
{
    const PixelFormatRow* row = rowOf(format);
    return stream << (row ? row->name : "Unknown");
}

TextureFormat getMatchingTextureFormat(PixelFormat format, bool snorm)
{
    // Comes before the table lookup, which knows nothing of signed formats. For formats other than
    // PF_RGBA the flag has no effect.
    if (format == PixelFormat::PF_RGBA && snorm) {
        return TextureFormat::RGBA_8_SNORM;
    }
    const PixelFormatRow* row = rowOf(format);
    return row ? row->texture : TextureFormat::UNDEFINED;
}

TextureFormat getMatchingCompressedTextureFormat(PixelFormat format)
{
    const PixelFormatRow* row = rowOf(format);
    return row ? row->compressed : TextureFormat::UNDEFINED;
}

TextureFormat getMatchingUncompressedTextureFormat(TextureFormat format)
{
    // Mirrors the compressed and texture columns of the table: a compressed format added there
    // needs a case here too, or it would be returned as its own uncompressed format.
    switch (format) {
    case TextureFormat::R_COMPRESSED:
        return TextureFormat::R_8;
    case TextureFormat::RG_COMPRESSED:
        return TextureFormat::RG_8;
    case TextureFormat::RGB_COMPRESSED:
        return TextureFormat::RGB_8;
    case TextureFormat::RGBA_COMPRESSED:
        return TextureFormat::RGBA_8;
    case TextureFormat::CoCgxY_COMPRESSED:
        return TextureFormat::RESERVED_29;
    default:
        return format;
    }
}

unsigned getBitsPerChannel(PixelFormat format)
{
    const PixelFormatRow* row = rowOf(format);
    // The row of PF_UNKNOWN exists but has 0 bits, so both tests are needed to keep 0 from being
    // returned.
    if (!row || row->bits == 0) {
        LOGW << "Getting bits per channel from an unknown pixel format " << static_cast<uint32_t>(format);
        return 8;
    }
    return row->bits;
}

unsigned getChannelCount(PixelFormat format)
{
    const PixelFormatRow* row = rowOf(format);
    return row ? row->channels : 0;
}

unsigned getBytePerPixel(PixelFormat format)
{
    const PixelFormatRow* row = rowOf(format);
    // Multiplied before dividing: PF_RGB16 gives 3 * 16 / 8 = 6 bytes.
    return row ? row->channels * row->bits / 8 : 0;
}

} // namespace vistrel::renderer::TextureUtils

namespace vistrel::renderer {

namespace {

uint32_t mantissaByte(float channel, float scale)
{
    const float value = channel * scale;
    // Written as a negated comparison so that NaN fails it too.
    if (!(value > 0.0f) || !std::isfinite(value)) {
        return 0;
    }
    // Rounding can lift the largest channel to 256, which the mask alone would turn into 0; the
    // cap holds it at 255.
    return static_cast<uint32_t>(std::min(value, 255.0f)) & 0xFFu;
}

} // namespace

uint32_t rgbaToRgbea(glm::vec4 colour)
{
    const uint32_t alpha = colour.a > 0.0f ? 0x80000000u : 0u;
    // Filtered before the maximum is taken, since one infinite or NaN channel would otherwise
    // spoil the shared scale of the others.
    const auto channel = [](float value) { return std::isfinite(value) && value > 0.0f ? value : 0.0f; };
    const float m = std::max({channel(colour.r), channel(colour.g), channel(colour.b)});
    // Anything this small becomes black with a stored exponent of 0. The smallest values that pass
    // have exponent -63, stored as 1, so they stay distinct from that marker.
    if (static_cast<double>(m) < 1e-19) {
        return alpha;
    }
    int exponent = 0;
    // For m = 2 the fraction is 0.5 and the exponent 2, so scale is 0.5 * 256 / 2 = 64, the
    // mantissa 128 and the stored exponent 66. A second channel of 0.5 gets the mantissa 32.
    const float fraction = std::frexp(m, &exponent);
    const auto scale = static_cast<float>(static_cast<double>(fraction) * 256.0 / static_cast<double>(m));
    return mantissaByte(colour.r, scale) | (mantissaByte(colour.g, scale) << 8) | (mantissaByte(colour.b, scale) << 16)
           | ((static_cast<uint32_t>(exponent + 64) & 0x7Fu) << 24) | alpha;
}

glm::vec4 rgbeaToRgba(uint32_t word)
{
    const float alpha = (word & 0x80000000u) != 0 ? 1.0f : 0.0f;
    const uint32_t exponent = (word >> 24) & 0x7Fu;
    if (exponent == 0) {
        return glm::vec4(0.0f, 0.0f, 0.0f, alpha);
    }
    // Undoes the offset and the mantissa scale in one factor: a stored 66 gives 4 / 256 = 1/64,
    // and the mantissa 128 becomes 2 again.
    const auto factor = static_cast<float>(std::ldexp(1.0 / 256.0, static_cast<int>(exponent) - 64));
    return glm::vec4(static_cast<float>(word & 0xFFu) * factor, static_cast<float>((word >> 8) & 0xFFu) * factor,
                     static_cast<float>((word >> 16) & 0xFFu) * factor, alpha);
}

} // namespace vistrel::renderer
