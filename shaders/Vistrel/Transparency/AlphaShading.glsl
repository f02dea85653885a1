// The lighting of one transparent fragment: its material colour (sRGB-encoded, taken to linear)
// lit by the ambient term and the sun (shadowed by the global shadow map where one is bound, over
// four taps with HQ_SUNSHADOWS), plus the sky's reflection where a sky cube map is bound; with
// the sky cube map the ambient term is the sky's diffuse light around the normal (its
// cosine-weighted level) times the ambient amount over the sky light's default amount, as opaque
// surfaces and the path tracer's panes take the sky box's light. The
// answer is premultiplied: `colour` is what the layer adds, `transmittance` what it lets through of
// the colour behind it (one minus the opacity, tinted). The sky's light and reflection reach a
// layer only as far as its entity's occlusion record lets them (AlphaOcclusion.glsl).
#include "../Frame/ColourEncoding.glsl"
#include "../Sky/Circumsolar.glsl"
#include "AlphaOcclusion.glsl"

// With SCENE_TEXTURES a layer takes its material's albedo image as the opaque surfaces do: the
// layers' own bindings take 8, so the texture tables sit above them.
#if !defined(WEB_MODELS) && defined(SCENE_TEXTURES) && SCENE_TEXTURES != 0
#define TEXTURE_TRANSFORMS_BINDING 25
#define TEXTURE_HANDLES_BINDING 26
#if SCENE_TEXTURES == 2
#define SCENE_TEXTURES_BINDING 27
#endif
#include "../Frame/MaterialTextures.glsl"
#define LAYER_TEXTURES
#endif

#if defined(WEB_MODELS)
// The web scene side's draws bring their material's colour and opacity (but for programs whose
// draws bring none, WEB_WITHOUT_OPACITY: their surfaces cover fully); the tint of what a layer
// lets through is the modulation's.
#define WEB_MATERIAL_SURFACE
#if !defined(WEB_WITHOUT_OPACITY)
#define WEB_MATERIAL_OPACITY
#endif
#include "../Web/WebMaterialUniforms.glsl"

// The coverage of the draw's material: its opacity (the draws bring it squared).
float webMaterialOpacity()
{
#if defined(WEB_MATERIAL_OPACITY)
    return sqrt(clamp(LinearOpacity.value, 0.0, 1.0));
#else
    return 1.0;
#endif
}
#else
layout(std430, set = 0, binding = 2) readonly buffer MaterialsBuffer
{
    uint materialWords[];
};
#endif
#if defined(SUN_SHADOWS)
layout(set = 0, binding = 12) uniform sampler2DShadow GlobalShadowMap;
#endif
#if defined(SKY_CUBE)
layout(set = 0, binding = 13) uniform samplerCube SkyCubeMap;
#endif
#if defined(SPECULAR_RESULT)
// The reflections the GI pass traced for this layer (rgb): per pixel with FULL_RES_SPEC, else in
// the tiled requests' places (tiledReflectionPixel of REFLECTION_LAYER).
layout(set = 0, binding = 21) uniform sampler2D SpecularResult;
#endif

struct LayerShading {
    vec3 colour;
    vec3 transmittance;
    // The layer's own light without its reflection (what `colour` mixes the reflection into) and
    // its Fresnel term (0 where nothing is reflected): `colour` is unreflected + fresnel x the
    // reflection.
    vec3 unreflected;
    float fresnel;
};

float sunShadow(vec3 worldPosition)
{
#if defined(SUN_SHADOWS)
    vec4 shadow = AlphaPassCommonParams.worldToShadowMap * vec4(worldPosition, 1.0);
    shadow.xyz /= shadow.w;
    if (any(lessThan(shadow.xy, vec2(0.0))) || any(greaterThan(shadow.xy, vec2(1.0)))) {
        return 1.0;
    }
#if defined(HQ_SUNSHADOWS)
    // The nearest layer, and every layer of a quality frame: four filtered taps half a texel
    // around the point, for softer shadow edges.
    vec2 texel = 0.5 / vec2(textureSize(GlobalShadowMap, 0));
    float seen = 0.0;
    for (int tap = 0; tap < 4; ++tap) {
        vec2 offset = vec2((tap & 1) != 0 ? texel.x : -texel.x, (tap & 2) != 0 ? texel.y : -texel.y);
        seen += texture(GlobalShadowMap, vec3(shadow.xy + offset, shadow.z));
    }
    return seen * 0.25;
#else
    return texture(GlobalShadowMap, shadow.xyz);
#endif
#else
    return 1.0;
#endif
}

