#pragma once

// Small images written byte by byte for tests of image readers and copies.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vistrel::testing {

// An uncompressed 24-bit BMP of the size in one colour (rows padded to four bytes).
inline std::vector<unsigned char> bmpImage(std::uint32_t width, std::uint32_t height, unsigned char r, unsigned char g,
                                           unsigned char b)
{
    const std::uint32_t row = (width * 3 + 3) / 4 * 4, pixels = row * height, size = 54 + pixels;
    std::vector<unsigned char> bytes(size, 0);
    const auto put = [&](std::size_t at, std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) {
            bytes[at + std::size_t(i)] = static_cast<unsigned char>(value >> (8 * i));
        }
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put(2, size, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, width, 4);
    put(22, height, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, pixels, 4);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::size_t at = 54 + std::size_t(y) * row + std::size_t(x) * 3;
            bytes[at] = b;
            bytes[at + 1] = g;
            bytes[at + 2] = r;
        }
    }
    return bytes;
}

} // namespace vistrel::testing
