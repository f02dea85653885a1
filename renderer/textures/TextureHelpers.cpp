/*
 * Works out power-of-two sides and mip level sizes, converts single values between display
 * encoding and linear light, and scales sRGB byte images down. The functions keep no state between
 * calls; each result depends on the arguments alone. srgbImageLevel is the one longer path: it
 * decodes bytes to floats, runs tentScaled along the rows and then along the columns, and encodes
 * the sums back to bytes.
 */
#include "textures/TextureHelpers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

namespace vistrel::renderer::TextureUtils {

namespace {

// For 100 the neighbours are 64 and 128; 28 is less than 36, so 128 wins. For 96 both distances
// are 32, and the strict comparison keeps 64.
unsigned closestPowerOfTwo(unsigned side)
{
    if (side == 0 || std::has_single_bit(side)) {
        return side;
    }
    const unsigned down = std::bit_floor(side);
    // Above 2^31 the next power of two does not fit: the one below is the answer.
    if (side > (1u << 31)) {
        // Returning here also keeps std::bit_ceil from being called with a result that unsigned
        // cannot hold, which is undefined.
        return down;
    }
    const unsigned up = std::bit_ceil(side);
    return up - side < side - down ? up : down;
}

unsigned levelSide(unsigned side, unsigned level)
{
    // Shifting a 32-bit value by 32 or more is undefined, hence the test before the shift.
    return level >= 32 ? 1u : std::max(1u, side >> level);
}

// One axis scaled down by a tent filter as wide as two of the new texels (the bilinear rescale of
// the byte images): `lines` lines of `from` texels (lines `lineStride` floats apart, texels `step`
// floats apart, `width` floats a texel) into lines of `to` texels, packed the same way.
std::vector<float> tentScaled(const std::vector<float>& in, unsigned lines, unsigned from, unsigned to,
                              size_t lineStride, size_t step, unsigned width, size_t outLineStride, size_t outStep,
                              size_t outSize)
{
    std::vector<float> out(outSize, 0.0f);
    // At least 1, so that enlarging still blends neighbouring texels. From 4 texels to 2 the ratio
    // is 2: the first new texel has its centre at 1.0 and weighs texels 0, 1 and 2 with 0.75, 0.75
    // and 0.25.
    const double ratio = std::max(1.0, static_cast<double>(from) / to);
    std::vector<float> weights;
    for (unsigned i = 0; i < to; ++i) {
        const double centre = (i + 0.5) * from / to;
        const auto first = static_cast<unsigned>(std::max(0.0, std::floor(centre - ratio)));
        const auto last = static_cast<unsigned>(std::min<double>(from, std::ceil(centre + ratio)));
        weights.clear();
        double total = 0.0;
        for (unsigned s = first; s < last; ++s) {
            const double weight = std::max(0.0, 1.0 - std::abs(s + 0.5 - centre) / ratio);
            weights.push_back(static_cast<float>(weight));
            total += weight;
        }
        // Dividing by the total makes the weights sum to 1 where the image edge cuts the tent off;
        // without it borders would change in brightness.
        for (unsigned s = first; s < last && total > 0.0; ++s) {
            const auto weight = static_cast<float>(weights[s - first] / total);
            for (unsigned line = 0; line < lines; ++line) {
                const float* source = &in[line * lineStride + s * step];
                float* target = &out[line * outLineStride + i * outStep];
                for (unsigned c = 0; c < width; ++c) {
                    target[c] += weight * source[c];
                }
            }
        }
    }
    return out;
}

} // namespace

glm::uvec2 getNextClosestPowerOfTwoResolution(glm::uvec2 resolution)
{
    return glm::uvec2(closestPowerOfTwo(resolution.x), closestPowerOfTwo(resolution.y));
}

glm::uvec2 getMipLevelResolution(glm::uvec2 resolution, unsigned level)
{
    // Level 0 returns the size untouched, so a side of 0 stays 0 there, while later levels raise
    // it to 1.
    return level == 0 ? resolution : glm::uvec2(levelSide(resolution.x, level), levelSide(resolution.y, level));
}

glm::uvec3 getMipLevelResolution(glm::uvec3 resolution, unsigned level)
{
    return level == 0 ? resolution
                      : glm::uvec3(levelSide(resolution.x, level), levelSide(resolution.y, level),
                                   levelSide(resolution.z, level));
}

float inverseTonemap(float x)
{
    // y reaches 1 at x = 0.7^(-1/2.2); keep it below.
    const float y = std::min(0.7f * std::pow(std::max(x, 0.0f), 2.2f), 0.999f);
    // With y held at 0.999 the largest answer is about 999.
    return y / (1.0f - y);
}

float srgbToLinear(float encoded) noexcept
{
    // The finite test comes first because std::clamp passes NaN through; infinity gives 0 as well,
    // not 1.
    const float c = std::isfinite(encoded) ? std::clamp(encoded, 0.0f, 1.0f) : 0.0f;
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float linearToSrgb(float linear) noexcept
{
    const float c = std::isfinite(linear) ? std::clamp(linear, 0.0f, 1.0f) : 0.0f;
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

std::vector<uint8_t> srgbImageLevel(std::span<const uint8_t> texels, glm::uvec2 size, glm::uvec2 levelSize,
                                    unsigned channels, unsigned colourChannels)
{
    const size_t count = size_t(size.x) * size.y;
    if (channels == 0 || levelSize.x == 0 || levelSize.y == 0 || texels.size() < count * channels) {
        return {};
    }
    // There are just 256 byte values, so a table saves a std::pow for each texel.
    std::array<float, 256> decoded{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        decoded[byte] = srgbToLinear(static_cast<float>(byte) / 255.0f);
    }
    std::vector<float> light(count * channels);
    for (size_t i = 0; i < light.size(); ++i) {
        light[i] = i % channels < colourChannels ? decoded[texels[i]] : static_cast<float>(texels[i]) / 255.0f;
    }
    const size_t rowFloats = size_t(levelSize.x) * channels;
    const std::vector<float> narrow = tentScaled(light, size.y, size.x, levelSize.x, size_t(size.x) * channels,
                                                 channels, channels, rowFloats, channels, rowFloats * size.y);
    // The second pass treats a whole row as one wide texel, so the same filter now blends rows;
    // with a single line, the line strides do not matter and are 0.
    const std::vector<float> level =
        tentScaled(narrow, 1, size.y, levelSize.y, 0, rowFloats, static_cast<unsigned>(rowFloats), 0, rowFloats,
                   rowFloats * levelSize.y);
    std::vector<uint8_t> out(level.size());
    for (size_t i = 0; i < level.size(); ++i) {
        // Black and white in equal parts average to 0.5 in linear light, which encodes to about
        // 0.735 and is stored as 188.
        const float value = i % channels < colourChannels ? linearToSrgb(level[i]) : std::clamp(level[i], 0.0f, 1.0f);
        out[i] = static_cast<uint8_t>(std::lround(value * 255.0f));
    }
    return out;
}

} // namespace vistrel::renderer::TextureUtils
