#pragma once

// Filters that prepare bump textures: stretching an 8-bit height map to the full range, the
// selective Gauss that smooths only among close values, the combined map whose alpha carries the
// height, and the strength change of a normal map; and the CoCgxY pixels of an RGB image. All but normalizeHeightmap return a new bitmap
// and unload the one they were given. Bytes follow our red-green-blue order.

#include <glm/vec2.hpp>

struct FIBITMAP;

namespace vistrel::renderer::TextureUtils {

// In place on an 8-bit image: v := trunc((v - darkest) / (brightest - darkest) * 255); nothing for
// (0, 255); a flat range (brightest <= darkest) makes every value 0.
void normalizeHeightmap(FIBITMAP* image, glm::uvec2 range);
// A new 8-bit image in which each value is the weighted mean over a 17 x 17 window (wrapping at
// the edges) of the values within `threshold` of it; images below 8 x 8 come back unchanged.
FIBITMAP* applySelectiveGauss_8(FIBITMAP* image, int threshold);
// A new 32-bit image: colour bytes 0, byte 3 the height (stretched by the range, inverted when
// asked). A flat range gives height 0 (255 inverted).
FIBITMAP* allocCombinedNormalHeightmap(FIBITMAP* heights, glm::uvec2 range, bool invert);
// A new 32-bit image of CoCgxY pixels (see texcompress::ConvertRGB_to_CoCgxY) from a 24-bit one,
// which it unloads; null (the input unloaded) for other depths.
FIBITMAP* getCoCgxY_From_RGB(FIBITMAP* rgb);
// A new normal map of the same size and depth with every normal's tilt scaled by `factor`
// (clamped to [0, pi/2]); normals shorter than 0.01 are copied.
FIBITMAP* getAdjustedNormalMap(FIBITMAP* normals, float factor);

} // namespace vistrel::renderer::TextureUtils
