// The circle-of-confusion range of each tile of 16 x 16 pixels of the depth ("DepthTex"):
// r the largest radius, g the largest radius in front of the focal plane, b the smallest radius,
// all magnitudes in half-resolution pixels.
#include "../Frame/CameraData.glsl"
#include "../Frame/FullScreen.glsl"
#include "DofCommon.glsl"

#if defined(_FRAGMENT_)
layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

layout(set = 0, binding = 1) uniform sampler2D DepthTex;

void main()
{
    ivec2 depthSize = textureSize(DepthTex, 0);
    ivec2 origin = ivec2(gl_FragCoord.xy) * 16;
    float largest = 0.0;
    float nearest = 0.0;
    float smallest = 1e6;
    for (int y = 0; y < 16; y += 2) {
        for (int x = 0; x < 16; x += 2) {
            ivec2 p = min(origin + ivec2(x, y), depthSize - 1);
            float coc = circleOfConfusion(texelFetch(DepthTex, p, 0).r);
            largest = max(largest, abs(coc));
            nearest = max(nearest, -coc);
            smallest = min(smallest, abs(coc));
        }
    }
    outColor = vec4(largest, nearest, smallest, 0.0);
}
#endif
