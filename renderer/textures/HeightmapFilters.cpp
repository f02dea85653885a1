/*
 * Works on FreeImage bitmaps row by row to prepare height, normal and colour images. Apart from
 * normalizeHeightmap, which rewrites its argument, the functions take over the bitmap passed in:
 * they hand the same pointer back, or unload it and return another result, so a caller must go on
 * with the returned pointer alone. normalizeHeightmap and allocCombinedNormalHeightmap share one
 * stretch from a darkest and brightest value to 0..1; heights that are already stretched must go
 * into the second with the range (0, 255), or they are stretched twice.
 */
#include "textures/HeightmapFilters.h"

#include "textures/dxt/FastDxt.h"

#include <FreeImage.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace vistrel::renderer::TextureUtils {

namespace {

// The 17 weights add up to 4,090 and serve both axes. The filter divides by the weights that took
// part, so the table need not add up to a power of two or to one.
constexpr std::array<uint32_t, 17> GaussWeights{2,   9,   30,  78,  170, 312, 481, 623, 680,
                                                623, 481, 312, 170, 78,  30,  9,   2};

bool isFullRange(glm::uvec2 range)
{
    return range.x == 0 && range.y == 255;
}

// (v - darkest) / (brightest - darkest) in single precision; 0 for a flat range.
float stretched(uint8_t v, glm::uvec2 range)
{
    // Keeps the reciprocal below away from a zero or negative span.
    if (range.y <= range.x) {
        return 0.0f;
    }
    const float inv = 1.0f / static_cast<float>(static_cast<int>(range.y) - static_cast<int>(range.x));
    return std::clamp((static_cast<float>(v) - static_cast<float>(range.x)) * inv, 0.0f, 1.0f);
}

} // namespace

void normalizeHeightmap(FIBITMAP* image, glm::uvec2 range)
{
    if (!image || isFullRange(range) || FreeImage_GetBPP(image) != 8) {
        return;
    }
    const unsigned width = FreeImage_GetWidth(image), height = FreeImage_GetHeight(image);
    for (unsigned y = 0; y < height; ++y) {
        BYTE* line = FreeImage_GetScanLine(image, static_cast<int>(y));
        for (unsigned x = 0; x < width; ++x) {
            // The cast truncates: with the range (64, 192) the value 128 becomes 0.5, then 127.5,
            // and is stored as 127.
            line[x] = static_cast<BYTE>(stretched(line[x], range) * 255.0f);
        }
    }
}

FIBITMAP* applySelectiveGauss_8(FIBITMAP* image, int threshold)
{
    const int width = static_cast<int>(FreeImage_GetWidth(image)),
              height = static_cast<int>(FreeImage_GetHeight(image));
    if (!image || width < 8 || height < 8 || FreeImage_GetBPP(image) != 8) {
        return image;
    }
    FIBITMAP* out = FreeImage_Allocate(width, height, 8);
    for (int y = 0; y < height; ++y) {
        BYTE* target = FreeImage_GetScanLine(out, y);
        const BYTE* centreLine = FreeImage_GetScanLine(image, y);
        for (int x = 0; x < width; ++x) {
            const int c = centreLine[x];
            // Sums of up to 255 x 4,090 x 4,090 exceed 32 bits: 64-bit accumulators.
            uint64_t total = 0, weights = 0;
            for (int j = -8; j <= 8; ++j) {
                // The remainder of a negative number is negative in C++, hence the second
                // addition: row -8 of a 10-row image gives -8, then 2, which is the row 8 above
                // the top when the image repeats.
                const BYTE* row = FreeImage_GetScanLine(image, ((y + j) % height + height) % height);
                uint64_t rowSum = 0, rowWeight = 0;
                for (int i = -8; i <= 8; ++i) {
                    const int n = row[((x + i) % width + width) % width];
                    // Values too far from the centre lose their weight as well as their share of
                    // the sum, so edges stay sharp: with centre 100 and threshold 10, a neighbour
                    // of 110 counts and one of 111 does not.
                    if (std::abs(c - n) <= threshold) {
                        rowSum += uint64_t(n) * GaussWeights[size_t(i + 8)];
                        rowWeight += GaussWeights[size_t(i + 8)];
                    }
                }
                total += rowSum * GaussWeights[size_t(j + 8)];
                weights += rowWeight * GaussWeights[size_t(j + 8)];
            }
            // The centre passes its own test for any threshold from 0 up, so the weights are zero
            // only for a negative threshold; the value is then kept.
            target[x] = static_cast<BYTE>(weights == 0 ? c : total / weights);
        }
    }
    FreeImage_Unload(image);
    return out;
}

