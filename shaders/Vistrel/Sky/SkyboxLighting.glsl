// The sky box's image-based light on the G-buffer: albedo (white with WHITE_MODE) times the sky
// box's diffuse light around the surface normal, scaled by the image-based light amount, plus
// the moon's ambient light, times the ambient occlusion unless SKIP_AO. Added into the light
// buffer by the blend state; the stencil keeps it to geometry.
#include "../Frame/FullScreen.glsl"

#if defined(_FRAGMENT_)
#include "../Frame/GBufferEncoding.glsl"

layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

layout(set = 0, binding = 1) uniform samplerCube SkyboxShading;
layout(std140, set = 0, binding = 2) uniform SkyboxLightingParamsBlock
{
    vec3 moonAmbient;
    float iblAmount;
} SkyboxLightingParams;
layout(set = 0, binding = 3) uniform usampler2D AlbedoTex;
layout(set = 0, binding = 4) uniform usampler2D NormalTex;
#if !defined(SKIP_AO)
layout(set = 0, binding = 5) uniform sampler2D SsaoTex;
#endif

// The level of the sky box that holds its diffuse light.
const float DiffuseLevel = 6.0;

void main()
{
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    vec3 normal = decodeDirection(texelFetch(NormalTex, pixel, 0).r);
#if defined(WHITE_MODE)
    vec3 albedo = vec3(1.0);
#else
    vec3 albedo = decodeAlbedo(texelFetch(AlbedoTex, pixel, 0).r);
#endif
    vec3 irradiance = textureLod(SkyboxShading, normal, DiffuseLevel).rgb;
    vec3 light = irradiance * SkyboxLightingParams.iblAmount + SkyboxLightingParams.moonAmbient;
#if !defined(SKIP_AO)
    // Where this pixel lies in the G-buffer's texture (a subsampled frame shades only part of it).
    light *= textureLod(SsaoTex, gl_FragCoord.xy / vec2(textureSize(NormalTex, 0)), 0.0).r;
#endif
    outColor = vec4(albedo * light, 0.0);
}
#endif
