/*
 * Reads colours and value ranges from the loader's image. getPixel is the base: it turns the
 * bitmap's format into float RGBA and wraps positions, and the UV, bilinear and averaging lookups
 * go through it. getAverage can also decode a DDS level when there is no bitmap. The brightness
 * range is computed once and kept in m_brightnessRange, whereas the alpha range is worked out
 * again on each call.
 */
#include "textures/ImageLoader.h"

#include "textures/TextureHelpers.h"

#include <FreeImage.h>
#include <glm/common.hpp>
#include <glm/exponential.hpp>
#include <glm/vec3.hpp>

#include <algorithm>
#include <cmath>

namespace vistrel::renderer::TextureUtils {

namespace {

// Reverses the 32 bits by swapping ever smaller or larger groups, then scales by 1 / 2^32 so that
// they read as a binary fraction: 1 gives 0.5, 2 gives 0.25 and 3 gives 0.75. For the indices
// below 256 used here the result stays at or below 255/256.
float radicalInverseBase2(uint32_t bits)
{
    bits = (bits << 16u) | (bits >> 16u);
    bits = ((bits & 0x55555555u) << 1u) | ((bits & 0xAAAAAAAAu) >> 1u);
    bits = ((bits & 0x33333333u) << 2u) | ((bits & 0xCCCCCCCCu) >> 2u);
    bits = ((bits & 0x0F0F0F0Fu) << 4u) | ((bits & 0xF0F0F0F0u) >> 4u);
    bits = ((bits & 0x00FF00FFu) << 8u) | ((bits & 0xFF00FF00u) >> 8u);
    return static_cast<float>(bits) * 2.3283064365386963e-10f;
}

} // namespace

glm::vec4 ImageLoader::getPixel(glm::uvec2 position) const
{
    if (!m_bitmap || m_resolution.x == 0 || m_resolution.y == 0) {
        return glm::vec4(0.0f);
    }
    // Positions past the edge repeat the image: x = 5 in a width of 4 reads column 1. The zero
    // sizes ruled out above would make this a division by zero.
    const unsigned x = position.x % m_resolution.x, y = position.y % m_resolution.y;
    const BYTE* line = FreeImage_GetScanLine(m_bitmap.get(), static_cast<int>(y));
    switch (getBitmapPixelFormat()) {
    case PixelFormat::PF_GREYSCALE:
        // Grey is spread over red, green and blue. Formats without alpha answer 1 for it.
        return glm::vec4(glm::vec3(line[x] / 255.0f), 1.0f);
    case PixelFormat::PF_RGB:
        return glm::vec4(line[3 * x] / 255.0f, line[3 * x + 1] / 255.0f, line[3 * x + 2] / 255.0f, 1.0f);
    case PixelFormat::PF_RGBA:
        return glm::vec4(line[4 * x] / 255.0f, line[4 * x + 1] / 255.0f, line[4 * x + 2] / 255.0f,
                         line[4 * x + 3] / 255.0f);
    case PixelFormat::PF_GREYSCALE16:
        return glm::vec4(glm::vec3(reinterpret_cast<const uint16_t*>(line)[x] / 65535.0f), 1.0f);
    case PixelFormat::PF_RGB16: {
        const auto& p = reinterpret_cast<const FIRGB16*>(line)[x];
        return glm::vec4(p.red / 65535.0f, p.green / 65535.0f, p.blue / 65535.0f, 1.0f);
    }
    case PixelFormat::PF_RGBA16: {
        const auto& p = reinterpret_cast<const FIRGBA16*>(line)[x];
        return glm::vec4(p.red / 65535.0f, p.green / 65535.0f, p.blue / 65535.0f, p.alpha / 65535.0f);
    }
    case PixelFormat::PF_RGBF: {
        const auto& p = reinterpret_cast<const FIRGBF*>(line)[x];
        // Float channels are passed on unscaled and may lie outside 0..1.
        return glm::vec4(p.red, p.green, p.blue, 1.0f);
    }
    case PixelFormat::PF_RGBAF: {
        const auto& p = reinterpret_cast<const FIRGBAF*>(line)[x];
        return glm::vec4(p.red, p.green, p.blue, p.alpha);
    }
    // Formats with no case of their own, such as PF_RG and PF_COCGXY, read as zero in all four
    // channels.
    default:
        return glm::vec4(0.0f);
    }
}

// Nearest texel for repeating UV coordinates, with the colour in linear light. Alpha is 1 whatever
// the image holds, also in the black returned for a missing image or a coordinate that is not
// finite.
glm::vec4 ImageLoader::getPixelUv(glm::vec2 uv) const
{
    if (!m_bitmap || m_resolution.x == 0 || m_resolution.y == 0 || !std::isfinite(uv.x) || !std::isfinite(uv.y)) {
        return glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    }
    auto texel = [](float coordinate, unsigned size) {
        const double position = std::floor(static_cast<double>(size) * coordinate);
        // fmod keeps the sign of its first argument, so negatives need the shift below: -0.25 in a
        // size of 4 gives position -1, then -1 + 4 = 3, the last texel.
        double wrapped = std::fmod(position, static_cast<double>(size));
        if (wrapped < 0.0) {
            wrapped += size;
        }
        return std::min(static_cast<unsigned>(wrapped), size - 1);
    };
    glm::vec3 colour(getPixel({texel(uv.x, m_resolution.x), texel(uv.y, m_resolution.y)}));
    const PixelFormat format = getBitmapPixelFormat();
    // Float images are taken as linear already; the others are decoded with a plain power of 2.2,
    // not with the srgbToLinear used by getAverage.
    if (format != PixelFormat::PF_RGBF && format != PixelFormat::PF_RGBAF) {
        colour = glm::pow(colour, glm::vec3(2.2f));
    }
    return glm::vec4(colour, 1.0f);
}

// The position is in texels, without a half-texel offset: whole numbers hit a texel exactly, and x
// = 1.25 mixes 0.75 of column 1 with 0.25 of column 2. Values are blended as stored, with no
// conversion to linear.
glm::vec4 ImageLoader::getPixelBilinear(glm::vec2 position) const
{
    if (!m_bitmap || m_resolution.x == 0 || m_resolution.y == 0 || !std::isfinite(position.x)
        || !std::isfinite(position.y)) {
        return glm::vec4(0.0f);
    }
    // Converting a float beyond the range of long long is undefined, so huge positions are cut
    // before wrap casts them.
    position = glm::clamp(position, glm::vec2(-1e9f), glm::vec2(1e9f));
    const float fx = std::floor(position.x), fy = std::floor(position.y);
    const float tx = position.x - fx, ty = position.y - fy;
    auto wrap = [](float v, unsigned size) {
        // The remainder of a negative number is negative or 0 in C++: -1 % 4 is -1, which the next
        // line moves to 3.
        const long long i = static_cast<long long>(v) % static_cast<long long>(size);
        return static_cast<unsigned>(i < 0 ? i + size : i);
    };
    const unsigned x0 = wrap(fx, m_resolution.x), x1 = wrap(fx + 1, m_resolution.x);
    const unsigned y0 = wrap(fy, m_resolution.y), y1 = wrap(fy + 1, m_resolution.y);
    const glm::vec4 bottom = getPixel({x0, y0}) * (1.0f - tx) + getPixel({x1, y0}) * tx;
    const glm::vec4 top = getPixel({x0, y1}) * (1.0f - tx) + getPixel({x1, y1}) * tx;
    return bottom * (1.0f - ty) + top * ty;
}

// Averages 256 sample points instead of every pixel, so the cost does not grow with the bitmap and
// small details can be missed. With ignoreBlack, pure black samples count neither in the sum nor
// in the weight.
glm::vec4 ImageLoader::getAverage(bool ignoreBlack, bool linear) const
{
    constexpr uint32_t Samples = 256;
    // DDS data without pixels is sampled from its smallest level of at least 16 texels a side.
    uint32_t level = 0;
    glm::uvec2 size = m_resolution;
    std::vector<uint8_t> decoded;
    if (!m_bitmap && m_dds) {
        // A 256 x 64 image goes to 128 x 32 and 64 x 16, then stops at level 2 because the next
        // height would be 8. size has to follow level, as it gives the row length of the decoded
        // texels.
        while (level + 1 < m_dds->getLevelCount() && (size.x >> 1) >= 16 && (size.y >> 1) >= 16) {
            ++level;
            size = glm::max(size >> 1u, glm::uvec2(1));
        }
        decoded = m_dds->decodeLevelToRgba8(level);
    }
    glm::vec4 sum(0.0f);
    float weight = 0.0f;
    for (uint32_t i = 0; i < Samples; ++i) {
        // Columns advance evenly while the bit-reversed index scatters the rows, which spreads the
        // points over the whole image. Both factors are below 1, keeping the position inside size.
        const glm::uvec2 position(static_cast<unsigned>((i + 0.5f) / Samples * size.x),
                                  static_cast<unsigned>(radicalInverseBase2(i) * size.y));
        glm::vec4 c = getPixel(position);
        // decoded is empty unless a DDS level was decoded, so the test fails for bitmaps and the
        // getPixel value stays. It also keeps reads within a result that is shorter than expected.
        if (const size_t at = (size_t(position.y) * size.x + position.x) * 4; at + 4 <= decoded.size()) {
            c = glm::vec4(decoded[at], decoded[at + 1], decoded[at + 2], decoded[at + 3]) / 255.0f;
        }
        if (m_cocgxy) {
            // Bytes Co + 128, Cg + 128, 0, Y.
            const float co = c.r - 128.0f / 255.0f, cg = c.g - 128.0f / 255.0f, y = c.a;
            c = glm::clamp(glm::vec4(y + co - cg, y + cg, y - co - cg, 1.0f), 0.0f, 1.0f);
        }
        // Tested after the CoCg decoding, since black is not stored as zero bytes in that layout.
        const float w = ignoreBlack && c.r == 0.0f && c.g == 0.0f && c.b == 0.0f ? 0.0f : 1.0f;
        // Converted before summing, so that the mean is one of linear values.
        if (linear) {
            c = glm::vec4(srgbToLinear(c.r), srgbToLinear(c.g), srgbToLinear(c.b), c.a);
        }
        sum += c * w;
        weight += w;
    }
    return weight > 0.0f ? sum / weight : glm::vec4(0.0f);
}

// Lowest and highest grey value in the image's own units, up to 255 or 65535. Images that are not
// greyscale answer (0, 0), and that answer is not kept.
glm::uvec2 ImageLoader::computeOrGetBrightnessRange()
{
    if (m_brightnessRange) {
        return *m_brightnessRange;
    }
    const PixelFormat format = getBitmapPixelFormat();
    if (m_cocgxy || (format != PixelFormat::PF_GREYSCALE && format != PixelFormat::PF_GREYSCALE16)) {
        return glm::uvec2(0, 0);
    }
    const bool wide = format == PixelFormat::PF_GREYSCALE16;
    // Starts inverted so that the first pixel sets both ends. An image without pixels stays
    // inverted, so users of the range compare y with x before they subtract.
    glm::uvec2 range(wide ? 65535u : 255u, 0u);
    for (unsigned y = 0; y < m_resolution.y; ++y) {
        const BYTE* line = FreeImage_GetScanLine(m_bitmap.get(), static_cast<int>(y));
        for (unsigned x = 0; x < m_resolution.x; ++x) {
            const unsigned v = wide ? reinterpret_cast<const uint16_t*>(line)[x] : line[x];
            range = glm::uvec2(std::min(range.x, v), std::max(range.y, v));
        }
    }
    m_brightnessRange = range;
    return range;
}

std::pair<float, float> ImageLoader::getAlphaRange() const
{
    if (!isTransparent()) {
        return {1.0f, 1.0f};
    }
    // Whole rows at a time: a pixel at a time (its format asked each time) took longer than the
    // decoding of the image.
    const auto integerRange = [this](auto alphaOf, unsigned top) -> std::pair<float, float> {
        // Compares raw integers and divides only once at the end: alphas from 51 to 204 of 255
        // give 0.2 and 0.8.
        unsigned low = top, high = 0;
        for (unsigned y = 0; y < m_resolution.y; ++y) {
            const BYTE* line = FreeImage_GetScanLine(m_bitmap.get(), static_cast<int>(y));
            for (unsigned x = 0; x < m_resolution.x; ++x) {
                const unsigned a = alphaOf(line, x);
                low = std::min(low, a);
                high = std::max(high, a);
            }
        }
        return {low / float(top), high / float(top)};
    };
    switch (getBitmapPixelFormat()) {
    case PixelFormat::PF_RGBA:
        return integerRange([](const BYTE* line, unsigned x) -> unsigned { return line[4 * x + 3]; }, 255u);
    case PixelFormat::PF_RGBA16:
        return integerRange(
            [](const BYTE* line, unsigned x) -> unsigned { return reinterpret_cast<const FIRGBA16*>(line)[x].alpha; },
            65535u);
    default:
        break;
    }
    // Remaining formats, such as PF_RGBAF, go through getPixel. Because of the start values, low
    // cannot exceed 1 and high cannot fall below 0, even if the float alphas do.
    float low = 1.0f, high = 0.0f;
    for (unsigned y = 0; y < m_resolution.y; ++y) {
        for (unsigned x = 0; x < m_resolution.x; ++x) {
            const float a = getPixel(glm::uvec2(x, y)).a;
            low = std::min(low, a);
            high = std::max(high, a);
        }
    }
    return {low, high};
}

} // namespace vistrel::renderer::TextureUtils
