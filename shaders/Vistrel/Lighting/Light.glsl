// Artificial lights of one type over the G-buffer, added into the light buffer. The type is
// chosen by POINTLIGHT, SPOTLIGHT or HEMILIGHT. Every pixel receives the world's own light model
// of each light:
// - the inverse-square law smoothly faded to zero at the light's radius
//   (f = clamp(1 - (d / r)^8, 0, 1)^2);
// - for spot lights, and for hemispherical lights that emit from a point, the cone: a smooth
//   step from the cone's edge to two thirds of the way to its axis;
// - the diffuse factor of the emitting shape (point, line, rectangle or disc) at the surface;
//   with AREA_LIGHT_MODE 1 line, rectangle and disc emitters by linearly transformed cosines,
//   with their reflection on the surface (roughness from the depth-normal cache), with mode 2
//   by random points on the emitter.
// With CAST_SHADOWS, lights whose shadow map is drawn are shadowed by it.
//
// The screen at once (every light for every pixel), or with LIGHT_VOLUMES over the lights'
// volumes drawn from their indirect commands: each volume's fragments receive the light of its
// slot only (the slot rides in the first column's fourth value of the volume transformation).
#if defined(LIGHT_VOLUMES)
#if defined(_VERTEX_)
#include "../Frame/CameraData.glsl"
#include "LightVolumeVertex.glsl"
#endif
#else
#define FULLSCREEN_WORLD_POSITIONS
#include "../Frame/FullScreen.glsl"
#endif

#if defined(_FRAGMENT_)
#include "../Frame/CameraData.glsl"
#include "../Frame/GBufferEncoding.glsl"

#if defined(LIGHT_VOLUMES)
#include "../Post/ViewDepth.glsl"
layout(location = 0) flat in uint inSlot;
#else
layout(location = 0) in vec2 inUv;
#endif
layout(location = 0) out vec4 outColor;

layout(set = 0, binding = 1) uniform usampler2D DepthNormals;
layout(set = 0, binding = 2) uniform usampler2D AlbedoTex;
// For the volumes: 0, the brightness and the light type's near clip distance.
layout(std140, set = 0, binding = 5) uniform LightParamsBlock
{
    uint lightCount;
    float brightness;
} LightParams;

#include "LightModel.glsl"

void main()
{
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    uvec2 depthNormal = texelFetch(DepthNormals, pixel, 0).rg;
    float depth = uintBitsToFloat(depthNormal.x);
    if (depth <= 0.0) {
        discard;
    }
#if defined(LIGHT_VOLUMES)
    vec3 position = worldPositionAt(gl_FragCoord.xy * CameraDataUbo.inverseShadingResolution, depth);
#else
    vec3 position = fullScreenWorldPosition(depth);
#endif
    vec3 normal = decodeNormalWord(depthNormal.y);
    vec3 light = vec3(0.0);
    vec3 reflection = vec3(0.0);
#if defined(LIGHT_VOLUMES)
    uint first = inSlot;
    uint end = inSlot + 1u;
#else
    uint first = 0u;
    uint end = LightParams.lightCount;
#endif
#if defined(AREA_LIGHT_SURFACE)
    float roughness = decodeNormalWordValue(depthNormal.y);
    AreaSurface surface = areaSurface(normal, normalize(CameraDataUbo.eyePosition - position), roughness);
    for (uint i = first; i < end; ++i) {
        light += shadeLight(i, position, normal, surface, reflection);
    }
#else
    for (uint i = first; i < end; ++i) {
        light += shadeLight(i, position, normal);
    }
#endif
    vec3 albedo = decodeAlbedo(texelFetch(AlbedoTex, pixel, 0).r);
    outColor = vec4((albedo * light + reflection) * LightParams.brightness, 0.0);
}
#endif
