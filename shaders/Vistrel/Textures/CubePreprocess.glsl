// A loaded sky box turned about the vertical axis and scaled in brightness: each target texel
// reads the source in the rotated direction; with DOWNSAMPLE four samples a quarter texel apart
// are averaged.
#include "../Frame/FullScreen.glsl"

#if defined(_FRAGMENT_)
#include "CubeCommon.glsl"

layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

layout(set = 0, binding = 0) uniform samplerCube Cubemap;
layout(std140, set = 0, binding = 1) uniform CubePreprocessParamsBlock
{
    mat4 rotation;
    int face;
    float scale;
    float texelSize;
} CubePreprocessParams;

vec3 sampleRotated(vec2 uv)
{
    vec3 d = cubeDirection(CubePreprocessParams.face, uv);
    return textureLod(Cubemap, (CubePreprocessParams.rotation * vec4(d, 0.0)).xyz, 0.0).rgb;
}

void main()
{
#if defined(DOWNSAMPLE)
    float q = 0.25 * CubePreprocessParams.texelSize;
    vec3 c = (sampleRotated(inUv + vec2(-q, -q)) + sampleRotated(inUv + vec2(q, -q)) + sampleRotated(inUv + vec2(-q, q))
              + sampleRotated(inUv + vec2(q, q))) * 0.25;
#else
    vec3 c = sampleRotated(inUv);
#endif
    outColor = vec4(c * CubePreprocessParams.scale, 1.0);
}
#endif
