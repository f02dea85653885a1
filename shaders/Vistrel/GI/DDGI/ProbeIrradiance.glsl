// The probe grid's light at a surface point: the mean incoming radiance of the cosine-weighted
// hemisphere around its normal, blended from the eight probes of the grid cell around the point
// ("ProbeRadianceMap"), each weighted by its distance (trilinear), by how much it lies in front of
// the surface and by whether it sees the point (a Chebyshev test against its depth tile,
// "ProbeDepthMap": the mean distance and squared distance of its surfaces in the point's
// direction). With USE_RELOCATION a probe stands at its offset, with USE_CLASSIFICATION an
// inactive probe takes no part ("ProbeOffsetStatus"). Include after ProbeGrid.glsl.
// PROBE_POSITIONS_ONLY leaves the atlases out: only where the probes stand.
#if !defined(PROBE_POSITIONS_ONLY)
layout(set = 0, binding = 34) uniform sampler2D ProbeRadianceMap;
layout(set = 0, binding = 35) uniform sampler2D ProbeDepthMap;
#endif
#if defined(USE_CLASSIFICATION) || defined(USE_RELOCATION)
layout(set = 0, binding = 36) uniform sampler2D ProbeOffsetStatus;
#endif

vec3 probeWorldPosition(ivec3 coordinate, ivec3 slot)
{
    vec3 position = probeGridPosition(coordinate);
#if defined(USE_RELOCATION)
    position += texelFetch(ProbeOffsetStatus, probeTexel(slot), 0).xyz;
#endif
    return position;
}

bool probeActive(ivec3 slot)
{
#if defined(USE_CLASSIFICATION)
    return texelFetch(ProbeOffsetStatus, probeTexel(slot), 0).w < 0.5 * ProbeInactive;
#else
    return true;
#endif
}

#if !defined(PROBE_POSITIONS_ONLY)
vec2 probeAtlasUv(ivec3 slot, vec3 direction, int tile, vec2 atlasSize)
{
    return probeTileTexel(slot, direction, tile) / atlasSize;
}

// rgb: the light; a: the weight the probes gave it (0: no probe of the grid reaches the point).
vec4 probeIrradiance(vec3 position, vec3 normal, vec3 toEye)
{
    ivec3 counts = probeCounts();
    ivec3 base = GiProbeFrameParams.base.xyz;
    vec3 spacing = max(GiProbeGridParams.probeSpacing, vec3(1e-4));
    float unit = 0.1 * min(spacing.x, min(spacing.y, spacing.z));
    vec3 biased = position + (normal * GiProbeGridParams.normalBias + toEye * GiProbeGridParams.viewBias) * unit;
    vec3 cell = biased / spacing;
    ivec3 low = ivec3(floor(cell));
    vec3 along = clamp(cell - vec3(low), vec3(0.0), vec3(1.0));
    vec2 radianceSize = vec2(textureSize(ProbeRadianceMap, 0));
    vec2 depthSize = vec2(textureSize(ProbeDepthMap, 0));
    vec3 sum = vec3(0.0);
    float weights = 0.0;
    for (int corner = 0; corner < 8; ++corner) {
        ivec3 offset = ivec3(corner & 1, (corner >> 1) & 1, (corner >> 2) & 1);
        ivec3 coordinate = low + offset;
        ivec3 inGrid = coordinate - base;
        if (any(lessThan(inGrid, ivec3(0))) || any(greaterThanEqual(inGrid, counts))) {
            continue;
        }
        ivec3 slot = positiveMod(coordinate, counts);
        if (!probeActive(slot)) {
            continue;
        }
        vec3 probe = probeWorldPosition(coordinate, slot);
        vec3 trilinear = mix(vec3(1.0) - along, along, vec3(offset));
        float weight = trilinear.x * trilinear.y * trilinear.z;
        // Probes behind the surface count little.
        vec3 toProbe = probe - position;
        float towards = length(toProbe) > 1e-5 ? dot(normalize(toProbe), normal) : 1.0;
        float front = (towards + 1.0) * 0.5;
        weight *= front * front + 0.2;
        // Whether the probe sees the biased point.
        vec3 fromProbe = biased - probe;
        float distance = length(fromProbe);
        vec3 direction = distance > 1e-5 ? fromProbe / distance : normal;
        vec2 moments = textureLod(ProbeDepthMap, probeAtlasUv(slot, direction, DepthTile, depthSize), 0.0).rg;
        if (distance > moments.x && moments.x > 0.0) {
            float variance = abs(moments.y - moments.x * moments.x);
            float d = distance - moments.x;
            float chebyshev = variance / (variance + d * d);
            weight *= max(pow(max(chebyshev, 0.0), 3.0), 0.0);
        }
        weight = max(weight, 1e-6);
        vec3 light = textureLod(ProbeRadianceMap, probeAtlasUv(slot, normal, RadianceTile, radianceSize), 0.0).rgb;
        sum += light * weight;
        weights += weight;
    }
    return weights > 0.0 ? vec4(sum / weights, weights) : vec4(0.0);
}
#endif
