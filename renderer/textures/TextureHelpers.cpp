#include "textures/TextureHelpers.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace vistrel::renderer::TextureUtils {

namespace {

unsigned closestPowerOfTwo(unsigned side)
{
    if (side == 0 || std::has_single_bit(side)) {
        return side;
    }
    const unsigned down = std::bit_floor(side);
    // Above 2^31 the next power of two does not fit: the one below is the answer.
    if (side > (1u << 31)) {
        return down;
    }
    const unsigned up = std::bit_ceil(side);
    return up - side < side - down ? up : down;
}

unsigned levelSide(unsigned side, unsigned level)
{
    return level >= 32 ? 1u : std::max(1u, side >> level);
}

} // namespace

glm::uvec2 getNextClosestPowerOfTwoResolution(glm::uvec2 resolution)
{
    return glm::uvec2(closestPowerOfTwo(resolution.x), closestPowerOfTwo(resolution.y));
}

glm::uvec2 getMipLevelResolution(glm::uvec2 resolution, unsigned level)
{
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
    return y / (1.0f - y);
}

float srgbToLinear(float encoded) noexcept
{
    const float c = std::isfinite(encoded) ? std::clamp(encoded, 0.0f, 1.0f) : 0.0f;
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

} // namespace vistrel::renderer::TextureUtils
