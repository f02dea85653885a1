/*
 * Answers format queries from one constant table, indexed directly by the numeric value of the
 * format. The lookup hands out a pointer into that table, so callers never own or free the row and
 * it stays valid for the whole run.
 */
#include "rhi/TextureFormatTable.h"

#include <array>

namespace vistrel::renderer::rhi::detail {

namespace {
// Row order is the enumeration order: row n describes the format numbered n, so a row moved or
// left out shifts the formats after it. The two reserved numbers, 29 and 41, keep rows with empty
// names for this reason. DEPTH_24, numbered 40, reads 24 bits on the GPU but 32 in main memory.
constexpr std::array<TextureFormatInfo, 46> TextureFormatRows = {{
    {"UNDEFINED", 0, 0, 0, 0},
    {"R_8", 1, 8, 8, 8},
    {"R_8UI", 1, 8, 8, 8},
    {"R_16", 1, 16, 16, 16},
    {"R_16UI", 1, 16, 16, 16},
    {"R_16F", 1, 16, 16, 16},
    {"R_32F", 1, 32, 32, 32},
    {"R_32UI", 1, 32, 32, 32},
    {"R_COMPRESSED", 1, 4, 4, 8},
    {"RG_8", 2, 16, 16, 16},
    {"RG_8UI", 2, 16, 16, 16},
    {"RG_16_SNORM", 2, 32, 32, 32},
    {"RG_16F", 2, 32, 32, 32},
    {"RG_16UI", 2, 32, 32, 32},
    {"RG_32F", 2, 64, 64, 64},
    {"RG_32UI", 2, 64, 64, 64},
    {"RG_COMPRESSED", 2, 8, 8, 16},
    {"BGR_8", 3, 24, 24, 24},
    {"RGB_8", 3, 24, 24, 24},
    {"RGB_16", 3, 48, 48, 48},
    {"RGB_16F", 3, 48, 48, 48},
    {"RGB_32F", 3, 96, 96, 96},
    {"RGB_32UI", 3, 96, 96, 96},
    {"RGB_COMPRESSED", 3, 4, 4, 24},
    {"BGR_COMPRESSED", 3, 4, 4, 24},
    {"R_11F_G_11F_B_10F", 3, 32, 32, 32},
    {"RGBA_8", 4, 32, 32, 32},
    {"BGRA_8", 4, 32, 32, 32},
    {"RGBA_8_SNORM", 4, 32, 32, 32},
    {"", 0, 32, 32, 32},
    {"RGBA_16", 4, 64, 64, 64},
    {"RGBA_16F", 4, 64, 64, 64},
    {"RGBA_16UI", 4, 64, 64, 64},
    {"RGBA_32F", 4, 128, 128, 128},
    {"RGBA_32UI", 4, 128, 128, 128},
    {"RGB10_A2", 4, 32, 32, 32},
    {"RGBA_COMPRESSED", 4, 8, 8, 32},
    {"CoCgxY_COMPRESSED", 4, 8, 8, 32},
    {"RGBA_BPTC_UNORM", 4, 8, 8, 32},
    {"DEPTH_16", 1, 16, 16, 16},
    {"DEPTH_24", 1, 24, 32, 32},
    {"", 1, 32, 32, 32},
    {"DEPTH_32F", 1, 32, 32, 32},
    {"DEPTH_24_STENCIL_8", 0, 32, 32, 32},
    {"DEPTH_32_STENCIL_8", 0, 40, 64, 64},
    {"STENCIL_8", 1, 8, 8, 8},
}};
} // namespace

const TextureFormatInfo* textureFormatInfo(TextureFormat format) noexcept
{
    const auto value = static_cast<uint32_t>(format);
    // Value 45 is the last with a row; 46 and above give null.
    return value < TextureFormatRows.size() ? &TextureFormatRows[value] : nullptr;
}

} // namespace vistrel::renderer::rhi::detail
