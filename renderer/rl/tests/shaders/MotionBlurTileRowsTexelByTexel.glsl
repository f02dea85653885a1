// The reference for motion blur's tile rows (MotionBlurTileRows.glsl): each search reads its
// texels one at a time, as the pass did before it read them in blocks of 2 x 2. The pass must
// write the same texels, bit for bit. Loaded into a test's shader folder, beside the installed
// "Vistrel" folder.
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
// need not read them (the velocity texture then has the camera's resolution); otherwise 0.
#include "Vistrel/Frame/CameraData.glsl"
#include "Vistrel/Frame/FullScreen.glsl"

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
// 1 where every velocity texel from `first` to `last` smears at least as far as the largest
// radius, as the filter measures a sample's speed; the first slower one ends the search.
float allAtLargestRadius(ivec2 first, ivec2 last)
{
    vec2 resolution = MotionBlurClassifyParameters.resolution;
    for (int y = first.y; y <= last.y; ++y) {
        for (int x = first.x; x <= last.x; ++x) {
            vec2 v = texelFetch(VelocityTex, ivec2(x, y), 0).rg;
            if (!(length(v * resolution) * MotionBlurClassifyParameters.exposureFraction
                  >= MotionBlurClassifyParameters.maximumRadius)) {
                return 0.0;
            }
        }
    }
    return 1.0;
}
#endif

#if defined(SURFACES)
// 1 where the strip `strip` of the tile column `column` holds a surface.
float stripSurface(int column, int strip, vec2 strips)
{
    ivec2 depthSize = textureSize(DepthTex, 0);
    vec2 cell = vec2(column, strip);
    vec2 scale = vec2(depthSize) / max(strips, vec2(1.0));
    ivec2 first = clamp(ivec2(floor(cell * scale)) - ivec2(1, 0), ivec2(0), depthSize - 1);
    ivec2 last = clamp(ivec2(ceil((cell + 1.0) * scale)) - ivec2(0, 1), ivec2(0), depthSize - 1);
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
#endif

void main()
{
    ivec2 texel = ivec2(gl_FragCoord.xy);
    ivec2 tile = ivec2(texel.x / RowsPerTile, texel.y);
    int row = texel.x - tile.x * RowsPerTile;
    ivec2 velocitySize = textureSize(VelocityTex, 0);
    vec2 tileSize = 20.0 * vec2(velocitySize) / max(MotionBlurClassifyParameters.resolution, vec2(1.0));
    vec2 origin = vec2(tile) * tileSize;
    vec2 longest = vec2(0.0);
    for (int x = 0; x < RowsPerTile; ++x) {
        ivec2 p = min(ivec2(origin + (vec2(x, row) + 0.5) * tileSize / 10.0), velocitySize - 1);
        vec2 v = texelFetch(VelocityTex, p, 0).rg * MotionBlurClassifyParameters.resolution
                 * MotionBlurClassifyParameters.exposureFraction;
        if (dot(v, v) > dot(longest, longest)) {
            longest = v;
        }
    }
    float surface = 1.0;
#if defined(SURFACES)
    if (CameraDataUbo.projectionType != 1) {
        vec2 strips = MotionBlurTileRowsParameters.tiles * vec2(1.0, float(StripsPerTile));
        int strip = tile.y * StripsPerTile + 2 * row;
        surface = max(stripSurface(tile.x, strip, strips), stripSurface(tile.x, strip + 1, strips));
    }
#endif
    float fast = 0.0;
#if defined(FAST_SPEEDS)
    {
        // The row's share of the tile's pixels, the last tiles to the image's edge. A pixel's
        // smear reaches at most half the largest radius, less than the tiles spread over it.
        vec2 tiles = MotionBlurTileRowsParameters.tiles;
        vec2 pixelsPerTile = vec2(velocitySize) / max(tiles, vec2(1.0));
        float rowHeight = pixelsPerTile.y / float(RowsPerTile);
        vec2 rowOrigin = vec2(tile) * pixelsPerTile + vec2(0.0, float(row) * rowHeight);
        ivec2 first = ivec2(floor(rowOrigin));
        ivec2 last = ivec2(ceil(rowOrigin + vec2(pixelsPerTile.x, rowHeight))) - 1;
        if (tile.x >= int(tiles.x) - 1) {
            last.x = velocitySize.x - 1;
        }
        if (tile.y >= int(tiles.y) - 1 && row == RowsPerTile - 1) {
            last.y = velocitySize.y - 1;
        }
        fast = allAtLargestRadius(clamp(first, ivec2(0), velocitySize - 1), clamp(last, ivec2(0), velocitySize - 1));
    }
#endif
    outColor = vec4(longest, surface, fast);
}
#endif
