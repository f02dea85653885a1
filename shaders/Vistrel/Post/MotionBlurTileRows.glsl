// The first half of motion blur's tile velocities, one texel for each of a tile's ten sample rows
// (tiles x 10 wide, tiles high: texel (10 tx + y, ty) is row y of tile (tx, ty)), so that the
// software GPU runs ten of its threads on what one would otherwise gather alone. Red and green:
// the longest of the row's ten velocities ("VelocityTex", current minus previous position in
// texture coordinates, taken to pixels of the camera's resolution and scaled by the exposure
// fraction), the first of equal ones, unclamped. Blue: with SURFACES, 1 where any depth texel
// ("DepthTex") under two of the tile's twenty strips of rows is a surface (reversed depth not at
// or below 0; strips 2y and 2y + 1, each one twentieth of the tile's height and one texel more
// on each side across), 0 where all of it is sky, 1 everywhere for an orthographic camera;
// without SURFACES, 1. Alpha: with FAST_SPEEDS, 1 where every velocity texel under the row's two
// strips is at least as fast as the largest radius, by the filter's own measure, so that the filter
// need not read them (the velocity texture then has the camera's resolution); otherwise 0. Both
// searches read their texels four at a time, in blocks of 2 x 2 (one gather of depths, two of
// velocities), where the texels span two columns and two rows or more; on whole tiles of 20 x 20
// pixels the speed search's blocks also hold the row's ten samples. Of a subsampled frame both read
// only the part of their textures it shaded, which covers the whole view.
#include "../Frame/CameraData.glsl"
#include "../Frame/FullScreen.glsl"
#include "../Frame/WholeTexel.glsl"

#if defined(_FRAGMENT_)
layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

layout(set = 0, binding = 1) uniform sampler2D VelocityTex;
layout(std140, set = 0, binding = 2) uniform MotionBlurClassifyParametersBlock
{
    float maximumRadius;
    float exposureFraction;
    vec2 resolution;
} MotionBlurClassifyParameters;
#if defined(SURFACES)
layout(set = 0, binding = 3) uniform sampler2D DepthTex;
#endif
#if defined(SURFACES) || defined(FAST_SPEEDS)
layout(std140, set = 0, binding = 4) uniform MotionBlurTileRowsParametersBlock
{
    // The tiles in x and y.
    vec2 tiles;
} MotionBlurTileRowsParameters;
#endif

const int RowsPerTile = 10;
const int StripsPerTile = 20;

#if defined(FAST_SPEEDS)
// Whether the velocity `v` smears at least as far as the largest radius, as the filter measures
// a sample's speed.
bool atLargestRadius(vec2 v)
{
    return length(v * MotionBlurClassifyParameters.resolution) * MotionBlurClassifyParameters.exposureFraction
           >= MotionBlurClassifyParameters.maximumRadius;
}

// 1 where every velocity texel from `first` to `last` smears at least as far as the largest
// radius; the first slower one ends the search.
float allAtLargestRadius(ivec2 first, ivec2 last)
{
    for (int y = first.y; y <= last.y; ++y) {
        for (int x = first.x; x <= last.x; ++x) {
            if (!atLargestRadius(texelFetch(VelocityTex, ivec2(x, y), 0).rg)) {
                return 0.0;
            }
        }
    }
    return 1.0;
}

// The same in blocks of 2 x 2 (see anySurfaceInBlocks); the first block holding a slower one ends
// the search.
float allAtLargestRadiusInBlocks(ivec2 first, ivec2 last)
{
    vec2 texel = 1.0 / vec2(textureSize(VelocityTex, 0));
    for (int y = first.y; y <= last.y; y += 2) {
        int by = min(y, last.y - 1);
        for (int x = first.x; x <= last.x; x += 2) {
            int bx = min(x, last.x - 1);
            vec2 corner = vec2(bx + 1, by + 1) * texel;
            vec4 xs = textureGather(VelocityTex, corner, 0);
            vec4 ys = textureGather(VelocityTex, corner, 1);
            if (!(atLargestRadius(vec2(xs.x, ys.x)) && atLargestRadius(vec2(xs.y, ys.y))
                  && atLargestRadius(vec2(xs.z, ys.z)) && atLargestRadius(vec2(xs.w, ys.w)))) {
                return 0.0;
            }
        }
    }
    return 1.0;
}
#endif

