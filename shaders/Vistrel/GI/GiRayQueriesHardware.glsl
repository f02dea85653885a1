// The scene queries of a GI trace run as a ray-tracing dispatch against the scene's top level
// (the shared hit and miss shaders report a hit's distance or -1, BvhHitPayload.glsl): traceSceneRay,
// traceClosest, traceOccluded,
// closestHitNormal and, with lightmaps or the faces' albedo (GI_HIT_ALBEDO), closestHitFace, as
// GiTraceCommon.glsl describes them. Where the hit shaders test masks (USE_MASK_UVS_BUFFER, as
// BvhRTX.glsl describes it) the rays pass through the holes of masked faces; instances forced
// opaque never run the test; transparent faces are passed as BvhRTXAlpha.glsl describes. Where
// the call binds the faces' texture records with the material tables in texture arrays
// (USE_FACE_TEXELS, BvhFaceTextures.glsl, in the structure's face order) the hits know their
// texels (GI_HIT_TEXELS: closestHitTexel).
// Binding 9 is taken, with the texels 50, 51, 56 and 59.
#extension GL_EXT_ray_tracing : require

layout(set = 0, binding = 9) uniform accelerationStructureEXT topLevelAS;

#if defined(USE_MASK_UVS_BUFFER) || defined(BVH_TRANSPARENT_BATCHES)
const uint GiRayFlags = gl_RayFlagsNoneEXT;
#else
const uint GiRayFlags = gl_RayFlagsOpaqueEXT;
#endif

#include "../Lighting/BvhHitPayload.glsl"
#if defined(ALPHA_IN_REFLECTIONS)
// The structure's instance classes the rays meet (its transparent faces are class 2, its water
// class 4): where reflections show transparent surfaces, the rays that are not to see them leave
// those classes out (GI_RAY_CULL_MASK; PathTrace.glsl sets it). Only the traces that say so see
// water.
#define GI_RAY_CULL_MASK
const uint GiAllInstances = 0xFFu;
const uint GiTransparentInstances = 0x02u;
const uint GiWaterInstances = 0x04u;
const uint GiNoTransparentInstances = GiAllInstances & ~(GiTransparentInstances | GiWaterInstances);
uint giRayCullMask = GiAllInstances & ~GiWaterInstances;
#else
const uint giRayCullMask = 0xFFu;
#endif
#if defined(BVH_HIT_FACES)
#define GI_HIT_FACES
#endif

// The hit shaders report the distance, with the hit face (BVH_HIT_FACES) and the normal at the
// hit (USE_NORMALS) where the call asks for them (BvhHitPayload.glsl).
layout(location = 0) rayPayloadEXT BvhPayload hitPayload;
#define hitDistance BVH_HIT_DISTANCE(hitPayload)
#if defined(USE_NORMALS)
// The hit of the last traceClosest.
BvhHitPayload closestPayload = BvhHitPayload(vec4(-1.0, 0.0, 0.0, -1.0), vec4(0.0));
#elif defined(GI_HIT_FACES)
vec4 closestPayload = vec4(-1.0, 0.0, 0.0, -1.0);
#endif

#if defined(GI_HIT_FACES)
bool closestHitFace(out uint face, out vec3 weights, out bool windingFacesRay)
{
    vec4 record = BVH_HIT_RECORD(closestPayload);
    face = floatBitsToUint(record.y);
    vec2 w = unpackUnorm2x16(floatBitsToUint(record.z));
    weights = vec3(max(1.0 - w.x - w.y, 0.0), w);
    windingFacesRay = record.w > 0.0;
    return record.x >= 0.0 && face != 0xFFFFFFFFu;
}

#if defined(USE_FACE_TEXELS) && defined(SCENE_TEXTURES) && SCENE_TEXTURES == 2
#include "BvhFaceTextures.glsl"
#define GI_HIT_TEXELS
// The linear albedo texel of face `face` (closestHitFace's) at its corner weights, false where its
// hits take their material's albedo word.
bool closestHitTexel(uint face, vec3 weights, out vec3 texel)
{
    return faceAlbedoTexel(face, weights, texel);
}
#endif
#endif

float traceSceneRay(vec3 origin, vec3 direction, float range, bool occluded)
{
    hitDistance = 0.0;
    traceRayEXT(topLevelAS, occluded ? GiRayFlags | gl_RayFlagsTerminateOnFirstHitEXT : GiRayFlags, giRayCullMask, 0,
                1, 0, origin, 0.0, direction, range, 0);
#if defined(USE_NORMALS) || defined(GI_HIT_FACES)
    if (!occluded) {
        closestPayload = hitPayload;
    }
#endif
    return hitDistance;
}

float traceClosest(vec3 origin, vec3 direction, float range)
{
    return traceSceneRay(origin, direction, range, false);
}

bool traceOccluded(vec3 origin, vec3 direction, float range)
{
    return traceSceneRay(origin, direction, range, true) >= 0.0;
}

// The normal the hit shaders found at the last traceClosest's hit, where the structure keeps
// its vertices' normals (USE_NORMALS).
bool closestHitNormal(out vec3 normal)
{
#if defined(USE_NORMALS)
    normal = closestPayload.normal.xyz;
    return closestPayload.hit.x >= 0.0 && closestPayload.normal.w > 0.0;
#else
    normal = vec3(0.0);
    return false;
#endif
}
