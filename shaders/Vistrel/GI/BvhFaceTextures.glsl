// The traced faces' texture records "BvhFaceMasks" (binding 56), in the hardware structure's face
// order (the software tree's leaves hold their own, BvhTraverse.glsl): per face its corners' texture
// coordinates, the material whose mask decides its cover (-1: it covers everywhere) and the
// material whose albedo texels its hits take (-1: none), with the scene's material tables
// (BvhMasks.glsl: bindings 50, 51 and 59). Include it where SCENE_TEXTURES is not 0.
#ifndef BVH_FACE_TEXTURES_GLSL
#define BVH_FACE_TEXTURES_GLSL
#include "../Lighting/BvhMasks.glsl"

struct BvhFaceMask {
    vec2 a;
    vec2 b;
    vec2 c;
    int material;
    int albedoMaterial;
};
layout(std430, set = 0, binding = 56) readonly buffer BvhFaceMasksBlock
{
    BvhFaceMask faces[];
} BvhFaceMasks;

// The linear albedo texel of face `i` at the corner weights `weights` (of its three corners),
// false where its hits take no texels or its material has no albedo texture in the tables.
bool faceAlbedoTexel(uint i, vec3 weights, out vec3 texel)
{
    texel = vec3(0.0);
    if (i >= uint(BvhFaceMasks.faces.length())) {
        return false;
    }
    BvhFaceMask face = BvhFaceMasks.faces[i];
    if (face.albedoMaterial < 0) {
        return false;
    }
    vec2 uv = face.a * weights.x + face.b * weights.y + face.c * weights.z;
    return albedoTexelAt(uint(face.albedoMaterial), uv, texel);
}

#endif
