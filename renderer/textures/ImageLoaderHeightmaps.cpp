/*
 * Turns greyscale height maps into normal maps and reworks images that carry a height in their
 * alpha channel, always on the one image the loader holds. Work on the pixels starts with
 * uncompressDataIfOnlyCompressed(true), and a failure there leaves the method without further
 * change. Methods that build a new bitmap hand it over through setBitmap, while
 * prepareCombinedMapHeight edits the alpha bytes in place. The brightness range found by
 * computeOrGetBrightnessRange is shared through m_brightnessRange, so it has to be kept in step
 * when the heights are stretched.
 */
#include "textures/ImageLoader.h"

#include "textures/HeightmapFilters.h"

#include <FreeImage.h>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vistrel::renderer::TextureUtils {

namespace {

// Maps -1..1 to 0..255 and truncates: -1 gives 0, 0 gives 127 (from 127.5) and 1 gives 255.
uint8_t unitToByte(float v)
{
    return static_cast<uint8_t>(static_cast<unsigned>((v + 1.0f) * 0.5f * 255.0f) & 0xFFu);
}

} // namespace

void ImageLoader::generateNormalMapFromHeightMap(float strength, bool useBrightnessRange, bool invert)
{
    if (!uncompressDataIfOnlyCompressed(true) || m_cocgxy) {
        return;
    }
    const PixelFormat format = getBitmapPixelFormat();
    if (format != PixelFormat::PF_GREYSCALE && format != PixelFormat::PF_GREYSCALE16) {
        return;
    }
    const bool wide = format == PixelFormat::PF_GREYSCALE16;
    const glm::uvec2 range = useBrightnessRange ? computeOrGetBrightnessRange() : glm::uvec2(0, wide ? 65535u : 255u);
    // With z = 1 / (s * slope), strength 1 gives z of about 0.17 with the brightness range and
    // 1.67 without it, so the first tilts normals ten times as strongly for the same gradient.
    const float slope = useBrightnessRange ? 6.0f : 0.6f;
    // Strength 0 would divide by zero below. The smallest normal float keeps z finite but huge,
    // which makes the normals point straight along z.
    const float s = strength == 0.0f ? std::numeric_limits<float>::min() : strength;
    // The sign of the strength is dropped here; only invert turns the slopes round. The lower
    // bound keeps z above 0 for very large strengths.
    const float z = std::max(0.001f, std::abs(1.0f / (s * slope)));
    // A flat range has no slope at all.
    const float inverseRange = range.y > range.x ? 1.0f / static_cast<float>(range.y - range.x) : 0.0f;
    const unsigned width = m_resolution.x, height = m_resolution.y;
    BitmapPtr normals(FreeImage_Allocate(static_cast<int>(width), static_cast<int>(height), 32));
    if (!normals || width == 0 || height == 0) {
        return;
    }
    FIBITMAP* heights = m_bitmap.get();
    // Height scaled to 0..1 within the range. The comparison comes before the unsigned
    // subtraction, which would wrap round for a value below range.x.
    auto h = [&](unsigned row, unsigned column) {
        const BYTE* line = FreeImage_GetScanLine(heights, static_cast<int>(row));
        const unsigned v = wide ? reinterpret_cast<const uint16_t*>(line)[column] : line[column];
        return v > range.x ? static_cast<float>(v - range.x) * inverseRange : 0.0f;
    };
    for (int row = 0; row < static_cast<int>(height); ++row) {
        const auto y = static_cast<unsigned>(row);
        // Neighbours wrap at the borders, so a tiling height map gives a tiling normal map. With a
        // single row, up and down are both that row and dy becomes 0.
        const unsigned up = y == 0 ? height - 1 : y - 1, down = y + 1 == height ? 0 : y + 1;
        BYTE* target = FreeImage_GetScanLine(normals.get(), row);
        for (unsigned x = 0; x < width; ++x) {
            const unsigned left = x == 0 ? width - 1 : x - 1, right = x + 1 == width ? 0 : x + 1;
            // Sobel weights 1, 2, 1 on either side: a step from 0 on the left to 1 on the right
            // gives dx = 4.
            float dx =
                (2 * h(y, right) + h(up, right) + h(down, right)) - (2 * h(y, left) + h(up, left) + h(down, left));
            float dy = (2 * h(down, x) + h(down, left) + h(down, right)) - (2 * h(up, x) + h(up, left) + h(up, right));
            if (invert) {
                dx = -dx;
                dy = -dy;
            }
            // In double precision: z reaches 1e38 for a strength near 0, and its square must not
            // overflow into a zero normal.
            const glm::vec3 n = glm::vec3(glm::normalize(glm::dvec3(dx, dy, z)));
            const float height01 = invert ? 1.0f - h(y, x) : h(y, x);
            // The normal goes into bytes 0 to 2 and the height into byte 3, the order in which
            // getPixel reads PF_RGBA.
            target[4 * x] = unitToByte(n.x);
            target[4 * x + 1] = unitToByte(n.y);
            target[4 * x + 2] = unitToByte(n.z);
            target[4 * x + 3] = static_cast<uint8_t>(static_cast<unsigned>(height01 * 255.0f) & 0xFFu);
        }
    }
    // The kept brightness range stays the height map's.
    setBitmap(std::move(normals));
}

