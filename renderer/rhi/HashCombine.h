#pragma once

// The 64-bit hash combining step shared by pipeline states, render targets, shader keys and
// descriptor layouts: seed XOR (value + golden ratio + (seed << 6) + (seed >> 2)), with
// wrap-around. Callers rely on the exact arithmetic: caches compare nothing but these hashes.

#include <cstdint>
#include <cstring>

namespace vistrel::renderer::rhi {

inline constexpr uint64_t HashCombineConstant = 0x9E3779B97F4A7C15ull;

constexpr uint64_t hashCombine(uint64_t seed, uint64_t value) noexcept
{
    return seed ^ (value + HashCombineConstant + (seed << 6) + (seed >> 2));
}

// A float as it enters a hash: 0 for both zeros, otherwise its IEEE bit pattern (NaN included).
inline uint64_t hashValueOfFloat(float value) noexcept
{
    if (value == 0.0f) {
        return 0;
    }
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

} // namespace vistrel::renderer::rhi
