#pragma once

// Block compression of 8-bit images: BC1 and BC3 through libsquish (or the fast DXT encoders),
// BC4 and BC5 by our own
// encoder (per block the darkest and brightest value as end points, each texel the nearest of
// the eight palette values). Texels outside the image (sizes that are not multiples of 4) take
// the value of the block's top-left texel. For a device whose decoder rounds the interpolated
// colours its own way (see CompressionVendorOptimization), the colour indices of BC1 to BC3 blocks
// are picked again against that decoder's colours.

#include "textures/BlockDecoder.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <span>
#include <vector>

namespace vistrel::renderer::texcompress {

// Which decoder compress() encodes for from now on; the exact one until the device is known. May
// be called while other threads encode (each block reads it once).
void initializeCompression(CompressionVendorOptimization decoder) noexcept;
CompressionVendorOptimization compressionVendorOptimization() noexcept;

class BlockCompressor {
public:
    // `texels` holds rows of size.x texels of `channels` bytes: 4 for BC1 to BC3, 1 for BC4,
    // 2 for BC5. Empty when the data is shorter than the image.
    // Encodes for the decoder set by initializeCompression.
    static std::vector<uint8_t> compress(BlockFormat format, std::span<const uint8_t> texels, glm::uvec2 size,
                                         unsigned channels);
    static std::vector<uint8_t> compress(BlockFormat format, std::span<const uint8_t> texels, glm::uvec2 size,
                                         unsigned channels, CompressionVendorOptimization decoder);
    // The same bytes layout from the fast whole-image encoders for BC1 (3 or 4 channels) and BC3
    // (4 channels), as the background texture loads use them; other formats as compress().
    static std::vector<uint8_t> compressFast(BlockFormat format, std::span<const uint8_t> texels, glm::uvec2 size,
                                             unsigned channels);
    // YCoCg-DXT5 blocks (a BC3 layout holding Y in alpha and scaled Co, Cg in the colour end
    // points) from CoCgxY pixels of 4 bytes through the fast encoder. Empty when the data is
    // shorter than the image.
    static std::vector<uint8_t> compressYCoCg(std::span<const uint8_t> texels, glm::uvec2 size);
    // Gives each of the 16 RGBA texels the index of the colour block's palette, as `decoder`
    // decodes it, nearest to the texel (squared RGB distance; the current index on a tie). The
    // end points stay; so do texels on the transparent index of a three-colour block, and no other
    // texel moves onto it.
    static void repickColorIndices(uint8_t* colorBlock, const uint8_t* rgba, bool forceFourColors,
                                   CompressionVendorOptimization decoder);
    // One BC4 block from 16 values.
    static void encodeBC4Block(const uint8_t* values, uint8_t* block);
};

} // namespace vistrel::renderer::texcompress
