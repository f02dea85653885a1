#pragma once

// Small helpers around texture creation: the power-of-two side closest to a side, the size of a
// mip level, the inverse of the tone map that display values went through, sRGB decoding, and an
// sRGB image's mip level averaged in linear light.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <span>
#include <vector>

namespace vistrel::renderer::TextureUtils {

// Each side to the closest power of two; ties go down (3 gives 2, 6 gives 4); 0 stays 0.
glm::uvec2 getNextClosestPowerOfTwoResolution(glm::uvec2 resolution);
// Each side of level `level` of a chain: the side halved `level` times, at least 1 (levels of 32
// and more are 1).
glm::uvec2 getMipLevelResolution(glm::uvec2 resolution, unsigned level);
glm::uvec3 getMipLevelResolution(glm::uvec3 resolution, unsigned level);
// Display value x back into linear light: y / (1 - y) with y = 0.7 x^2.2. Values at or above
// about 1.176 (and negative ones) are taken at the ends of that range, so the answer stays finite.
float inverseTonemap(float x);
// An sRGB-encoded channel (clamped to [0, 1]; 0 when not finite) as linear light, as the shaders
// decode colours and albedo texels.
float srgbToLinear(float encoded) noexcept;
// Linear light (clamped to [0, 1]) encoded as sRGB.
float linearToSrgb(float linear) noexcept;

// An 8-bit image of `size` (rows tightly packed, `channels` bytes a texel) brought down to
// `levelSize` in linear light (a tent filter two new texels wide, as the bilinear rescale of byte
// images weighs them), its first
// `colourChannels` channels decoded from sRGB before and encoded again after, the others (alpha)
// averaged as they stand. Averaging the bytes instead darkens fine contrasts (mortar between
// bricks keeps a third less light). Empty when the texels do not fill the size.
std::vector<uint8_t> srgbImageLevel(std::span<const uint8_t> texels, glm::uvec2 size, glm::uvec2 levelSize,
                                    unsigned channels, unsigned colourChannels);

} // namespace vistrel::renderer::TextureUtils
