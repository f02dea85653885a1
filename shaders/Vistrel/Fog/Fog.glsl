// Height fog at half resolution: for each pixel, the share of the fog along its view ray that
// the sun reaches (red), weighted by the fog's density at each step; a ray that ends on the horizon
// plate stops there. The light scattered on evenly (the sky's, and the ground's below, the plate's
// as the model's) needs no share. The ray's start is jittered per frame.
#include "../Frame/FullScreen.glsl"

#if defined(_FRAGMENT_)
#include "../Frame/CameraData.glsl"
#include "FogCommon.glsl"

layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

layout(set = 0, binding = 1) uniform sampler2D DepthTex;
#if defined(SUN_SHADOWS)
layout(set = 0, binding = 2) uniform sampler2D GlobalShadowMap;
#endif
#if defined(HORIZONPLATE)
layout(set = 0, binding = 3) uniform sampler2D HorizonPlate;
#endif
layout(std140, set = 0, binding = 4) uniform FogParamsBlock
{
    mat4 shadowMatrix;
    vec2 shadowClipPlanes;
    float fogHeight;
    float groundHeight;
    vec3 cameraPosition;
    float jitter;
    float horizonPlateRotation;
} FogParams;

const int Steps = 12;

float sunVisibility(vec3 position)
{
#if defined(SUN_SHADOWS)
    vec4 shadow = FogParams.shadowMatrix * vec4(position, 1.0);
    vec3 uvz = shadow.xyz / shadow.w;
    if (any(lessThan(uvz.xy, vec2(0.0))) || any(greaterThan(uvz.xy, vec2(1.0)))) {
        return 1.0;
    }
    // Reversed depth: the occluder nearest the sun holds the largest value.
    float occluder = textureLod(GlobalShadowMap, uvz.xy, 0.0).r;
    return uvz.z >= occluder - 1e-4 ? 1.0 : 0.0;
#else
    return 1.0;
#endif
}

void main()
{
    float depth = texelFetch(DepthTex, ivec2(gl_FragCoord.xy * 2.0), 0).r;
    vec3 target = fogWorldPosition(inUv, depth);
    vec3 origin = FogParams.cameraPosition;
    float plate = 0.0;
#if defined(HORIZONPLATE)
    if (depth <= 0.0) {
        vec3 onPlate = horizonPlateEnd(HorizonPlate, FogParams.horizonPlateRotation, origin, target,
                                       FogParams.groundHeight, plate);
        target = plate >= 0.5 ? onPlate : target;
    }
#endif
    float falloff = 6.0 / max(FogParams.fogHeight, 1e-3);
    float lit = 0.0;
    float weight = 0.0;
    for (int i = 0; i < Steps; ++i) {
        float t = (float(i) + FogParams.jitter) / float(Steps);
        vec3 position = mix(origin, target, t);
        float w = exp(clamp(-falloff * (position.y - FogParams.groundHeight), -80.0, 80.0));
        lit += w * sunVisibility(position);
        weight += w;
    }
    outColor = vec4(weight > 0.0 ? lit / weight : 1.0, 0.0, 0.0, 1.0);
}
#endif
