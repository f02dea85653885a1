// The indirect light onto the light buffer, added by the blend state where geometry was drawn
// (the stencil): the albedo that the metalness leaves (in the white styles, WHITE_MODE, the
// non-metallic WhiteStyleAlbedo the G-buffer draws them with) times the filtered
// diffuse GI ("DiffuseGi", the mean incoming radiance around the normal); with SPECULAR also the
// traced reflection ("SpecularGi", at the diffuse GI's resolution or at half of it) times the
// split-sum GGX reflectance of the surface (the BRDF lookup table by the view's cosine and the
// roughness; BRDF_APPROXIMATION an analytic fit).
#if defined(SPECULAR)
#define FULLSCREEN_WORLD_POSITIONS
#endif
#include "../Frame/FullScreen.glsl"

#if defined(_FRAGMENT_)
#include "../Frame/GBufferEncoding.glsl"
#include "../Lighting/SurfaceReflection.glsl"
#include "GiWhiteStyle.glsl"
#include "../Frame/WholeTexel.glsl"

layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

layout(set = 0, binding = 1) uniform sampler2D DiffuseGi;
layout(set = 0, binding = 2) uniform usampler2D AlbedoTex;
layout(set = 0, binding = 3) uniform usampler2D NormalTex;
#if defined(SPECULAR)
#include "../Frame/CameraData.glsl"
layout(set = 0, binding = 4) uniform sampler2D SpecularGi;
#if !defined(BRDF_APPROXIMATION)
layout(set = 0, binding = 5) uniform sampler2D BrdfLookupTex;
#endif
#include "../Lighting/SplitSumReflectance.glsl"
#endif

void main()
{
    ivec2 pixel = wholeTexel(gl_FragCoord.xy);
    uint albedoWord = texelFetch(AlbedoTex, pixel, 0).r;
    uint normalWord = texelFetch(NormalTex, pixel, 0).r;
#if defined(WHITE_MODE)
    SurfaceReflection surface = surfaceReflection(vec3(WhiteStyleAlbedo), 0.0, decodeNormalWordValue(normalWord));
#else
    SurfaceReflection surface =
        surfaceReflection(decodeAlbedo(albedoWord), decodeMetalness(albedoWord), decodeNormalWordValue(normalWord));
#endif
    vec3 light = surface.diffuse * texelFetch(DiffuseGi, pixel, 0).rgb;
#if defined(SPECULAR)
    vec3 view = normalize(CameraDataUbo.eyePosition - fullScreenWorldPosition(0.5));
    float nv = clamp(dot(decodeNormalWord(normalWord), view), 1e-3, 1.0);
    vec2 scaleBias = reflectanceScaleBias(nv, surface.roughness);
    light += texelFetch(SpecularGi, pixel * textureSize(SpecularGi, 0) / textureSize(DiffuseGi, 0), 0).rgb * (surface.f0 * scaleBias.x + scaleBias.y);
#endif
    outColor = vec4(light, 0.0);
}
#endif