// The texels of a G-buffer texture of `size` that the frame shaded, from the origin: all of them
// unless the frame was subsampled.
ivec2 shadedTexels(ivec2 size)
{
    return min(ivec2(CameraDataUbo.shadingResolution), size);
}

#if defined(SURFACES)
// The first and last depth texels under the strip `strip` of the tile column `column`.
void stripTexels(int column, int strip, vec2 strips, out ivec2 first, out ivec2 last)
{
    ivec2 depthSize = shadedTexels(textureSize(DepthTex, 0));
    vec2 cell = vec2(column, strip);
    vec2 scale = vec2(depthSize) / max(strips, vec2(1.0));
    first = clamp(wholeTexel(cell * scale) - ivec2(1, 0), ivec2(0), depthSize - 1);
    last = clamp(wholeTexel(ceil((cell + 1.0) * scale)) - ivec2(0, 1), ivec2(0), depthSize - 1);
}

// 1 where any texel from `first` to `last` is a surface.
float anySurface(ivec2 first, ivec2 last)
{
    // The first surface ends the search: over a model's pixels a strip costs one read.
    for (int y = first.y; y <= last.y; ++y) {
        for (int x = first.x; x <= last.x; ++x) {
            if (!(texelFetch(DepthTex, ivec2(x, y), 0).r <= 0.0)) {
                return 1.0;
            }
        }
    }
    return 0.0;
}

// The same, four texels a read, for texels spanning two columns and two rows or more: blocks of
// 2 x 2 from `first`, the last of each row and column moved back to end at `last` (a texel read
// twice changes neither search), each gathered at the corner its four texels share.
float anySurfaceInBlocks(ivec2 first, ivec2 last)
{
    vec2 texel = 1.0 / vec2(textureSize(DepthTex, 0));
    for (int y = first.y; y <= last.y; y += 2) {
        int by = min(y, last.y - 1);
        for (int x = first.x; x <= last.x; x += 2) {
            int bx = min(x, last.x - 1);
            vec4 depths = textureGather(DepthTex, vec2(bx + 1, by + 1) * texel, 0);
            if (any(not(lessThanEqual(depths, vec4(0.0))))) {
                return 1.0;
            }
        }
    }
    return 0.0;
}
#endif

// The velocity at `p` in pixels of the camera's resolution, scaled by the exposure fraction.
vec2 smear(ivec2 p)
{
    return texelFetch(VelocityTex, p, 0).rg * MotionBlurClassifyParameters.resolution
           * MotionBlurClassifyParameters.exposureFraction;
}

