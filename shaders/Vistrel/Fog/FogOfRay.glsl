// The fog's colour and opacity over one view ray, as the full-resolution fog pass finds them
// (FogUpsample.glsl), for that pass and for a pass that lays the fog over its own colour in the
// same draw (Composite.glsl with FOG). The includer declares "CameraDataUbo" and, with
// FOG_HORIZONPLATE, the plate's sampler named by FOG_PLATE; it may move the bindings (FOG_BINDING_*).
// With FOG_SKIP_FAR_PLANE a far-plane ray takes no fog (a sky box or the white background behind).
#if !defined(FOG_BINDING_HALF_RES)
#define FOG_BINDING_HALF_RES 1
#define FOG_BINDING_PARAMS 5
#define FOG_BINDING_SUN 6
#endif
#include "FogCommon.glsl"

layout(set = 0, binding = FOG_BINDING_HALF_RES) uniform sampler2D FogHalfRes;
layout(std140, set = 0, binding = FOG_BINDING_PARAMS) uniform FogUpsampleParamsBlock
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
layout(std140, set = 0, binding = FOG_BINDING_SUN) uniform FogSunParamsBlock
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

const float FogPi = 3.14159265;

// The fog over the ray through the view's `uv` to reversed depth `depth`; `sunVisibility` is the
// sun's share through the clouds.
vec4 fogOfRay(vec2 uv, float depth, float sunVisibility)
{
#if defined(FOG_SKIP_FAR_PLANE)
    if (depth <= 0.0) {
        return vec4(0.0);
    }
#endif
    vec3 origin = FogUpsampleParams.cameraPosition;
    vec3 target = fogWorldPosition(uv, depth);
    float opticalDepth = fogOpticalDepth(origin, target, FogUpsampleParams.density, FogUpsampleParams.heightFalloff,
                                         FogUpsampleParams.groundHeight);
#if defined(FOG_HORIZONPLATE)
    if (depth <= 0.0) {
        float coverage;
        vec3 onPlate = horizonPlateEnd(FOG_PLATE, FogUpsampleParams.horizonPlateRotation, origin, target,
                                       FogUpsampleParams.groundHeight, coverage);
        float toPlate = fogOpticalDepth(origin, onPlate, FogUpsampleParams.density, FogUpsampleParams.heightFalloff,
                                        FogUpsampleParams.groundHeight);
        opticalDepth = mix(opticalDepth, toPlate, coverage);
    }
#endif
    float opacity = 1.0 - exp(-opticalDepth);

    vec2 halfRes = textureLod(FogHalfRes, uv * CameraDataUbo.subsampleRatio, 0.0).rg;
    vec3 view = normalize(target - origin);
    vec3 sun = normalize(FogSunParams.sunDirection);
    // The sunlit share of the ray scattered as the sky's air scatters it (Rayleigh's phase for the
    // molecules, Cornette and Shanks' for the haze), and the even light around it.
    float mu = dot(view, sun);
    float moleculesPhase = 3.0 / (16.0 * FogPi) * (1.0 + mu * mu);
    float g = MieAnisotropy;
    // The power 1.5 as the value times its square root: a software device runs pow as a logarithm
    // and an exponential.
    float hazeBase = max(1.0 + g * g - 2.0 * g * mu, 1e-4);
    float hazePhase = 3.0 / (8.0 * FogPi) * ((1.0 - g * g) * (1.0 + mu * mu))
                      / ((2.0 + g * g) * (hazeBase * sqrt(hazeBase)));
    vec3 sunlit = FogSunParams.sunMolecules * moleculesPhase + FogSunParams.sunHaze * hazePhase;
    vec3 colour = FogSunParams.ambient * halfRes.g + sunlit * (halfRes.r * sunVisibility);
    return vec4(colour, opacity);
}

// `scene` seen through `fog`: mix(scene, colour, opacity), the opacity held to [0, 1].
vec3 underFog(vec3 scene, vec4 fog)
{
    return mix(scene, fog.rgb, 1.0 - clamp(1.0 - fog.a, 0.0, 1.0));
}
