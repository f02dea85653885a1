// The web path's water surfaces, drawn into the water buffer against the view's depth: the
// scene colour behind the surface (SceneCurrentTex), shifted by the waves of the water normal
// image, absorbed by the material's water colour and lit by the caustics, under the sky's
// reflection weighted by Fresnel's term of water, plus the sun's highlight where its shadow map
// lets the sun through. Alpha 1: the blending lays the colour over the scene as it is.
#define SHADED_GEOMETRY
#define WEB_MATERIAL_BINDING 20
#define WEB_MODEL_MATRICES_BINDING 21
#define WEB_NORMAL_MATRICES_BINDING 22
#include "../Transparency/AlphaVertex.glsl"

#if defined(_FRAGMENT_)
#include "../Transparency/AlphaCommon.glsl"
// The water's draws bring its water values, not an opacity.
#define WEB_WITHOUT_OPACITY
#include "../Transparency/AlphaShading.glsl"
#include "AlphapassSection.glsl"

layout(set = 0, binding = 14) uniform sampler2D SceneCurrentTex;
layout(set = 0, binding = 15) uniform sampler2D WaterNormalTex;
layout(set = 0, binding = 16) uniform sampler2D CausticsTex;

// The material's packed water parameters: the absorption per channel (unorm8 each), the wind's
// direction (snorm8 each), wave height and scale (unorm8 each), the caustics' intensity (unorm8)
// and whether the material's wind replaces the scene's. The web scene side's draws bring them;
// the desktop scene side's instances name their material, whose record holds the same words.
#if defined(WEB_MODELS)
layout(std140, set = 0, binding = 24) uniform WaterAbsorptionColorBlock
{
    uint value;
} waterAbsorptionColor;
layout(std140, set = 0, binding = 25) uniform WaterWindDeltaWaveHeightScaleBlock
{
    uint value;
} waterWindDeltaWaveHeightScale;
layout(std140, set = 0, binding = 26) uniform WaterCausticIntensityBlock
{
    uint value;
} waterCausticIntensity;
layout(std140, set = 0, binding = 27) uniform OverrideWindParamsBlock
{
    float value;
} overrideWindParams;
#endif

// Absorption, waves, caustics and the override flag's bits.
uvec4 waterWords(uint material)
{
#if defined(WEB_MODELS)
    return uvec4(waterAbsorptionColor.value, waterWindDeltaWaveHeightScale.value, waterCausticIntensity.value,
                 floatBitsToUint(overrideWindParams.value));
#else
    uint base = material * 6u;
    return uvec4(materialWords[base], materialWords[base + 1u], materialWords[base + 2u], materialWords[base + 3u]);
#endif
}

layout(location = 0) in vec3 inWorldPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec2 inUv;
layout(location = 3) flat in uint inMaterial;

layout(location = 0) out vec4 outWater;

void main()
{
#if defined(SECTION_PLANE)
    if (cutBySectionPlane(inWorldPosition)) {
        discard;
    }
#endif
    uvec4 words = waterWords(inMaterial);
    vec3 absorption = unpackUnorm4x8(words.x).rgb;
    vec4 waves = unpackUnorm4x8(words.y);
    vec2 materialWind = unpackSnorm4x8(words.y).xy;
    float caustics = unpackUnorm4x8(words.z).r;
    vec4 wind = AlphaPassCommonParams.wind;
    vec2 flow = uintBitsToFloat(words.w) > 0.5 ? materialWind : wind.xy;
    float time = wind.w;
    float height = waves.z;
    float scale = mix(0.05, 0.5, waves.w);

    // The surface's normal, bent by two scrolling samples of the wave image.
    vec3 n = normalize(inNormal);
    vec3 toEye = normalize(CameraDataUbo.eyePosition - inWorldPosition);
    if (dot(n, toEye) < 0.0) {
        n = -n;
    }
    vec2 at = inWorldPosition.xz * scale;
    vec2 wave = texture(WaterNormalTex, at + flow * time * 0.05).xy + texture(WaterNormalTex, at * 1.7 - flow * time * 0.03).xy;
    vec2 bend = (wave - vec2(1.0)) * height;
    vec3 waveNormal = normalize(n + vec3(bend.x, 0.0, bend.y) * 0.5);

    // What lies behind, shifted by the waves, absorbed and lit by the caustics.
    vec2 uv = gl_FragCoord.xy * AlphaPassCommonParams.inverseResolution;
    vec2 shifted = clamp(uv + bend * 0.02, vec2(0.0), vec2(1.0));
    vec3 behind = texture(SceneCurrentTex, shifted).rgb;
    float sun = max(dot(waveNormal, AlphaPassCommonParams.sunDirection), 0.0) * sunShadow(inWorldPosition);
    float causticLight = texture(CausticsTex, at + flow * time * 0.02).r * caustics * sun;
    vec3 refracted = behind * (vec3(1.0) - absorption) * (1.0 + causticLight);

    // The sky's reflection by Fresnel's term of water, and the sun's highlight.
    float cosine = clamp(dot(waveNormal, toEye), 0.0, 1.0);
    float fresnel = 0.02 + 0.98 * pow(1.0 - cosine, 5.0);
#if defined(SKY_CUBE)
    vec3 sky = texture(SkyCubeMap, reflect(-toEye, waveNormal)).rgb;
#else
    vec3 sky = vec3(AlphaPassCommonParams.ambientAmount);
#endif
    vec3 halfway = normalize(toEye + AlphaPassCommonParams.sunDirection);
    vec3 highlight = AlphaPassCommonParams.sunIntensity * pow(max(dot(waveNormal, halfway), 0.0), 256.0) * sun;
    outWater = vec4(mix(refracted, sky, fresnel) + highlight * fresnel, 1.0);
}
#endif
