// The dominant velocity of each tile of 20 x 20 output pixels, gathered from its ten rows
// ("TileRows", MotionBlurTileRows.glsl): the longest of them, the first of equal ones, limited
// to the largest radius of "MotionBlurClassifyParameters". Blue: 1 where any of the rows holds a
// surface (always without the depth weighting), 0 where the tile is all sky. Alpha: 1 where every
// row found all its velocities at the largest radius or faster, else 0.
#include "../Frame/FullScreen.glsl"
#include "MotionBlurCommon.glsl"
#include "../Frame/WholeTexel.glsl"

#if defined(_FRAGMENT_)
layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

layout(set = 0, binding = 1) uniform sampler2D TileRows;
layout(std140, set = 0, binding = 2) uniform MotionBlurClassifyParametersBlock
{
    float maximumRadius;
    float exposureFraction;
    vec2 resolution;
} MotionBlurClassifyParameters;

const int RowsPerTile = 10;

void main()
{
    ivec2 tile = wholeTexel(gl_FragCoord.xy);
    ivec2 size = textureSize(TileRows, 0);
    float radius = MotionBlurClassifyParameters.maximumRadius;
    vec2 longest = vec2(0.0);
    float surface = 0.0;
    float fast = 1.0;
    for (int y = 0; y < RowsPerTile; ++y) {
        vec4 row = texelFetch(TileRows, min(ivec2(tile.x * RowsPerTile + y, tile.y), size - 1), 0);
        if (dot(row.rg, row.rg) > dot(longest, longest)) {
            longest = row.rg;
        }
        surface = max(surface, row.b);
        fast = min(fast, row.a);
    }
    float length = length(longest);
    if (length > radius) {
        longest *= radius / length;
    }
    outColor = vec4(encodeTileVelocity(longest, radius), surface, fast);
}
#endif
