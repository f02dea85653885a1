// The hit and miss shaders of the scene's acceleration structure: they write the payload of
// BvhHitPayload.glsl, the distance of the ray's closest hit or -1 when it hits nothing, with the
// hit record where the call reads faces at its hits (BVH_HIT_FACES) and the world-space normal
// at the hit where the structure keeps its vertices' normals (USE_NORMALS: the corners of the
// hit face, "Indices", interpolated from "Normals", x, y, z and 0 per vertex, then placed by the
// instance's transform). Rays that skip the closest hit shader keep the value they were given
// whenever they hit.
// The any-hit shader lets rays through where a face's mask texture hides it (USE_MASK_UVS_BUFFER,
// with the scene's material tables, SCENE_TEXTURES): the face's mask material ("FaceData", -1
// where it covers everywhere), its corners ("Indices") and their texture coordinates ("UVs"),
// moved by the instance's UV transform ("PerInstanceUVTransforms", six floats m00, m01, m10, m11
// of a 2 x 2 matrix by rows, then the offset) and then by the material's mask transform. Rays that ask for opaque
// geometry, and instances forced opaque, never run it.
// BvhRTXAlpha.glsl takes these shaders for the transparent geometry (BVH_TRANSPARENT_HITS).
#if defined(_CLOSEST_HIT_)
#extension GL_EXT_ray_tracing : require
#include "BvhHitPayload.glsl"
layout(location = 0) rayPayloadInEXT BvhPayload payload;
#if defined(USE_NORMALS) || defined(BVH_HIT_FACES)
hitAttributeEXT vec2 hitWeights;

vec4 hitRecord()
{
    uint first = uint(gl_InstanceCustomIndexEXT);
    uint face = first == 0xFFFFFFu ? 0xFFFFFFFFu : first + uint(gl_PrimitiveID);
    // Front-facing by the default facing rule: the winding runs counter-clockwise as the ray sees
    // it, its normal pointing back along the ray.
    float side = gl_HitKindEXT == gl_HitKindFrontFacingTriangleEXT ? 1.0 : -1.0;
    return vec4(gl_HitTEXT, uintBitsToFloat(face), uintBitsToFloat(packUnorm2x16(hitWeights)), side);
}
#endif

#if defined(USE_NORMALS)
#include "BvhFaceCorners.glsl"
layout(std430, set = 0, binding = 57) readonly buffer NormalsBlock
{
    vec4 normals[];
} Normals;

// The normal at the hit of `face` in world space (w 1), or 0 where its corners have none.
vec4 hitNormal(uint face)
{
    uvec3 corner;
    if (face == 0xFFFFFFFFu || !bvhFaceCorners(face, uint(Normals.normals.length()), corner)) {
        return vec4(0.0);
    }
    vec3 n = Normals.normals[corner.x].xyz * (1.0 - hitWeights.x - hitWeights.y)
             + Normals.normals[corner.y].xyz * hitWeights.x + Normals.normals[corner.z].xyz * hitWeights.y;
    // Normals go by the inverse transpose of the placement.
    n = transpose(mat3(gl_WorldToObjectEXT)) * n;
    float size = length(n);
    return size > 1e-6 && !isnan(size) && !isinf(size) ? vec4(n / size, 1.0) : vec4(0.0);
}
#endif

void main()
{
#if defined(USE_NORMALS)
    payload.hit = hitRecord();
    payload.normal = hitNormal(floatBitsToUint(payload.hit.y));
#elif defined(BVH_HIT_FACES)
    payload = hitRecord();
#else
    payload = gl_HitTEXT;
#endif
}
#endif

#if defined(_MISS_)
#extension GL_EXT_ray_tracing : require
#include "BvhHitPayload.glsl"
layout(location = 0) rayPayloadInEXT BvhPayload payload;
void main()
{
#if defined(USE_NORMALS)
    payload.hit = vec4(-1.0, uintBitsToFloat(0xFFFFFFFFu), 0.0, -1.0);
    payload.normal = vec4(0.0);
#elif defined(BVH_HIT_FACES)
    payload = vec4(-1.0, uintBitsToFloat(0xFFFFFFFFu), 0.0, -1.0);
#else
    payload = -1.0;
#endif
}
#endif

#if defined(_ANY_HIT_)
#extension GL_EXT_ray_tracing : require
#if defined(USE_MASK_UVS_BUFFER) && defined(SCENE_TEXTURES) && SCENE_TEXTURES != 0
#define BVH_MASK_TEST
#include "BvhMasks.glsl"
#include "BvhFaceCorners.glsl"
layout(std430, set = 0, binding = 53) readonly buffer UVsBlock
{
    vec2 uvs[];
} UVs;
layout(std430, set = 0, binding = 54) readonly buffer PerInstanceUVTransformsBlock
{
    float values[];
} PerInstanceUVTransforms;
layout(std430, set = 0, binding = 55) readonly buffer FaceDataBlock
{
    int maskMaterials[];
} FaceData;
hitAttributeEXT vec2 hitWeights;

// Whether the hit face's mask hides it at the hit.
bool maskHidesHit()
{
    uint first = uint(gl_InstanceCustomIndexEXT);
    if (first == 0xFFFFFFu) {
        return false;
    }
    uint face = first + uint(gl_PrimitiveID);
    if (face >= uint(FaceData.maskMaterials.length())) {
        return false;
    }
    int material = FaceData.maskMaterials[face];
    uvec3 corner;
    if (material < 0 || !bvhFaceCorners(face, uint(UVs.uvs.length()), corner)) {
        return false;
    }
    vec2 uv = UVs.uvs[corner.x] * (1.0 - hitWeights.x - hitWeights.y) + UVs.uvs[corner.y] * hitWeights.x
              + UVs.uvs[corner.z] * hitWeights.y;
    uint slot = uint(gl_InstanceID) * 6u;
    if (slot + 6u <= uint(PerInstanceUVTransforms.values.length())) {
        float m[6];
        for (uint i = 0u; i < 6u; ++i) {
            m[i] = PerInstanceUVTransforms.values[slot + i];
        }
        uv = vec2(m[0] * uv.x + m[1] * uv.y, m[2] * uv.x + m[3] * uv.y) + vec2(m[4], m[5]);
    }
    return maskHidesFaceAt(uint(material), uv);
}
#endif

void main()
{
#if defined(BVH_TRANSPARENT_HITS) && defined(ALPHA_IN_REFLECTIONS)
    // Rays that only ask whether anything lies in their way pass transparent faces: these cast no
    // shadow (the shadow maps draw none of them either).
    if ((gl_IncomingRayFlagsEXT & (gl_RayFlagsTerminateOnFirstHitEXT | gl_RayFlagsSkipClosestHitShaderEXT)) != 0u) {
        ignoreIntersectionEXT;
    }
#elif defined(BVH_TRANSPARENT_HITS)
    // Only calls that show transparent materials in their reflections see them.
    ignoreIntersectionEXT;
#endif
#if defined(BVH_MASK_TEST)
    if (maskHidesHit()) {
        ignoreIntersectionEXT;
    }
#endif
}
#endif
