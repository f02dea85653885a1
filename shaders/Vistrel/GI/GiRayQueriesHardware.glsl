// The scene queries of a GI trace run as a ray-tracing dispatch against the scene's top level
// (the shared hit and miss shaders report a hit's distance or -1): traceClosest, traceOccluded,
// closestHitNormal and, with lightmaps or the faces' albedo (GI_HIT_ALBEDO), closestHitFace, as
// GiTraceCommon.glsl describes them. Where the hit shaders test masks (USE_MASK_UVS_BUFFER, as
// BvhRTX.glsl describes it) the rays pass through the holes of masked faces; instances forced
// opaque never run the test.
// Binding 9 is taken.
#extension GL_EXT_ray_tracing : require

layout(set = 0, binding = 9) uniform accelerationStructureEXT topLevelAS;

#if defined(USE_MASK_UVS_BUFFER)
const uint GiRayFlags = gl_RayFlagsNoneEXT;
#else
const uint GiRayFlags = gl_RayFlagsOpaqueEXT;
#endif

#if (defined(USE_LIGHTMAPS) && defined(MAPLETFORMAT)) || defined(GI_HIT_ALBEDO)
#define GI_HIT_FACES
#endif

#if defined(GI_HIT_FACES)
// Then the hit shader reports the hit face too (BvhRTX.glsl).
layout(location = 0) rayPayloadEXT vec4 hitPayload;
#define hitDistance hitPayload.x
// The hit of the last traceClosest.
vec4 closestPayload = vec4(-1.0, 0.0, 0.0, -1.0);

bool closestHitFace(out uint face, out vec3 weights, out bool windingFacesRay)
{
    face = floatBitsToUint(closestPayload.y);
    vec2 w = unpackUnorm2x16(floatBitsToUint(closestPayload.z));
    weights = vec3(max(1.0 - w.x - w.y, 0.0), w);
    windingFacesRay = closestPayload.w > 0.0;
    return closestPayload.x >= 0.0 && face != 0xFFFFFFFFu;
}
#else
layout(location = 0) rayPayloadEXT float hitDistance;
#endif

float traceClosest(vec3 origin, vec3 direction, float range)
{
    hitDistance = 0.0;
    traceRayEXT(topLevelAS, GiRayFlags, 0xFF, 0, 1, 0, origin, 0.0, direction, range, 0);
#if defined(GI_HIT_FACES)
    closestPayload = hitPayload;
#endif
    return hitDistance;
}

bool traceOccluded(vec3 origin, vec3 direction, float range)
{
    hitDistance = 0.0;
    traceRayEXT(topLevelAS, GiRayFlags | gl_RayFlagsTerminateOnFirstHitEXT, 0xFF, 0, 1, 0, origin, 0.0,
                direction, range, 0);
    return hitDistance >= 0.0;
}

// The hit shaders report no more than the distance.
bool closestHitNormal(out vec3 normal)
{
    normal = vec3(0.0);
    return false;
}
