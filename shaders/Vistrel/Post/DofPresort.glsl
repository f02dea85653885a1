// Half resolution: attachment 0 the signed circle of confusion of each half-resolution pixel (r,
// of its nearest full-resolution depth) and its view distance (g); attachment 1 the scene
// ("sceneColor") averaged over the pixel's 2 x 2 full-resolution pixels.
#include "../Frame/CameraData.glsl"
#include "../Frame/FullScreen.glsl"
#include "DofCommon.glsl"

#if defined(_FRAGMENT_)
layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outPresort;
layout(location = 1) out vec4 outDownsampled;

layout(set = 0, binding = 1) uniform sampler2D cocDilated;
layout(set = 0, binding = 2) uniform sampler2D DepthTex;
layout(set = 0, binding = 3) uniform sampler2D sceneColor;

void main()
{
    ivec2 depthSize = textureSize(DepthTex, 0);
    ivec2 base = ivec2(gl_FragCoord.xy) * 2;
    float nearestDepth = -1.0;
    for (int y = 0; y <= 1; ++y) {
        for (int x = 0; x <= 1; ++x) {
            nearestDepth = max(nearestDepth, texelFetch(DepthTex, min(base + ivec2(x, y), depthSize - 1), 0).r);
        }
    }
    float coc = circleOfConfusion(nearestDepth);
    outPresort = vec4(coc, min(viewDistance(nearestDepth), 60000.0), 0.0, 1.0);
    vec2 uv = (vec2(base) + 1.0) / vec2(textureSize(sceneColor, 0));
    outDownsampled = vec4(textureLod(sceneColor, uv, 0.0).rgb, 1.0);
}
#endif