// The material's albedo image at the fragment's texture coordinates (with their screen
// gradients, taken before any branch), alpha -1 where it has none.
vec4 layerImage(uint material, vec2 uv, vec2 uvDx, vec2 uvDy)
{
#if defined(LAYER_TEXTURES)
    vec2 at = transformUv(material, AlbedoSlot, uv);
    vec2 dx = transformUv(material, AlbedoSlot, uv + uvDx) - at;
    vec2 dy = transformUv(material, AlbedoSlot, uv + uvDy) - at;
    return sampleSlot(material, AlbedoSlot, at, dx, dy, vec4(-1.0));
#else
    return vec4(-1.0);
#endif
}

LayerShading shadeLayer(uint material, vec3 normal, vec3 worldPosition, uint entity, vec2 uv, vec2 uvDx, vec2 uvDy)
{
#if defined(WEB_MODELS)
    vec3 albedo = srgbToLinear(clamp(BaseColorType.value.rgb, 0.0, 1.0));
    float opacity = webMaterialOpacity();
    vec3 tint = vec3(1.0);
#else
    uint base = material * 6u;
    vec4 surface = unpackUnorm4x8(materialWords[base]);
    vec3 albedo = srgbToLinear(surface.rgb);
    float opacity = surface.a;
    vec3 tint = srgbToLinear(unpackUnorm4x8(materialWords[base + 1u]).rgb);
    // A textured material's tint colours its image (the image fade blends from the plain colour
    // to the tinted image, as on opaque surfaces); the light through it is not tinted by it.
    vec4 image = layerImage(material, uv, uvDx, uvDy);
    if (image.a >= 0.0) {
        float imageFade = unpackUnorm4x8(materialWords[base + 2u]).z;
        albedo = mix(albedo, srgbToLinear(image.rgb) * tint, imageFade);
        tint = mix(tint, vec3(1.0), imageFade);
    }
#endif
#if defined(WHITE_MODE)
    albedo = vec3(0.9);
#endif
    vec3 n = normalize(normal);
    vec3 toEye = normalize(CameraDataUbo.eyePosition - worldPosition);
    if (dot(n, toEye) < 0.0) {
        n = -n;
    }
    float sun = max(dot(n, AlphaPassCommonParams.sunDirection), 0.0) * sunShadow(worldPosition);
#if defined(SKY_CUBE)
    // The sky box's level that holds its diffuse light.
    vec3 ambient = textureLod(SkyCubeMap, n, 6.0).rgb * (AlphaPassCommonParams.ambientAmount / SkyLightDefaultAmount);
#else
    vec3 ambient = vec3(AlphaPassCommonParams.ambientAmount);
#endif
    ambient *= skyVisibility(entity, n);
    vec3 lit = albedo * (ambient + AlphaPassCommonParams.sunIntensity * sun);
    LayerShading shading;
    shading.colour = lit * opacity;
    shading.transmittance = (1.0 - opacity) * tint;
    shading.unreflected = shading.colour;
    shading.fresnel = 0.0;
#if defined(SKY_CUBE) || defined(SPECULAR_RESULT)
    // Schlick's Fresnel term of glass over what the layer reflects: the traced reflection, or the
    // sky where only the sky is reflected.
    float cosine = clamp(dot(n, toEye), 0.0, 1.0);
    float fresnel = 0.04 + 0.96 * pow(1.0 - cosine, 5.0);
#if defined(SPECULAR_RESULT)
#if defined(FULL_RES_SPEC) || !defined(REFLECTION_LAYER)
    ivec2 traced = ivec2(gl_FragCoord.xy);
#else
    ivec2 traced = min(tiledReflectionPixel(ivec2(gl_FragCoord.xy), REFLECTION_LAYER), textureSize(SpecularResult, 0) - 1);
#endif
    vec3 reflected = max(texelFetch(SpecularResult, traced, 0).rgb, vec3(0.0));
#else
    vec3 mirrored = reflect(-toEye, n);
    vec3 reflected = texture(SkyCubeMap, mirrored).rgb * skyVisibility(entity, mirrored);
#endif
    shading.unreflected = shading.colour * (1.0 - fresnel);
    shading.fresnel = fresnel;
    shading.colour = shading.unreflected + reflected * fresnel;
    shading.transmittance *= 1.0 - fresnel;
#endif
    return shading;
}

LayerShading shadeLayer(uint material, vec3 normal, vec3 worldPosition)
{
    return shadeLayer(material, normal, worldPosition, NoOcclusionRecord, vec2(0.0), vec2(0.0), vec2(0.0));
}
