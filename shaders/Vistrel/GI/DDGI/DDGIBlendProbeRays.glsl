// Blends this frame's rays of each probe ("ProbeTraceResults") into its atlas tile ("ProbeTexture"):
// with BLEND_RADIANCE the radiance atlas (rgb: the mean incoming radiance of the cosine-weighted
// hemisphere around each texel's direction; a: the frames blended so far), else the depth atlas
// (the mean distance to the surfaces around each texel's direction and its square, the rays
// weighted by their cosine to the power depthSharpness, distances capped at one and a half
// spacings). The new value takes the share 1 - hysteresis of the tile, all of it where the tile
// holds nothing yet (cleared, or its slot took another probe as the grid followed the viewer) and
// more of it over a radiance tile's first frames. Only the texels inside the tile's border are
// written. With USE_CLASSIFICATION an inactive probe keeps its tile.
#if defined(_COMPUTE_)
#include "ProbeGrid.glsl"
#if defined(BLEND_RADIANCE)
#define TILE_RADIANCE
#endif
#include "ProbeTile.glsl"

layout(set = 0, binding = 40, rgba16f) uniform readonly image2D ProbeTraceResults;

void main()
{
    ivec3 slot;
    if (!tileSlot(slot)) {
        return;
    }
    ivec2 local = ivec2(gl_LocalInvocationID.xy);
    if (any(equal(local, ivec2(0))) || any(equal(local, ivec2(PROBE_TILE - 1)))) {
        return;
    }
    int probe = probeIndex(slot);
    vec3 texelDirection = octDecode((vec2(local - 1) + 0.5) / float(PROBE_TILE - 2) * 2.0 - 1.0);
    int rays = int(max(GiProbeGridParams.numberOfProbeRays, 1u));
    ivec2 texel = tileTexel();
    vec4 previous = imageLoad(ProbeTexture, texel);
    bool kept = probeKeptItsSlot(slot);
#if defined(BLEND_RADIANCE)
    vec3 sum = vec3(0.0);
    float total = 0.0;
    for (int ray = 0; ray < rays; ++ray) {
        float weight = max(dot(texelDirection, probeRayDirection(ray, rays)), 0.0);
        sum += imageLoad(ProbeTraceResults, ivec2(ray, probe)).rgb * weight;
        total += weight;
    }
    vec3 value = total > 0.0 ? sum / total : vec3(0.0);
    float frames = kept ? previous.a : 0.0;
    float keep = min(GiProbeGridParams.hysteresis, frames / (frames + 1.0));
    imageStore(ProbeTexture, texel, vec4(mix(value, previous.rgb, keep), min(frames + 1.0, 1024.0)));
#else
    float farthest = 1.5 * length(GiProbeGridParams.probeSpacing);
    vec2 sum = vec2(0.0);
    float total = 0.0;
    for (int ray = 0; ray < rays; ++ray) {
        float cosine = max(dot(texelDirection, probeRayDirection(ray, rays)), 0.0);
        float weight = pow(cosine, max(GiProbeGridParams.depthSharpness, 1.0));
        float distance = min(imageLoad(ProbeTraceResults, ivec2(ray, probe)).a, farthest);
        sum += vec2(distance, distance * distance) * weight;
        total += weight;
    }
    vec2 value = total > 0.0 ? sum / total : vec2(farthest, farthest * farthest);
    bool empty = !kept || (previous.x == 0.0 && previous.y == 0.0);
    float keep = empty ? 0.0 : GiProbeGridParams.hysteresis;
    imageStore(ProbeTexture, texel, vec4(mix(value, previous.xy, keep), 0.0, 0.0));
#endif
}
#endif
