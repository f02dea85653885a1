// The hit and miss shaders of the scene's acceleration structure: the payload of a ray (location
// 0, a float) becomes the distance of its closest hit, or -1 when it hits nothing. Rays that
// skip the closest hit shader keep the value they were given whenever they hit.
// Calls that read lightmaps at their hits (USE_LIGHTMAPS with MAPLETFORMAT) or their faces' albedo
// (GI_HIT_ALBEDO) carry a vec4 instead:
// the distance, the hit face (the instance's custom index, its first face, plus the primitive,
// as the float's bits; 0xFFFFFFFF for an instance without faces), the weights of the triangle's
// second and third corners (two unsigned normalised 16-bit values, as the float's bits), and 1
// where the face's winding normal points back along the ray (else -1).
// The any-hit shader lets rays through where a face's mask texture hides it (USE_MASK_UVS_BUFFER,
// with the scene's material tables, SCENE_TEXTURES): the face's mask material ("FaceData", -1
// where it covers everywhere), its corners ("Indices") and their texture coordinates ("UVs"),
// moved by the instance's UV transform ("PerInstanceUVTransforms", six floats m00, m01, m10, m11
// of a 2 x 2 matrix by rows, then the offset) and then by the material's mask transform. Rays that ask for opaque
// geometry, and instances forced opaque, never run it.
#if (defined(USE_LIGHTMAPS) && defined(MAPLETFORMAT)) || defined(GI_HIT_ALBEDO)
#define BVH_HIT_FACES
#endif

#if defined(_CLOSEST_HIT_)
#extension GL_EXT_ray_tracing : require
#if defined(BVH_HIT_FACES)
layout(location = 0) rayPayloadInEXT vec4 hitPayload;
hitAttributeEXT vec2 hitWeights;
void main()
{
    uint first = uint(gl_InstanceCustomIndexEXT);
    uint face = first == 0xFFFFFFu ? 0xFFFFFFFFu : first + uint(gl_PrimitiveID);
    // Front-facing by the default facing rule: the winding runs counter-clockwise as the ray sees
    // it, its normal pointing back along the ray.
    float side = gl_HitKindEXT == gl_HitKindFrontFacingTriangleEXT ? 1.0 : -1.0;
    hitPayload = vec4(gl_HitTEXT, uintBitsToFloat(face), uintBitsToFloat(packUnorm2x16(hitWeights)), side);
}
#else
layout(location = 0) rayPayloadInEXT float hitDistance;
void main()
{
    hitDistance = gl_HitTEXT;
}
#endif
#endif

#if defined(_MISS_)
#extension GL_EXT_ray_tracing : require
#if defined(BVH_HIT_FACES)
layout(location = 0) rayPayloadInEXT vec4 hitPayload;
void main()
{
    hitPayload = vec4(-1.0, uintBitsToFloat(0xFFFFFFFFu), 0.0, -1.0);
}
#else
layout(location = 0) rayPayloadInEXT float hitDistance;
void main()
{
    hitDistance = -1.0;
}
#endif
#endif

#if defined(_ANY_HIT_)
#extension GL_EXT_ray_tracing : require
#if defined(USE_MASK_UVS_BUFFER) && defined(SCENE_TEXTURES) && SCENE_TEXTURES != 0
#include "BvhMasks.glsl"

layout(std430, set = 0, binding = 52) readonly buffer IndicesBlock
{
    uint corners[];
} Indices;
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

void main()
{
    uint first = uint(gl_InstanceCustomIndexEXT);
    if (first == 0xFFFFFFu) {
        return;
    }
    uint face = first + uint(gl_PrimitiveID);
    if (face >= uint(FaceData.maskMaterials.length()) || 3u * face + 2u >= uint(Indices.corners.length())) {
        return;
    }
    int material = FaceData.maskMaterials[face];
    if (material < 0) {
        return;
    }
    uint a = Indices.corners[3u * face];
    uint b = Indices.corners[3u * face + 1u];
    uint c = Indices.corners[3u * face + 2u];
    uint vertexCount = uint(UVs.uvs.length());
    if (a >= vertexCount || b >= vertexCount || c >= vertexCount) {
        return;
    }
    vec2 uv = UVs.uvs[a] * (1.0 - hitWeights.x - hitWeights.y) + UVs.uvs[b] * hitWeights.x + UVs.uvs[c] * hitWeights.y;
    uint slot = uint(gl_InstanceID) * 6u;
    if (slot + 6u <= uint(PerInstanceUVTransforms.values.length())) {
        float m[6];
        for (uint i = 0u; i < 6u; ++i) {
            m[i] = PerInstanceUVTransforms.values[slot + i];
        }
        uv = vec2(m[0] * uv.x + m[1] * uv.y, m[2] * uv.x + m[3] * uv.y) + vec2(m[4], m[5]);
    }
    if (maskHidesFaceAt(uint(material), uv)) {
        ignoreIntersectionEXT;
    }
}
#else
void main()
{
}
#endif
#endif
