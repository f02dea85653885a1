// The debug view of the meshlet boxes: one ray from the camera through each pixel of
// "OutputImage" against their top level ("topLevelAS"). The intersection test reports where the
// ray enters a box ("AabbDataBuffer": minimum, maximum, global meshlet index, instance number);
// the any-hit shader counts every box the ray passes through and keeps the nearest (with
// HIT_COUNT that box's count in "MeshletHitCounts" instead of the number of boxes), the
// closest-hit shader (CLOSEST_ONLY) only the nearest. A pixel receives (number of boxes, or 1, or
// the nearest's count; distance to the nearest), 0 where the ray meets no box.
#extension GL_EXT_ray_tracing : require

layout(set = 0, binding = 0) uniform accelerationStructureEXT topLevelAS;
layout(std430, set = 0, binding = 1) readonly buffer AabbDataBufferBlock
{
    float values[];
}
AabbDataBuffer;
layout(std430, set = 0, binding = 2) readonly buffer MeshletHitCountsBlock
{
    uint counts[];
}
MeshletHitCounts;

// Boxes passed through (or the nearest's count), the nearest entry distance (-1: none).
struct BoxPayload {
    float value;
    float nearest;
};

#if defined(_RAY_GENERATION_)
layout(std140, set = 0, binding = 3) uniform DebugDrawParamsBlock
{
    vec4 xyToPos;
    vec3 position;
    float one;
    mat4 inverseRotation;
    vec4 orthoWindow;
    float pixelAngle;
    int projectionType;
    uvec2 outputSize;
}
DebugDrawParams;
layout(set = 0, binding = 4, rg32f) uniform writeonly image2D OutputImage;
layout(location = 0) rayPayloadEXT BoxPayload payload;

void main()
{
    uvec2 pixel = gl_LaunchIDEXT.xy;
    vec2 uv = (vec2(pixel) + 0.5) / vec2(max(DebugDrawParams.outputSize, uvec2(1)));
    uv.y = 1.0 - uv.y;
    vec2 xy = uv * DebugDrawParams.xyToPos.xy + DebugDrawParams.xyToPos.zw;
    mat3 toWorld = mat3(DebugDrawParams.inverseRotation);
    vec3 origin = DebugDrawParams.position;
    vec3 direction;
    if (DebugDrawParams.projectionType == 1) {
        origin += toWorld * vec3(xy, 0.0);
        direction = normalize(toWorld * vec3(0.0, 0.0, -1.0));
    } else {
        direction = normalize(toWorld * vec3(xy, -1.0));
    }
    payload.value = 0.0;
    payload.nearest = -1.0;
    traceRayEXT(topLevelAS, gl_RayFlagsNoOpaqueEXT, 0xFF, 0, 0, 0, origin, 0.0, direction, 1.0e30, 0);
    imageStore(OutputImage, ivec2(pixel), payload.nearest < 0.0 ? vec4(0.0) : vec4(payload.value, payload.nearest, 0.0, 0.0));
}
#endif

#if defined(_INTERSECTION_) || defined(_ANY_HIT_)
uint hitMeshlet()
{
    return uint(gl_InstanceCustomIndexEXT) + uint(gl_GeometryIndexEXT) + uint(gl_PrimitiveID);
}
#endif

#if defined(_INTERSECTION_)
#include "MeshletBoxEntry.glsl"

void main()
{
    uint meshlet = hitMeshlet();
    if (meshlet * 8u + 5u >= uint(AabbDataBuffer.values.length())) {
        return;
    }
    uint base = meshlet * 8u;
    vec3 low = vec3(AabbDataBuffer.values[base], AabbDataBuffer.values[base + 1u], AabbDataBuffer.values[base + 2u]);
    vec3 high = vec3(AabbDataBuffer.values[base + 3u], AabbDataBuffer.values[base + 4u], AabbDataBuffer.values[base + 5u]);
    float enter;
    if (rayEntersBox(low, high, enter)) {
        reportIntersectionEXT(enter, 0u);
    }
}
#endif

#if defined(_ANY_HIT_)
layout(location = 0) rayPayloadInEXT BoxPayload payload;
void main()
{
    bool nearer = payload.nearest < 0.0 || gl_HitTEXT < payload.nearest;
#if defined(HIT_COUNT)
    uint meshlet = hitMeshlet();
    if (nearer) {
        payload.value = meshlet < uint(MeshletHitCounts.counts.length()) ? float(MeshletHitCounts.counts[meshlet]) : 0.0;
    }
#else
    payload.value += 1.0;
#endif
    if (nearer) {
        payload.nearest = gl_HitTEXT;
    }
    ignoreIntersectionEXT;
}
#endif

#if defined(_CLOSEST_HIT_)
layout(location = 0) rayPayloadInEXT BoxPayload payload;
void main()
{
    payload.value = 1.0;
    payload.nearest = gl_HitTEXT;
}
#endif

#if defined(_MISS_)
layout(location = 0) rayPayloadInEXT BoxPayload payload;
void main()
{
}
#endif
