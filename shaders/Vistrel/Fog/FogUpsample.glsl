// Height fog at full resolution: the fog's opacity along each pixel's view ray (exponential
// height fog of the given density and falloff above the ground), scattering as the sky's own air
// near the ground: the light the air around scatters on evenly and, where the half-resolution pass
// found the ray sunlit, the sun through the air by the phase functions of the air molecules and
// of the haze, in the sky's units, so that far land fades into a haze as bright as the horizon's
// in the same direction. A far-plane ray that meets the horizon
// plate ends on it, in the share the plate's image covers. Colour in rgb, opacity in alpha; with
// OVER_SCENE the scene ("SceneTex") seen through the fog, mix(scene, colour, opacity), opaque: the
// fog laid over a frame with nothing transparent in the same pass.
#if defined(SUN_OCCLUSION)
layout(set = 0, binding = 3) uniform sampler2D SunOcclusionTex;
#endif

#if defined(_VERTEX_)
// The full-screen strip's vertices, as in FullScreen.glsl. They also hand on the sun's visibility
// through the clouds, one texel that is the same at every pixel, read at four vertices instead of
// at every pixel.
layout(location = 0) in vec3 inPosition;
layout(location = 0) out vec2 outUv;
layout(location = 1) flat out float outSunVisibility;

void main()
{
    outUv = inPosition.xy * 0.5 + 0.5;
    gl_Position = vec4(inPosition.xy, 0.0, 1.0);
    outSunVisibility = 1.0;
#if defined(SUN_OCCLUSION)
    outSunVisibility = textureLod(SunOcclusionTex, vec2(0.5), 0.0).r;
#endif
}
#endif

#if defined(_FRAGMENT_)
#include "../Frame/CameraData.glsl"
#include "../Frame/WholeTexel.glsl"
#include "FogCommon.glsl"

layout(location = 0) in vec2 inUv;
layout(location = 1) flat in float inSunVisibility;
layout(location = 0) out vec4 outColor;

layout(set = 0, binding = 1) uniform sampler2D FogHalfRes;
layout(set = 0, binding = 2) uniform sampler2D DepthTex;
#if defined(HORIZONPLATE)
layout(set = 0, binding = 4) uniform sampler2D HorizonPlate;
#endif
#if defined(OVER_SCENE)
layout(set = 0, binding = 7) uniform sampler2D SceneTex;
#endif
layout(std140, set = 0, binding = 5) uniform FogUpsampleParamsBlock
{
    vec3 cameraPosition;
    float sunPower;
    float density;
    float fogHeight;
    float groundHeight;
    float heightFalloff;
    uint sampleIndex;
    float horizonPlateRotation;
} FogUpsampleParams;
layout(std140, set = 0, binding = 6) uniform FogSunParamsBlock
{
    vec3 sunDirection;
    float pad;
    // Per unit of the fog's optical depth: the sun's irradiance where the fog is, in the shares
    // the air molecules and the haze scatter, and the even light scattered on (rl::Fog::FogLight).
    vec3 sunMolecules;
    vec3 sunHaze;
    vec3 ambient;
} FogSunParams;

#define AIR_NUMBER(name, value) const float name = value;
#define AIR_COLOUR(name, red, green, blue)
#include "../Sky/AirConstants.glsl"
#undef AIR_NUMBER
#undef AIR_COLOUR

const float Pi = 3.14159265;

// The fog's colour and opacity over the pixel's ray.
vec4 fogOfPixel()
{
    float depth = texelFetch(DepthTex, wholeTexel(gl_FragCoord.xy), 0).r;
#if defined(SKIP_FAR_PLANE)
    if (depth <= 0.0) {
        return vec4(0.0);
    }
#endif
    vec3 origin = FogUpsampleParams.cameraPosition;
    vec3 target = fogWorldPosition(inUv, depth);
    float opticalDepth = fogOpticalDepth(origin, target, FogUpsampleParams.density, FogUpsampleParams.heightFalloff,
                                         FogUpsampleParams.groundHeight);
    float opacity = 1.0 - exp(-opticalDepth);
#if defined(HORIZONPLATE)
    if (depth <= 0.0) {
        float coverage;
        vec3 onPlate = horizonPlateEnd(HorizonPlate, FogUpsampleParams.horizonPlateRotation, origin, target,
                                       FogUpsampleParams.groundHeight, coverage);
        float toPlate = fogOpticalDepth(origin, onPlate, FogUpsampleParams.density, FogUpsampleParams.heightFalloff,
                                        FogUpsampleParams.groundHeight);
        // The plate takes its share of the pixel, whose fog ends on it; the rest keeps the fog of
        // the open ray (optical depths mixed would let the open ray's fog hide a plate nearly whole).
        opacity = mix(opacity, 1.0 - exp(-toPlate), coverage);
    }
#endif

    float sunlitShare = textureLod(FogHalfRes, inUv * CameraDataUbo.subsampleRatio, 0.0).r;
    float occlusion = inSunVisibility;
    vec3 view = normalize(target - origin);
    vec3 sun = normalize(FogSunParams.sunDirection);
    // The sunlit share of the ray scattered as the sky's air scatters it (Rayleigh's phase for the
    // molecules, Cornette and Shanks' for the haze), and the even light around it, whose table
    // counts the ground below as lit ground: over the horizon plate as over the model's ground.
    float mu = dot(view, sun);
    float moleculesPhase = 3.0 / (16.0 * Pi) * (1.0 + mu * mu);
    float g = MieAnisotropy;
    // The power 1.5 as the value times its square root: a software device runs pow as a logarithm
    // and an exponential.
    float hazeBase = max(1.0 + g * g - 2.0 * g * mu, 1e-4);
    float hazePhase = 3.0 / (8.0 * Pi) * ((1.0 - g * g) * (1.0 + mu * mu))
                      / ((2.0 + g * g) * (hazeBase * sqrt(hazeBase)));
    vec3 sunlit = FogSunParams.sunMolecules * moleculesPhase + FogSunParams.sunHaze * hazePhase;
    vec3 colour = FogSunParams.ambient + sunlit * (sunlitShare * occlusion);
    return vec4(colour, opacity);
}

void main()
{
    vec4 fog = fogOfPixel();
#if defined(OVER_SCENE)
    // As the transparency pass lays a fog target over a frame without layers.
    vec3 scene = texelFetch(SceneTex, wholeTexel(gl_FragCoord.xy), 0).rgb;
    outColor = vec4(mix(scene, fog.rgb, 1.0 - clamp(1.0 - fog.a, 0.0, 1.0)), 1.0);
#else
    outColor = fog;
#endif
}
#endif
