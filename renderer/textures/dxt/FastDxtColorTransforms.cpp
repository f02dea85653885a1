// Fast DXT: the CoCgxY colour transforms, lossy and reversible.
#include "textures/dxt/FastDxt.h"

#include <algorithm>

namespace vistrel::renderer::texcompress {

namespace {

int64_t pixelCount(int32_t width, int32_t height)
{
    // A zero or negative size gives no pixels, so the loops touch no memory. The 64-bit product
    // holds sizes such as 65536 by 65536.
    return width > 0 && height > 0 ? int64_t(width) * height : 0;
}

uint8_t clampByte(int value)
{
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

} // namespace

// Division drops fractions, so the round trip may be slightly off: 200, 100, 50 is stored as 203,
// 116, 0, 112 and returns as 199, 100, 49.
void ConvertRGB_to_CoCgxY(const uint8_t* source, int32_t width, int32_t height, uint8_t* destination)
{
    for (int64_t i = 0, n = pixelCount(width, height); i < n; ++i, source += 3, destination += 4) {
        const int r = source[0], g = source[1], b = source[2];
        destination[0] = static_cast<uint8_t>(128 + (r - b) / 2);
        destination[1] = static_cast<uint8_t>(128 + (2 * g - r - b) / 4);
        destination[2] = 0;
        destination[3] = static_cast<uint8_t>((r + 2 * g + b) >> 2);
    }
}

void ConvertCoCgxY_to_RGB(const uint8_t* source, int32_t width, int32_t height, uint8_t* destination)
{
    for (int64_t i = 0, n = pixelCount(width, height); i < n; ++i, source += 4, destination += 3) {
        const int co = source[0] - 128, cg = source[1] - 128, y = source[3];
        // Dropped fractions and altered input can push a sum outside 0 to 255, so it is clamped
        // rather than wrapped.
        destination[0] = clampByte(y + co - cg);
        destination[1] = clampByte(y + cg);
        destination[2] = clampByte(y - co - cg);
    }
}

// Loses nothing because every step wraps modulo 256 and can be undone: 200, 100, 50 gives co 150,
// t 125, cg 231 and y 240.
void ConvertRGB_to_CoCgxY_rev(const uint8_t* source, int32_t width, int32_t height, uint8_t* destination)
{
    for (int64_t i = 0, n = pixelCount(width, height); i < n; ++i, source += 3, destination += 4) {
        const uint8_t r = source[0], g = source[1], b = source[2];
        const auto co = static_cast<uint8_t>(r - b);
        const auto t = static_cast<uint8_t>(b + (co >> 1));
        const auto cg = static_cast<uint8_t>(g - t);
        destination[0] = co;
        destination[1] = cg;
        destination[2] = 0;
        destination[3] = static_cast<uint8_t>(t + (cg >> 1));
    }
}

void ConvertCoCgxY_to_RGB_rev(const uint8_t* source, int32_t width, int32_t height, uint8_t* destination)
{
    for (int64_t i = 0, n = pixelCount(width, height); i < n; ++i, source += 4, destination += 3) {
        const uint8_t co = source[0], cg = source[1], y = source[3];
        // Undoes the forward steps in reverse order with the same unsigned shifts. For the values
        // above, t = 240 - 115 = 125, g = 100, b = 50 and r = 200. Clamping here would break the
        // wraparound.
        const auto t = static_cast<uint8_t>(y - (cg >> 1));
        const auto g = static_cast<uint8_t>(cg + t);
        const auto b = static_cast<uint8_t>(t - (co >> 1));
        destination[0] = static_cast<uint8_t>(b + co);
        destination[1] = g;
        destination[2] = b;
    }
}

} // namespace vistrel::renderer::texcompress
