// The scene queries of a GI trace run as compute work against the renderer's own hierarchy of
// the scene's triangles (BvhTraverse.glsl): traceSceneRay, traceClosest, traceOccluded, closestHitNormal and
// closestHitFace, as GiTraceCommon.glsl describes them. The dispatch covers `count` items from
// `first` on (GiSubpassParams, with the row width of the items' grid and the tree's root), one
// an invocation in groups of 64. A hit's face is its leaf, which holds the face's records
// (BVH_LEAF_RECORDS: GiLightmapHit.glsl and GiHitAlbedo.glsl read them there). Rays pass through
// the holes of masked faces and the hits know their texels (GI_HIT_TEXELS: closestHitTexel)
// where the scene's material tables are bound. Bindings 9, 50, 51 and 59 are taken; the subpass's
// range comes as push constants.
layout(local_size_x = 64) in;

#define BVH_MASKED_RAYS
#define BVH_LEAF_RECORDS
#include "BvhTraverse.glsl"

// Pushed with each dispatch rather than bound: the subpasses of one trace then share one descriptor
// set (a set holds the scene's whole texture table, megabytes on a software device).
layout(push_constant, std430) uniform GiSubpassParamsBlock
{
    uint first;
    uint count;
    uint width;
    uint root;
} GiSubpassParams;

const uint NoTriangle = 0xffffffffu;
// The leaf the last traceClosest found, and the ray that found it.
uint closestTriangle = NoTriangle;
vec3 closestOrigin = vec3(0.0);
vec3 closestDirection = vec3(0.0, 0.0, 1.0);
float closestDistance = -1.0;

float traceSceneRay(vec3 origin, vec3 direction, float range, bool occluded)
{
    float distance = traverse(GiSubpassParams.root, origin, direction, range, occluded);
    if (!occluded) {
        closestTriangle = distance >= 0.0 ? bvhNearestLeaf : NoTriangle;
        closestOrigin = origin;
        closestDirection = direction;
        closestDistance = distance;
    }
    return distance;
}

float traceClosest(vec3 origin, vec3 direction, float range)
{
    return traceSceneRay(origin, direction, range, false);
}

bool closestHitNormal(out vec3 normal)
{
    normal = vec3(0.0);
    if (closestTriangle == NoTriangle) {
        return false;
    }
    vec3 a;
    vec3 b;
    vec3 c;
    bvhLeafCorners(closestTriangle, a, b, c);
    normal = cross(b - a, c - a);
    return dot(normal, normal) > 0.0;
}

bool traceOccluded(vec3 origin, vec3 direction, float range)
{
    return traceSceneRay(origin, direction, range, true) >= 0.0;
}

// The face is the leaf that holds its records.
bool closestHitFace(out uint face, out vec3 weights, out bool windingFacesRay)
{
    face = NoTriangle;
    weights = vec3(1.0, 0.0, 0.0);
    windingFacesRay = false;
    if (closestTriangle == NoTriangle) {
        return false;
    }
    face = closestTriangle;
    vec3 a;
    vec3 b;
    vec3 c;
    bvhLeafCorners(closestTriangle, a, b, c);
    vec3 e1 = b - a;
    vec3 e2 = c - a;
    vec3 n = cross(e1, e2);
    float area = dot(n, n);
    if (area <= 0.0) {
        return false;
    }
    vec3 p = closestOrigin + closestDirection * closestDistance - a;
    float v = dot(cross(p, e2), n) / area;
    float w = dot(cross(e1, p), n) / area;
    weights = clamp(vec3(1.0 - v - w, v, w), vec3(0.0), vec3(1.0));
    windingFacesRay = dot(n, closestDirection) < 0.0;
    return true;
}

#if defined(BVH_TEXTURED_LEAVES)
#define GI_HIT_TEXELS
// The linear albedo texel of face `face` (closestHitFace's) at its corner weights, false where its
// material has no albedo texture in the tables.
bool closestHitTexel(uint face, vec3 weights, out vec3 texel)
{
    texel = vec3(0.0);
    uint material = bvhLeafMaterial(face);
    return material != BvhNoMaterial
           && albedoTexelAtAlbedoUv(material, bvhLeafUv(bvhNode(face, BvhAlbedoUvs).xyz, weights), texel);
}
#endif
