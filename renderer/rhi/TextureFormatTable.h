#pragma once

// The per-format table: name, channel count and bits per texel on the GPU and in main memory.

#include "rhi/TextureFormat.h"

#include <cstdint>
#include <string_view>

namespace vistrel::renderer::rhi::detail {

struct TextureFormatInfo {
    std::string_view name;
    // 0 where the channel query reports an unknown count.
    uint32_t channels;
    // 0 where the size queries report an unknown format.
    uint32_t gpuBits;
    uint32_t mainBits;
    // Main-memory bits when a compressed format is held decompressed; equals mainBits otherwise.
    uint32_t mainBitsDecompressed;
};

// The row of a format, or null for a value outside the table (above 45).
const TextureFormatInfo* textureFormatInfo(TextureFormat format) noexcept;

} // namespace vistrel::renderer::rhi::detail
