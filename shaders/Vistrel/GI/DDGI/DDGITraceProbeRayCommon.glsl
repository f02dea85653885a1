// What both kinds of probe trace share: ray `ray` of probe `probe` (slot index) leaves the probe
// along its direction of this frame and finds the light that comes back along it, into
// "ProbeTraceResults" (rgb: the radiance, a: the distance to the hit, beyond the range for a
// miss), and the ray's data for relocation and classification into "ProbeTraceRayData" (xyz: the
// vector from the probe to its hit, a: 1 for a hit, 0 for a miss).
// A miss sees the sky box ("Skybox", slightly smoothed) at its default light amount. A hit is a
// diffuse surface facing the ray (or facing the way of the hit triangle where the tracer knows it)
// of its face's material's albedo (GI_HIT_ALBEDO, GiHitAlbedo.glsl; with WHITE_MODE the white
// styles' albedo, as the view draws every surface; grey where the material is not known) times
// the grid's hit albedo, emitting its material's light: lit by the sun where the sun's shadow map
// ("ShadowMap", where its switch sunShadowMapBound is on; a stand-in is bound while there is no
// map) or else a ray towards the sun finds it free, by the artificial
// lights through the lightmaps (USE_LIGHTMAPS), and with MULTIPLE_BOUNCES by the light the grid
// itself holds there (the probes' previous values), which adds the further bounces frame by frame.
// The including shader defines the scene queries (GiRayQueries*.glsl) before it includes this file.
#include "ProbeGrid.glsl"
#if !defined(MULTIPLE_BOUNCES)
#define PROBE_POSITIONS_ONLY
#endif
#include "ProbeIrradiance.glsl"
#include "../GiLightmapHit.glsl"
#include "../GiHitAlbedo.glsl"
#include "../../Sky/Circumsolar.glsl"

layout(std140, set = 0, binding = 37) uniform GiShadingParamsBlock
{
    // World space to the sun's shadow map's uv and depth, and its inverse transpose.
    mat4 sunShadowMatrix;
    mat4 sunShadowMatrixInverseTranspose;
    vec4 sunColor;
    vec4 sunVector;
    float diffuseRange;
    float sunHeight;
    float lightBrightness;
    float sunShadowMapBound;
} GiShadingParams;
layout(set = 0, binding = 38) uniform samplerCube Skybox;
layout(set = 0, binding = 39) uniform sampler2DShadow ShadowMap;
layout(set = 0, binding = 40, rgba16f) uniform writeonly image2D ProbeTraceResults;
layout(set = 0, binding = 41, rgba16f) uniform writeonly image2D ProbeTraceRayData;

const float ProbeSkyLevel = 1.0;
const float ProbeFarRay = 1.0e4;

float probeSunVisibility(vec3 point, vec3 facing, float offset)
{
    if (GiShadingParams.sunShadowMapBound > 0.5) {
        vec4 mapped = GiShadingParams.sunShadowMatrix * vec4(point + facing * GiProbeFrameParams.light.y, 1.0);
        vec3 uvz = mapped.xyz / mapped.w;
        if (all(greaterThanEqual(uvz.xy, vec2(0.0))) && all(lessThanEqual(uvz.xy, vec2(1.0)))) {
            return textureLod(ShadowMap, uvz, 0.0);
        }
        return 1.0;
    }
    return traceOccluded(point + facing * offset, GiShadingParams.sunVector.xyz, ProbeFarRay) ? 0.0 : 1.0;
}

void traceProbeRay(int ray, int probe)
{
    int rays = int(max(GiProbeGridParams.numberOfProbeRays, 1u));
    if (ray >= rays || probe >= probeCount()) {
        return;
    }
    ivec3 slot = probeSlot(probe);
    ivec3 coordinate = slotCoordinate(slot, GiProbeFrameParams.base.xyz);
    vec3 origin = probeWorldPosition(coordinate, slot);
    vec3 direction = probeRayDirection(ray, rays);
    float range = clamp(GiProbeFrameParams.light.z, 1e-3, ProbeFarRay);
    float distance = traceClosest(origin, direction, range);
    ivec2 texel = ivec2(ray, probe);
    if (distance < 0.0) {
        // The sky box's light relative to the amount's default, as the sky box's lighting takes it.
        vec3 sky = textureLod(Skybox, direction, ProbeSkyLevel).rgb * (GiProbeFrameParams.light.x / SkyLightDefaultAmount);
        imageStore(ProbeTraceResults, texel, vec4(clamp(sky, vec3(0.0), vec3(65000.0)), ProbeFarRay));
        imageStore(ProbeTraceRayData, texel, vec4(direction * min(range, ProbeFarRay), 0.0));
        return;
    }
    vec3 hit = origin + direction * distance;
#if defined(GI_LIGHTMAP_HITS)
    vec3 artificial = lightmapLightAtHit();
#endif
    vec3 albedo = vec3(1.0);
    vec3 emission = vec3(0.0);
    vec3 material = albedo;
    if (closestHitSurface(material, emission)) {
#if defined(WHITE_MODE)
        emission = whiteStyleEmission(emission);
#else
        albedo = material;
#endif
    }
#if defined(WHITE_MODE)
    albedo = vec3(WhiteStyleAlbedo);
#endif
    albedo *= GiProbeGridParams.hitAlbedo;
    vec3 facing = -direction;
    vec3 known;
    if (closestHitNormal(known)) {
        known = normalize(known);
        facing = dot(known, direction) > 0.0 ? -known : known;
    }
    float offset = 1e-3 * (1.0 + distance);
    vec3 light = vec3(0.0);
    vec3 sun = GiShadingParams.sunVector.xyz;
    float cosine = dot(facing, sun);
    if (cosine > 0.0 && dot(GiShadingParams.sunColor.rgb, vec3(1.0)) > 0.0) {
        light += GiShadingParams.sunColor.rgb * cosine * probeSunVisibility(hit, facing, offset);
    }
#if defined(GI_LIGHTMAP_HITS)
    light += artificial;
#endif
#if defined(MULTIPLE_BOUNCES)
    light += probeIrradiance(hit, facing, -direction).rgb;
#endif
    vec3 radiance = clamp(light * albedo + emission, vec3(0.0), vec3(65000.0));
    imageStore(ProbeTraceResults, texel, vec4(radiance, distance));
    imageStore(ProbeTraceRayData, texel, vec4(direction * distance, 1.0));
}
