// The path tracer's ray requests traced against the top level of meshlet boxes ("TopLevelAS"):
// one launch per request slot, the first "RayQueryRequestCounter" of them (at most
// TraceParams.maxRequests) written this frame. A request ("RayQueryData", five words): the origin
// (three floats), the direction (octahedral, two signed normalised 16-bit values) and the range
// (float). Every box the ray passes through within its range (a hundredth longer, see main) adds
// TraceParams.hitWeight to its meshlet's counter in "MeshletHitCounts" (the meshlet's global
// index: the instance's custom index plus the box's geometry and primitive index). The
// intersection test never reports a hit, so that the ray goes on through every box behind; the
// miss shader does nothing.
#extension GL_EXT_ray_tracing : require

layout(set = 0, binding = 0) uniform accelerationStructureEXT TopLevelAS;
layout(std430, set = 0, binding = 1) readonly buffer RayQueryRequestCounterBlock
{
    uint count;
}
RayQueryRequestCounter;
layout(std430, set = 0, binding = 2) readonly buffer RayQueryDataBlock
{
    uint words[];
}
RayQueryData;
layout(std430, set = 0, binding = 3) readonly buffer MeshletBoxesBlock
{
    // Minimum, maximum, global meshlet index, instance number.
    float values[];
}
MeshletBoxes;
layout(std430, set = 0, binding = 4) buffer MeshletHitCountsBlock
{
    uint counts[];
}
MeshletHitCounts;
layout(std140, set = 0, binding = 5) uniform TraceParamsBlock
{
    uint hitWeight;
    uint maxRequests;
}
TraceParams;

#if defined(_RAY_GENERATION_)
layout(location = 0) rayPayloadEXT uint unusedPayload;

vec3 octahedralDirection(vec2 e)
{
    vec3 v = vec3(e, 1.0 - abs(e.x) - abs(e.y));
    if (v.z < 0.0) {
        v.xy = (1.0 - abs(v.yx)) * vec2(v.x >= 0.0 ? 1.0 : -1.0, v.y >= 0.0 ? 1.0 : -1.0);
    }
    return normalize(v);
}

void main()
{
    uint index = gl_LaunchIDEXT.x;
    uint requests = min(min(RayQueryRequestCounter.count, TraceParams.maxRequests), uint(RayQueryData.words.length()) / 5u);
    if (index >= requests) {
        return;
    }
    uint base = index * 5u;
    vec3 origin = vec3(uintBitsToFloat(RayQueryData.words[base]), uintBitsToFloat(RayQueryData.words[base + 1u]),
                       uintBitsToFloat(RayQueryData.words[base + 2u]));
    vec3 direction = octahedralDirection(unpackSnorm2x16(RayQueryData.words[base + 3u]));
    float range = uintBitsToFloat(RayQueryData.words[base + 4u]);
    if (!(range > 0.0) || any(isnan(origin)) || any(isinf(origin))) {
        return;
    }
    unusedPayload = 0u;
    // A path's range ends on the face it hit, and a flat meshlet's box is as thin as that face:
    // along the stored direction, rounded to 16-bit halves, the face may lie a little further.
    // A hundredth more reaches it up to a degree from grazing.
    traceRayEXT(TopLevelAS, gl_RayFlagsNoneEXT, 0xFF, 0, 0, 0, origin, 0.0, direction, min(range * 1.01, 1.0e30), 0);
}
#endif

#if defined(_INTERSECTION_)
#include "MeshletBoxEntry.glsl"

void main()
{
    uint meshlet = uint(gl_InstanceCustomIndexEXT) + uint(gl_GeometryIndexEXT) + uint(gl_PrimitiveID);
    if (meshlet * 8u + 5u >= uint(MeshletBoxes.values.length()) || meshlet >= uint(MeshletHitCounts.counts.length())) {
        return;
    }
    uint base = meshlet * 8u;
    vec3 low = vec3(MeshletBoxes.values[base], MeshletBoxes.values[base + 1u], MeshletBoxes.values[base + 2u]);
    vec3 high = vec3(MeshletBoxes.values[base + 3u], MeshletBoxes.values[base + 4u], MeshletBoxes.values[base + 5u]);
    // The device may ask about boxes the ray only nears.
    float enter;
    if (rayEntersBox(low, high, enter)) {
        atomicAdd(MeshletHitCounts.counts[meshlet], TraceParams.hitWeight);
    }
}
#endif

#if defined(_MISS_)
layout(location = 0) rayPayloadInEXT uint unusedPayload;
void main()
{
}
#endif
