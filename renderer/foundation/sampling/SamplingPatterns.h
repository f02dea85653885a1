#pragma once

// Low-discrepancy sample sequences (camera jitter, sample points of boxes and triangles).

#include <cstdint>

#include <glm/vec2.hpp>

class SamplingPatterns {
public:
    // The radical inverse of (index modulo 1023) in the base, accumulated in single precision
    // digit by digit: a float in [0, 1), 0 when the index is a multiple of 1023 (and for a base
    // below 2, which has no digits).
    static float Halton(std::uint64_t index, std::uint64_t base) noexcept;
    // (Halton(index, 2), Halton(index, 3)).
    static glm::vec2 Halton23(std::uint64_t index) noexcept;
    // (k / n, base-2 radical inverse of k) with k = i modulo n; (0, 0) when n is 0.
    static glm::vec2 Hammersley(std::uint64_t i, std::uint64_t n) noexcept;
};
