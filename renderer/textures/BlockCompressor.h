#pragma once

// Block compression of 8-bit images: BC1 and BC3 through libsquish (or the fast DXT encoders),
// BC4 and BC5 by our own
// encoder (per block the darkest and brightest value as end points, each texel the nearest of
// the eight palette values). Texels outside the image (sizes that are not multiples of 4) take
// the value of the block's top-left texel.

#include "textures/BlockDecoder.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <span>
#include <vector>

namespace vistrel::renderer::texcompress {

class BlockCompressor {
public:
    // `texels` holds rows of size.x texels of `channels` bytes: 4 for BC1 to BC3, 1 for BC4,
    // 2 for BC5. Empty when the data is shorter than the image.
    static std::vector<uint8_t> compress(BlockFormat format, std::span<const uint8_t> texels, glm::uvec2 size,
                                         unsigned channels);
    // The same bytes layout from the fast whole-image encoders for BC1 (3 or 4 channels) and BC3
    // (4 channels), as the background texture loads use them; other formats as compress().
    static std::vector<uint8_t> compressFast(BlockFormat format, std::span<const uint8_t> texels, glm::uvec2 size,
                                             unsigned channels);
    // YCoCg-DXT5 blocks (a BC3 layout holding Y in alpha and scaled Co, Cg in the colour end
    // points) from CoCgxY pixels of 4 bytes through the fast encoder. Empty when the data is
    // shorter than the image.
    static std::vector<uint8_t> compressYCoCg(std::span<const uint8_t> texels, glm::uvec2 size);
    // One BC4 block from 16 values.
    static void encodeBC4Block(const uint8_t* values, uint8_t* block);
};

} // namespace vistrel::renderer::texcompress