void main()
{
    ivec2 texel = wholeTexel(gl_FragCoord.xy);
    ivec2 tile = ivec2(texel.x / RowsPerTile, texel.y);
    int row = texel.x - tile.x * RowsPerTile;
    ivec2 velocitySize = shadedTexels(textureSize(VelocityTex, 0));
    vec2 tileSize = 20.0 * vec2(velocitySize) / max(MotionBlurClassifyParameters.resolution, vec2(1.0));
    vec2 origin = vec2(tile) * tileSize;
    vec2 longest = vec2(0.0);
    float fast = 0.0;
    // Whether the longest velocity was found in the search for speeds below the radius.
    bool found = false;
#if defined(FAST_SPEEDS)
    {
        // The row's share of the tile's pixels, the last tiles to the image's edge. A pixel's
        // smear reaches at most half the largest radius, less than the tiles spread over it.
        vec2 tiles = MotionBlurTileRowsParameters.tiles;
        vec2 pixelsPerTile = vec2(velocitySize) / max(tiles, vec2(1.0));
        float rowHeight = pixelsPerTile.y / float(RowsPerTile);
        vec2 rowOrigin = vec2(tile) * pixelsPerTile + vec2(0.0, float(row) * rowHeight);
        ivec2 first = wholeTexel(rowOrigin);
        ivec2 last = wholeTexel(ceil(rowOrigin + vec2(pixelsPerTile.x, rowHeight))) - 1;
        if (tile.x >= wholeTexel(tiles.x) - 1) {
            last.x = velocitySize.x - 1;
        }
        if (tile.y >= wholeTexel(tiles.y) - 1 && row == RowsPerTile - 1) {
            last.y = velocitySize.y - 1;
        }
        first = clamp(first, ivec2(0), velocitySize - 1);
        last = clamp(last, ivec2(0), velocitySize - 1);
        if (last - first == ivec2(2 * RowsPerTile - 1, 1)) {
            // Twenty columns and two rows (whole tiles of 20 x 20 pixels): the ten blocks of 2 x 2
            // in turn, the second texel of each across and down one of the row's ten samples. The
            // samples are taken from the blocks' gathers while the search goes on, read on their
            // own once a slower texel ended it (or where a sample lies elsewhere).
            vec2 texelSize = 1.0 / vec2(textureSize(VelocityTex, 0));
            fast = 1.0;
            for (int x = 0; x < RowsPerTile; ++x) {
                ivec2 p = min(wholeTexel(origin + (vec2(x, row) + 0.5) * tileSize / 10.0), velocitySize - 1);
                ivec2 block = first + ivec2(2 * x, 0);
                vec2 v;
                if (fast > 0.5) {
                    vec2 corner = vec2(block + 1) * texelSize;
                    vec4 xs = textureGather(VelocityTex, corner, 0);
                    vec4 ys = textureGather(VelocityTex, corner, 1);
                    if (!(atLargestRadius(vec2(xs.x, ys.x)) && atLargestRadius(vec2(xs.y, ys.y))
                          && atLargestRadius(vec2(xs.z, ys.z)) && atLargestRadius(vec2(xs.w, ys.w)))) {
                        fast = 0.0;
                    }
                    v = p == block + 1 ? vec2(xs.y, ys.y) * MotionBlurClassifyParameters.resolution
                                             * MotionBlurClassifyParameters.exposureFraction
                                       : smear(p);
                } else {
                    v = smear(p);
                }
                if (dot(v, v) > dot(longest, longest)) {
                    longest = v;
                }
            }
            found = true;
        } else {
            fast = all(greaterThan(last, first)) ? allAtLargestRadiusInBlocks(first, last)
                                                 : allAtLargestRadius(first, last);
        }
    }
#endif
    if (!found) {
        for (int x = 0; x < RowsPerTile; ++x) {
            vec2 v = smear(min(wholeTexel(origin + (vec2(x, row) + 0.5) * tileSize / 10.0), velocitySize - 1));
            if (dot(v, v) > dot(longest, longest)) {
                longest = v;
            }
        }
    }
    float surface = 1.0;
#if defined(SURFACES)
    if (CameraDataUbo.projectionType != 1) {
        vec2 strips = MotionBlurTileRowsParameters.tiles * vec2(1.0, float(StripsPerTile));
        int strip = tile.y * StripsPerTile + 2 * row;
        // The two strips lie one after the other: their texels make one rectangle.
        ivec2 first, last, unused;
        stripTexels(tile.x, strip, strips, first, unused);
        stripTexels(tile.x, strip + 1, strips, unused, last);
        surface = all(greaterThan(last, first)) ? anySurfaceInBlocks(first, last) : anySurface(first, last);
    }
#endif
    outColor = vec4(longest, surface, fast);
}
#endif
