#pragma once

// Decoding of the BC1 to BC5 block formats into 8-bit texels. A block is 4 x 4 texels; BC1 and
// BC4 blocks have 8 bytes, BC2, BC3 and BC5 blocks 16.

#include <glm/vec2.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vistrel::renderer::texcompress {

enum class BlockFormat { BC1, BC2, BC3, BC4, BC5 };

// Whose colour decoder BC1 to BC3 blocks are encoded for: the two interpolated colours of a
// block are rounded differently by NVIDIA's (PCI vendor 0x10DE) and AMD's (0x1002) hardware than
// by the exact formula (2a + b) / 3 that every other device is taken to follow.
enum class CompressionVendorOptimization { Generic = 0, Nvidia = 1, Amd = 2 };

// 1 NVIDIA, 2 AMD (as the device reports its vendor's decoder); other values the exact decoder.
CompressionVendorOptimization compressionVendorFromValue(int value) noexcept;

class BlockDecoder {
public:
    static size_t blockBytes(BlockFormat format) noexcept;
    // Bytes of an image of that size (whole blocks, partial blocks rounded up).
    static uint64_t imageBytes(BlockFormat format, glm::uvec2 size) noexcept;
    // Channels of the decoded texels: 4 for BC1 to BC3, 1 for BC4, 2 for BC5.
    static unsigned decodedChannels(BlockFormat format) noexcept;

    // Writes the 16 texels of one block as 4 rows of 4 texels, each of decodedChannels bytes.
    static void decodeBlock(BlockFormat format, const uint8_t* block, uint8_t* texels);
    // The whole image, rows of width texels in block order (row 0 first); an empty result when
    // the data is shorter than the image needs.
    static std::vector<uint8_t> decodeImage(BlockFormat format, std::span<const uint8_t> data, glm::uvec2 size);

    // The four RGBA colours of a colour block's end points as `decoder` interpolates them (three
    // and transparent black when c0 <= c1 and not `forceFourColors`).
    static std::array<std::array<uint8_t, 4>, 4>
    colorPalette(const uint8_t* block, bool forceFourColors,
                 CompressionVendorOptimization decoder = CompressionVendorOptimization::Generic);
    static void decodeColorBlock(const uint8_t* block, uint8_t* rgba, bool forceFourColors,
                                 CompressionVendorOptimization decoder = CompressionVendorOptimization::Generic);
    static void decodeAlphaBlock(const uint8_t* block, uint8_t* values, size_t stride);
};

} // namespace vistrel::renderer::texcompress