void ImageLoader::preInitNormalHeightmap(bool normalize, bool invert)
{
    if (!uncompressDataIfOnlyCompressed(true)) {
        return;
    }
    glm::uvec2 range = computeOrGetBrightnessRange();
    if (normalize) {
        // Only a narrow range is stretched: 100..200 spans 100 and qualifies, 50..200 spans 150
        // and stays as it is.
        if (range.y >= range.x && range.y - range.x <= 126) {
            normalizeHeightmap(m_bitmap.get(), range);
            // computeOrGetBrightnessRange answers from this field when it is set, so the call
            // below would otherwise still return the range from before the stretch.
            m_brightnessRange = glm::uvec2(0, 255);
            setBitmap(BitmapPtr(applySelectiveGauss_8(m_bitmap.release(), 16)));
        }
        range = computeOrGetBrightnessRange();
    } else {
        range = glm::uvec2(0, 255);
    }
    setBitmap(BitmapPtr(allocCombinedNormalHeightmap(m_bitmap.release(), range, invert)));
}

// The alpha channel ends up in one of three states: untouched, inverted, or all 0 when it does not
// span the whole byte range. Without checkAlphaRange it counts as spanning it.
void ImageLoader::prepareCombinedMapHeight(bool checkAlphaRange, bool invert)
{
    if (!uncompressDataIfOnlyCompressed(true) || getBitmapPixelFormat() != PixelFormat::PF_RGBA) {
        return;
    }
    bool full = true;
    if (checkAlphaRange) {
        uint8_t low = 255, high = 0;
        for (unsigned y = 0; y < m_resolution.y; ++y) {
            const BYTE* line = FreeImage_GetScanLine(m_bitmap.get(), static_cast<int>(y));
            for (unsigned x = 0; x < m_resolution.x; ++x) {
                low = std::min(low, line[4 * x + 3]);
                high = std::max(high, line[4 * x + 3]);
            }
        }
        // Both ends must occur. An alpha of 255 everywhere has low = 255, fails the test and is
        // cleared below, whether or not invert is set.
        full = low == 0 && high == 255;
    }
    if (full && !invert) {
        return;
    }
    for (unsigned y = 0; y < m_resolution.y; ++y) {
        BYTE* line = FreeImage_GetScanLine(m_bitmap.get(), static_cast<int>(y));
        for (unsigned x = 0; x < m_resolution.x; ++x) {
            line[4 * x + 3] = full ? static_cast<BYTE>(255 - line[4 * x + 3]) : BYTE(0);
        }
    }
}

void ImageLoader::adjustNormalMapIntensity(float intensity)
{
    // Intensity 0 means no adjustment, like 1, and not a flattened map. Both are tested first, so
    // such a call does not decompress anything.
    if (intensity == 0.0f || intensity == 1.0f || !uncompressDataIfOnlyCompressed(true)) {
        return;
    }
    setBitmap(BitmapPtr(getAdjustedNormalMap(m_bitmap.release(), intensity)));
}

} // namespace vistrel::renderer::TextureUtils
