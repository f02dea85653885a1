// The sky box's image-based light on the G-buffer, added into the light buffer by the blend state
// (the stencil keeps it to geometry):
// - diffuse: the albedo that the metalness leaves (in the white styles, WHITE_MODE, the
//   non-metallic WhiteStyleAlbedo the G-buffer draws them with) times the sky box's
//   diffuse light around the surface normal (its cosine-weighted mean radiance, the level that
//   holds it), plus the moon's ambient light;
// - reflection: the sky box's level pre-filtered for the surface's roughness around the mirrored
//   view direction, times the split-sum GGX reflectance read from the BRDF lookup table (scale and
//   bias of the reflectance at normal incidence, by the view's cosine and the roughness; without a
//   table, BRDF_APPROXIMATION, an analytic fit of it);
// both scaled by the image-based light amount and by the ambient occlusion unless SKIP_AO. The
// amount is taken relative to its default (r_giAmbientAmount 0.5 gives 0.51): at the default a
// surface gets the whole of the sky's light, as a surface under an open sky does; other settings
// scale it from there (0 leaves 4 %, 1 doubles it).
// CIRCUMSOLAR leaves the sky's light from around the sun (Circumsolar.glsl, towards "sunDirection")
// out of the diffuse light: the sunlight pass adds it under the sun's shadow. LAND_SUNLIGHT leaves
// out the land's sunlit bounce ("landSunlight": level land's radiance from the sun, over the
// (1 - normal.y) / 2 of the lower half-space the surface sees): the sunlight pass adds it by the
// share of the ground before the surface that lies in the sun.
// SKIP_DIFFUSE leaves the sky box's diffuse light out, SKIP_REFLECTION its reflection (the traced
// indirect light and reflections bring them).
// The view direction of a pixel is its camera ray: no depth is needed.
#define FULLSCREEN_WORLD_POSITIONS
#include "../Frame/FullScreen.glsl"

#if defined(_FRAGMENT_)
#include "../Frame/CameraData.glsl"
#include "../Frame/GBufferEncoding.glsl"
#include "../Frame/WholeTexel.glsl"
#include "../Lighting/SurfaceReflection.glsl"
#if defined(CIRCUMSOLAR_SAMPLES)
#define CIRCUMSOLAR_SAMPLES_BINDING 7
#endif
#include "Circumsolar.glsl"
#include "../GI/GiWhiteStyle.glsl"

layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

layout(set = 0, binding = 1) uniform samplerCube SkyboxShading;
layout(std140, set = 0, binding = 2) uniform SkyboxLightingParamsBlock
{
    vec3 moonAmbient;
    float iblAmount;
    vec3 sunDirection;
    vec3 landSunlight;
} SkyboxLightingParams;
layout(set = 0, binding = 3) uniform usampler2D AlbedoTex;
layout(set = 0, binding = 4) uniform usampler2D NormalTex;
#if !defined(SKIP_AO)
layout(set = 0, binding = 5) uniform sampler2D SsaoTex;
#endif
#if !defined(BRDF_APPROXIMATION)
layout(set = 0, binding = 6) uniform sampler2D BrdfLookupTex;
#endif
#if defined(CIRCUMSOLAR_SAMPLES)
// The sky box's radiances around the sun, read once for the frame (CircumsolarSamples.glsl), at
// binding 7.
#define CIRCUMSOLAR_LIGHT(sun, n) circumsolarLightOfSamples(n)
#else
#define CIRCUMSOLAR_LIGHT(sun, n) circumsolarLight(SkyboxShading, sun, n)
#endif

// The level of the sky box that holds its diffuse light, and the last of the levels pre-filtered
// for a roughness of level / 5.
const float DiffuseLevel = 6.0;
const float RoughestLevel = 5.0;
#include "../Lighting/SplitSumReflectance.glsl"

void main()
{
    ivec2 pixel = wholeTexel(gl_FragCoord.xy);
    uint normalWord = texelFetch(NormalTex, pixel, 0).r;
    vec3 normal = decodeNormalWord(normalWord);
    uint albedoWord = texelFetch(AlbedoTex, pixel, 0).r;
#if defined(WHITE_MODE)
    SurfaceReflection surface = surfaceReflection(vec3(WhiteStyleAlbedo), 0.0, decodeNormalWordValue(normalWord));
#else
    SurfaceReflection surface =
        surfaceReflection(decodeAlbedo(albedoWord), decodeMetalness(albedoWord), decodeNormalWordValue(normalWord));
#endif
    // The pixel's camera ray (any depth lies on it).
    vec3 view = normalize(CameraDataUbo.eyePosition - fullScreenWorldPosition(0.5));
    // Where the normal faces away from the camera (a silhouette), the view grazes the surface.
    float nv = clamp(dot(normal, view), 1e-3, 1.0);
    vec3 mirrored = reflect(-view, normal);

    float amount = SkyboxLightingParams.iblAmount / SkyLightDefaultAmount;
#if defined(SKIP_DIFFUSE)
    vec3 irradiance = vec3(0.0);
#else
    vec3 irradiance = textureLod(SkyboxShading, normal, DiffuseLevel).rgb;
#if defined(CIRCUMSOLAR)
    irradiance = max(irradiance - CIRCUMSOLAR_LIGHT(SkyboxLightingParams.sunDirection, normal), 0.0);
#endif
#if defined(LAND_SUNLIGHT)
    irradiance = max(irradiance - SkyboxLightingParams.landSunlight * (0.5 * (1.0 - normal.y)), 0.0);
#endif
#endif
    vec3 diffuse = surface.diffuse * (irradiance * amount + SkyboxLightingParams.moonAmbient);
    vec3 prefiltered = textureLod(SkyboxShading, mirrored, surface.roughness * RoughestLevel).rgb;
    vec2 scaleBias = reflectanceScaleBias(nv, surface.roughness);
#if defined(SKIP_REFLECTION)
    vec3 reflected = vec3(0.0);
#else
    vec3 reflected = prefiltered * (surface.f0 * scaleBias.x + scaleBias.y) * amount;
#endif
    vec3 light = diffuse + reflected;
#if !defined(SKIP_AO)
    // Where this pixel lies in the G-buffer's texture (a subsampled frame shades only part of it).
    light *= textureLod(SsaoTex, gl_FragCoord.xy / vec2(textureSize(NormalTex, 0)), 0.0).r;
#endif
    outColor = vec4(light, 0.0);
}
#endif
