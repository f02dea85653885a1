// Edge smoothing of a procedural sky's sharp level: where the luma of a texel's four neighbours
// (read across face edges) differs strongly from its own, the texel blends towards their mean.
#include "../Frame/FullScreen.glsl"

#if defined(_FRAGMENT_)
#include "CubeCommon.glsl"

layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

layout(set = 0, binding = 0) uniform samplerCube Cubemap;
layout(std140, set = 0, binding = 1) uniform CubeFxaaParamsBlock
{
    int face;
    float sunHeight;
    float texelSize;
} CubeFxaaParams;

float luma(vec3 c)
{
    return dot(c, vec3(0.299, 0.587, 0.114));
}

void main()
{
    int face = CubeFxaaParams.face;
    float step = CubeFxaaParams.texelSize;
    vec3 centre = textureLod(Cubemap, cubeDirection(face, inUv), 0.0).rgb;
    vec3 left = textureLod(Cubemap, cubeDirection(face, inUv - vec2(step, 0.0)), 0.0).rgb;
    vec3 right = textureLod(Cubemap, cubeDirection(face, inUv + vec2(step, 0.0)), 0.0).rgb;
    vec3 above = textureLod(Cubemap, cubeDirection(face, inUv - vec2(0.0, step)), 0.0).rgb;
    vec3 below = textureLod(Cubemap, cubeDirection(face, inUv + vec2(0.0, step)), 0.0).rgb;
    float lumaCentre = luma(centre);
    float lumaMin = min(lumaCentre, min(min(luma(left), luma(right)), min(luma(above), luma(below))));
    float lumaMax = max(lumaCentre, max(max(luma(left), luma(right)), max(luma(above), luma(below))));
    float contrast = lumaMax - lumaMin;
    // Below the horizon of a night sky there is nothing worth keeping sharp either way.
    float threshold = CubeFxaaParams.sunHeight < -0.2 ? 0.05 : 0.125;
    float blend = contrast > threshold * max(lumaMax, 1e-4) ? clamp(contrast / max(lumaMax, 1e-4), 0.0, 1.0) * 0.5 : 0.0;
    vec3 mean = (left + right + above + below) * 0.25;
    outColor = vec4(mix(centre, mean, blend), 1.0);
}
#endif
