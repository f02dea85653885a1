// Where motion blur's tiles hold surfaces: the tiles (as many as "MotionBlurSurfaceParameters"
// gives in x) each split into 20 rows, one texel a row, 1 where any texel of the depth
// ("DepthTex") under that stretch of the screen is a surface (reversed depth not at or below 0)
// and 0 where all of it is sky; 1 everywhere for an orthographic camera. The classification
// gathers a tile's 20 rows; the filter skips the depth reads of tiles whose neighbourhood is sky.
#include "../Frame/CameraData.glsl"
#include "../Frame/FullScreen.glsl"

#if defined(_FRAGMENT_)
layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

layout(set = 0, binding = 1) uniform sampler2D DepthTex;
layout(std140, set = 0, binding = 2) uniform MotionBlurSurfaceParametersBlock
{
    vec2 size;
} MotionBlurSurfaceParameters;

void main()
{
    ivec2 depthSize = textureSize(DepthTex, 0);
    vec2 cell = floor(gl_FragCoord.xy);
    vec2 scale = vec2(depthSize) / max(MotionBlurSurfaceParameters.size, vec2(1.0));
    // The depth texels the filter reads for points in this cell, and one more on each side across.
    ivec2 first = clamp(ivec2(floor(cell * scale)) - ivec2(1, 0), ivec2(0), depthSize - 1);
    ivec2 last = clamp(ivec2(ceil((cell + 1.0) * scale)) - ivec2(0, 1), ivec2(0), depthSize - 1);
    float surface = CameraDataUbo.projectionType == 1 ? 1.0 : 0.0;
    // The first surface ends the search: over a model's pixels a row costs one read.
    for (int y = first.y; y <= last.y && surface == 0.0; ++y) {
        for (int x = first.x; x <= last.x; ++x) {
            if (!(texelFetch(DepthTex, ivec2(x, y), 0).r <= 0.0)) {
                surface = 1.0;
                break;
            }
        }
    }
    outColor = vec4(surface);
}
#endif
