// The dominant velocity of each tile of 20 x 20 output pixels: the longest of the velocities
// ("VelocityTex", current minus previous position in texture coordinates) inside it, taken to
// pixels of the camera's resolution, scaled by the exposure fraction and limited to the largest
// radius of "MotionBlurClassifyParameters". Blue: with SURFACE_ROWS, 1 where any of the tile's 20
// rows ("SurfaceRows") holds a surface and 0 where the tile is all sky; 1 without them.
#include "../Frame/CameraData.glsl"
#include "../Frame/FullScreen.glsl"
#include "MotionBlurCommon.glsl"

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
#if defined(SURFACE_ROWS)
layout(set = 0, binding = 3) uniform sampler2D SurfaceRows;
#endif

void main()
{
    ivec2 velocitySize = textureSize(VelocityTex, 0);
    vec2 tileSize = 20.0 * vec2(velocitySize) / max(MotionBlurClassifyParameters.resolution, vec2(1.0));
    vec2 origin = floor(gl_FragCoord.xy) * tileSize;
    float radius = MotionBlurClassifyParameters.maximumRadius;
    vec2 longest = vec2(0.0);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            ivec2 p = min(ivec2(origin + (vec2(x, y) + 0.5) * tileSize / 10.0), velocitySize - 1);
            vec2 v = texelFetch(VelocityTex, p, 0).rg * MotionBlurClassifyParameters.resolution
                     * MotionBlurClassifyParameters.exposureFraction;
            if (dot(v, v) > dot(longest, longest)) {
                longest = v;
            }
        }
    }
    float length = length(longest);
    if (length > radius) {
        longest *= radius / length;
    }
    float surface = 1.0;
#if defined(SURFACE_ROWS)
    ivec2 rows = textureSize(SurfaceRows, 0);
    ivec2 tile = ivec2(gl_FragCoord.xy);
    surface = 0.0;
    for (int row = 0; row < 20; ++row) {
        surface = max(surface, texelFetch(SurfaceRows, min(ivec2(tile.x, tile.y * 20 + row), rows - 1), 0).r);
    }
#endif
    outColor = vec4(encodeTileVelocity(longest, radius), surface, 1.0);
}
#endif
