#include "textures/BlockCompressor.h"

#include "textures/dxt/FastDxt.h"

#include <squish.h>

#include <algorithm>
#include <array>
#include <atomic>

namespace vistrel::renderer::texcompress {

namespace {

// The 16 texels of the block at (bx, by), channel `channel` of `channels`, edge texels replaced
// by the block's top-left texel.
std::array<uint8_t, 16> gatherChannel(std::span<const uint8_t> texels, glm::uvec2 size, unsigned channels,
                                      unsigned channel, unsigned bx, unsigned by)
{
    std::array<uint8_t, 16> values{};
    const uint8_t corner = texels[(size_t(by) * size.x + bx) * channels + channel];
    for (unsigned y = 0; y < 4; ++y) {
        for (unsigned x = 0; x < 4; ++x) {
            const bool inside = bx + x < size.x && by + y < size.y;
            values[y * 4 + x] = inside ? texels[((size_t(by) + y) * size.x + bx + x) * channels + channel] : corner;
        }
    }
    return values;
}

std::atomic<CompressionVendorOptimization> g_decoder{CompressionVendorOptimization::Generic};

} // namespace

void initializeCompression(CompressionVendorOptimization decoder) noexcept
{
    g_decoder.store(decoder, std::memory_order_relaxed);
}

CompressionVendorOptimization compressionVendorOptimization() noexcept
{
    return g_decoder.load(std::memory_order_relaxed);
}

void BlockCompressor::repickColorIndices(uint8_t* colorBlock, const uint8_t* rgba, bool forceFourColors,
                                         CompressionVendorOptimization decoder)
{
    const auto palette = BlockDecoder::colorPalette(colorBlock, forceFourColors, decoder);
    const bool threeColors = palette[3][3] == 0;
    uint32_t indices = colorBlock[4] | (colorBlock[5] << 8) | (colorBlock[6] << 16) | (uint32_t(colorBlock[7]) << 24);
    for (int t = 0; t < 16; ++t) {
        const uint32_t current = (indices >> (2 * t)) & 3;
        if (threeColors && current == 3) {
            continue;
        }
        const auto distance = [&](uint32_t index) {
            int sum = 0;
            for (int c = 0; c < 3; ++c) {
                const int d = int(palette[index][c]) - int(rgba[4 * t + c]);
                sum += d * d;
            }
            return sum;
        };
        uint32_t best = current;
        for (uint32_t index = 0; index < (threeColors ? 3u : 4u); ++index) {
            if (distance(index) < distance(best)) {
                best = index;
            }
        }
        indices = (indices & ~(3u << (2 * t))) | (best << (2 * t));
    }
    for (int i = 0; i < 4; ++i) {
        colorBlock[4 + i] = static_cast<uint8_t>(indices >> (8 * i));
    }
}

void BlockCompressor::encodeBC4Block(const uint8_t* values, uint8_t* block)
{
    const auto [low, high] = std::minmax_element(values, values + 16);
    block[0] = *high;
    block[1] = *low;
    std::array<int, 8> palette{*high, *low};
    for (int i = 1; i < 7; ++i) {
        palette[i + 1] = ((7 - i) * *high + i * *low) / 7;
    }
    uint64_t bits = 0;
    if (*high != *low) {
        for (int t = 0; t < 16; ++t) {
            int best = 0;
            for (int p = 1; p < 8; ++p) {
                if (std::abs(palette[p] - values[t]) < std::abs(palette[best] - values[t])) {
                    best = p;
                }
            }
            bits |= uint64_t(best) << (3 * t);
        }
    }
    for (int i = 0; i < 6; ++i) {
        block[2 + i] = static_cast<uint8_t>(bits >> (8 * i));
    }
}

std::vector<uint8_t> BlockCompressor::compress(BlockFormat format, std::span<const uint8_t> texels, glm::uvec2 size,
                                               unsigned channels)
{
    return compress(format, texels, size, channels, compressionVendorOptimization());
}

std::vector<uint8_t> BlockCompressor::compress(BlockFormat format, std::span<const uint8_t> texels, glm::uvec2 size,
                                               unsigned channels, CompressionVendorOptimization decoder)
{
    if (size.x == 0 || size.y == 0 || texels.size() < size_t(size.x) * size.y * channels) {
        return {};
    }
    std::vector<uint8_t> out(BlockDecoder::imageBytes(format, size));
    uint8_t* block = out.data();
    for (unsigned by = 0; by < size.y; by += 4) {
        for (unsigned bx = 0; bx < size.x; bx += 4, block += BlockDecoder::blockBytes(format)) {
            if (format == BlockFormat::BC4 || format == BlockFormat::BC5) {
                for (unsigned c = 0; c < (format == BlockFormat::BC5 ? 2u : 1u); ++c) {
                    const auto values = gatherChannel(texels, size, channels, c, bx, by);
                    encodeBC4Block(values.data(), block + 8 * c);
                }
                continue;
            }
            std::array<uint8_t, 64> rgba{};
            for (unsigned c = 0; c < 4; ++c) {
                const auto values = gatherChannel(texels, size, channels, std::min(c, channels - 1), bx, by);
                for (int t = 0; t < 16; ++t) {
                    rgba[4 * t + c] = c < channels ? values[t] : 255;
                }
            }
            const int flags = (format == BlockFormat::BC1   ? squish::kDxt1
                               : format == BlockFormat::BC2 ? squish::kDxt3
                                                            : squish::kDxt5)
                              | squish::kColourClusterFit;
            squish::Compress(rgba.data(), block, flags);
            if (decoder != CompressionVendorOptimization::Generic) {
                // BC2 and BC3 keep their colour block after the alpha block and decode it with
                // four colours whatever the end points' order.
                const bool bc1 = format == BlockFormat::BC1;
                repickColorIndices(bc1 ? block : block + 8, rgba.data(), !bc1, decoder);
            }
        }
    }
    return out;
}

std::vector<uint8_t> BlockCompressor::compressFast(BlockFormat format, std::span<const uint8_t> texels, glm::uvec2 size,
                                                   unsigned channels)
{
    const bool dxt1 = format == BlockFormat::BC1 && (channels == 3 || channels == 4);
    const bool dxt5 = format == BlockFormat::BC3 && channels == 4;
    if (!dxt1 && !dxt5) {
        return compress(format, texels, size, channels);
    }
    if (size.x == 0 || size.y == 0 || texels.size() < size_t(size.x) * size.y * channels) {
        return {};
    }
    const auto width = static_cast<int32_t>(size.x), height = static_cast<int32_t>(size.y);
    const auto stride = static_cast<int32_t>(size.x * channels);
    std::vector<uint8_t> out(BlockDecoder::imageBytes(format, size));
    if (dxt5) {
        compressImageFast_DXT5<false>(texels.data(), width, height, stride, out.data());
    } else if (channels == 4) {
        compressImageFast_DXT1<4>(texels.data(), width, height, stride, out.data());
    } else {
        compressImageFast_DXT1<3>(texels.data(), width, height, stride, out.data());
    }
    return out;
}

std::vector<uint8_t> BlockCompressor::compressYCoCg(std::span<const uint8_t> texels, glm::uvec2 size)
{
    if (size.x == 0 || size.y == 0 || texels.size() < size_t(size.x) * size.y * 4) {
        return {};
    }
    std::vector<uint8_t> out(BlockDecoder::imageBytes(BlockFormat::BC3, size));
    compressImageFast_DXT5<true>(texels.data(), static_cast<int32_t>(size.x), static_cast<int32_t>(size.y),
                                 static_cast<int32_t>(size.x * 4), out.data());
    return out;
}

} // namespace vistrel::renderer::texcompress
