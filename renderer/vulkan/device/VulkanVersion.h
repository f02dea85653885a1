#pragma once

// Comparison of versions in Vulkan packing (major in bits 22 and up, minor in bits 12 to 21,
// patch in bits 0 to 11), by major, then minor, then patch.

#include <cstdint>
#include <string>
#include <tuple>

namespace vistrel::renderer::vulkan::detail {

constexpr std::tuple<uint32_t, uint32_t, uint32_t> versionParts(uint32_t version) noexcept
{
    return {version >> 22, (version >> 12) & 0x3FF, version & 0xFFF};
}

constexpr bool isHigher(uint32_t a, uint32_t b) noexcept
{
    return versionParts(a) > versionParts(b);
}
constexpr bool isHigherOrEqual(uint32_t a, uint32_t b) noexcept
{
    return versionParts(a) >= versionParts(b);
}
constexpr bool isLowerOrEqual(uint32_t a, uint32_t b) noexcept
{
    return versionParts(a) <= versionParts(b);
}

// "major.minor.patch".
inline std::string versionToString(uint32_t version)
{
    const auto [major, minor, patch] = versionParts(version);
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

} // namespace vistrel::renderer::vulkan::detail
