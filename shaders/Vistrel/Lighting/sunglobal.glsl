// Direct sunlight into the light buffer, shadowed by one directional shadow map: the diffuse
// albedo (what the metalness leaves) times the sun colour times the cosine of the sun on the
// surface, plus the surface's GGX reflection of the sun (SurfaceReflection.glsl, roughness from the
// depth-normal cache, metalness from the albedo word), where the map sees the surface.
// With CLOUD_SHADOWS the cloud shadow map gives the share of sunlight the clouds let through
// above each point (it then stands for the sun occlusion, which is the same seen from the origin).
// CIRCUMSOLAR adds the sky box's light from around the sun (Circumsolar.glsl) where the map sees
// the surface, scaled like the sky's light by "circumsolarSky".w, the image-based light amount;
// the sky box's light then leaves that part of the sky out.
#define FULLSCREEN_WORLD_POSITIONS
#include "../Frame/FullScreen.glsl"

#if defined(_FRAGMENT_)
#include "../Frame/CameraData.glsl"
#include "../Frame/GBufferEncoding.glsl"
#include "SurfaceReflection.glsl"

layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

layout(set = 0, binding = 1) uniform usampler2D DepthNormals;
layout(set = 0, binding = 2) uniform usampler2D AlbedoTex;
layout(set = 0, binding = 3) uniform sampler2DShadow ShadowMap;
#include "SunLightInputs.glsl"
layout(std140, set = 0, binding = 5) uniform SunGlobalParamsBlock
{
    mat4 shadowFromView;
    vec3 sunDirectionView;
    float normalOffset;
    vec3 sunColor;
    float padding;
    // The world's direction to the sun and the sky's light amount (CIRCUMSOLAR).
    vec4 circumsolarSky;
} SunGlobalParams;

void main()
{
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    uvec2 depthNormal = texelFetch(DepthNormals, pixel, 0).rg;
    float depth = uintBitsToFloat(depthNormal.x);
    if (depth <= 0.0) {
        outColor = vec4(0.0);
        return;
    }
    vec4 viewPosition = CameraDataUbo.view * vec4(fullScreenWorldPosition(depth), 1.0);
    vec3 worldNormal = decodeNormalWord(depthNormal.y);
    vec3 normal = normalize(mat3(CameraDataUbo.view) * worldNormal);
    float cosine = max(dot(normal, SunGlobalParams.sunDirectionView), 0.0);

    vec4 shadowPosition = SunGlobalParams.shadowFromView * vec4(viewPosition.xyz + normal * SunGlobalParams.normalOffset, 1.0);
    vec3 shadowUvz = shadowPosition.xyz / shadowPosition.w;
    float visible = 1.0;
    if (all(greaterThanEqual(shadowUvz.xy, vec2(0.0))) && all(lessThanEqual(shadowUvz.xy, vec2(1.0)))) {
        visible = texture(ShadowMap, shadowUvz);
    }
#if defined(CLOUD_SHADOWS)
    vec4 cloudPosition = SunCloudShadowParams.cloudFromView * vec4(viewPosition.xyz, 1.0);
    float occlusion = textureLod(CloudShadowMap, cloudPosition.xy / cloudPosition.w, 0.0).r;
#elif defined(SUN_OCCLUSION)
    float occlusion = textureLod(SunOcclusionTex, vec2(0.5), 0.0).r;
#else
    float occlusion = 1.0;
#endif
    uint albedoWord = texelFetch(AlbedoTex, pixel, 0).r;
    SurfaceReflection surface =
        surfaceReflection(decodeAlbedo(albedoWord), decodeMetalness(albedoWord), decodeNormalWordValue(depthNormal.y));
    vec3 light = sunOnSurface(surface, normal, normalize(-viewPosition.xyz), SunGlobalParams.sunDirectionView, cosine)
                 * SunGlobalParams.sunColor * (visible * occlusion);
#if defined(CIRCUMSOLAR)
    // The sky around the sun: hidden where the sun is, whatever the clouds (the sky box shows them).
    light += surface.diffuse * CIRCUMSOLAR_LIGHT(SunGlobalParams.circumsolarSky.xyz, worldNormal)
             * (SunGlobalParams.circumsolarSky.w / SkyLightDefaultAmount * visible);
#endif
    outColor = vec4(light, 1.0);
}
#endif