FIBITMAP* allocCombinedNormalHeightmap(FIBITMAP* heights, glm::uvec2 range, bool invert)
{
    if (!heights || FreeImage_GetBPP(heights) != 8) {
        return heights;
    }
    const unsigned width = FreeImage_GetWidth(heights), height = FreeImage_GetHeight(heights);
    FIBITMAP* out = FreeImage_Allocate(static_cast<int>(width), static_cast<int>(height), 32);
    for (unsigned y = 0; y < height; ++y) {
        const BYTE* source = FreeImage_GetScanLine(heights, static_cast<int>(y));
        BYTE* target = FreeImage_GetScanLine(out, static_cast<int>(y));
        for (unsigned x = 0; x < width; ++x) {
            BYTE value;
            if (isFullRange(range)) {
                // The full range stays in integers, so heights pass through exactly and inversion
                // is 255 - v, without the truncation of the float path.
                value = invert ? static_cast<BYTE>(255 - source[x]) : source[x];
            } else {
                const float t = stretched(source[x], range);
                value = static_cast<BYTE>((invert ? 1.0f - t : t) * 255.0f);
            }
            target[4 * x] = target[4 * x + 1] = target[4 * x + 2] = 0;
            target[4 * x + 3] = value;
        }
    }
    FreeImage_Unload(heights);
    return out;
}

FIBITMAP* getCoCgxY_From_RGB(FIBITMAP* rgb)
{
    // Unlike the other filters, a rejected image is not handed back: it is unloaded and null
    // returned, so the caller never owns the input afterwards.
    if (!rgb || FreeImage_GetImageType(rgb) != FIT_BITMAP || FreeImage_GetBPP(rgb) != 24) {
        if (rgb) {
            FreeImage_Unload(rgb);
        }
        return nullptr;
    }
    const unsigned width = FreeImage_GetWidth(rgb), height = FreeImage_GetHeight(rgb);
    FIBITMAP* out = FreeImage_Allocate(static_cast<int>(width), static_cast<int>(height), 32);
    if (out) {
        for (unsigned y = 0; y < height; ++y) {
            texcompress::ConvertRGB_to_CoCgxY(FreeImage_GetScanLine(rgb, static_cast<int>(y)),
                                              static_cast<int32_t>(width), 1,
                                              FreeImage_GetScanLine(out, static_cast<int>(y)));
        }
    }
    FreeImage_Unload(rgb);
    return out;
}

FIBITMAP* getAdjustedNormalMap(FIBITMAP* normals, float factor)
{
    const unsigned bpp = normals ? FreeImage_GetBPP(normals) : 0;
    if (bpp != 24 && bpp != 32) {
        return normals;
    }
    const unsigned width = FreeImage_GetWidth(normals), height = FreeImage_GetHeight(normals), step = bpp / 8;
    FIBITMAP* out = FreeImage_Allocate(static_cast<int>(width), static_cast<int>(height), static_cast<int>(bpp));
    for (unsigned y = 0; y < height; ++y) {
        const BYTE* source = FreeImage_GetScanLine(normals, static_cast<int>(y));
        BYTE* target = FreeImage_GetScanLine(out, static_cast<int>(y));
        for (unsigned x = 0; x < width; ++x) {
            const BYTE* p = source + x * step;
            BYTE* q = target + x * step;
            // Copying first carries over a fourth byte and settles the pixels skipped below.
            std::copy_n(p, step, q);
            float n[3] = {p[0] / 255.0f * 2 - 1, p[1] / 255.0f * 2 - 1, p[2] / 255.0f * 2 - 1};
            const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            // A direction this short is mostly rounding: the bytes (127, 127, 127) decode to a
            // length of about 0.007.
            if (length < 0.01f) {
                continue;
            }
            for (float& c : n) {
                c /= length;
            }
            // The angle from the z axis is the tilt. Limiting it to a quarter turn keeps the new z
            // from going negative, however large the factor.
            const float theta = std::min(std::max(std::acos(std::clamp(n[2], -1.0f, 1.0f)) * factor, 0.0f), 1.5707964f);
            const float z = std::cos(theta);
            const float planar = n[0] * n[0] + n[1] * n[1];
            // Rescales x and y so that the result has unit length again. For (0.6, 0, 0.8) and
            // factor 2 the new z is 0.28, planar is 0.36 and s is 1.6, giving (0.96, 0, 0.28). An
            // upright normal has no direction to lean in, so s is 0.
            const float s = planar > 0.0f ? std::sqrt((1.0f - z * z) / planar) : 0.0f;
            const float adjusted[3] = {n[0] * s, n[1] * s, z};
            for (int c = 0; c < 3; ++c) {
                q[c] = static_cast<BYTE>((adjusted[c] + 1.0f) * 0.5f * 255.0f);
            }
        }
    }
    FreeImage_Unload(normals);
    return out;
}

} // namespace vistrel::renderer::TextureUtils
