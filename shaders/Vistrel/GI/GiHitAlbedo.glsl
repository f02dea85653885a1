// The surface a traced ray hit: with GI_HIT_ALBEDO the albedo and the emitted light of the hit
// face's material. A traced face holds a reference, in "BvhFaceAlbedo" (in the tracer's face
// order) or, on the software tree (BVH_LEAF_RECORDS), in its leaf: its material's slot + 1 in
// "BvhMaterialAlbedo", 0 where its material is not known. A slot is
// five words: the material's linear albedo, red in bits 0-7, green 8-15, blue 16-23 and the top
// byte set (0 for a material that is gone; a textured one's holds its texture's mean); the light
// it emits as the emissive pass adds it to the light buffer, red and green as half floats in the
// second word, blue in the low half of the third; for a textured material the albedo its texels
// leave (top byte set, else 0) and the factor of a linear texel, as the albedo word.
// The including shader defines closestHitFace (GiLightmapHit.glsl describes it) before it
// includes this file and, where its hits know their texels (GI_HIT_TEXELS),
// bool closestHitTexel(uint face, vec3 weights, out vec3 texel): the face's linear albedo texel
// at the hit, false where it takes none; a textured material's hit is then the texel's colour.
// Bindings 19 and 23 are taken.
#if defined(GI_HIT_ALBEDO)
layout(std430, set = 0, binding = 19) readonly buffer BvhMaterialAlbedoBlock
{
    uint words[];
} BvhMaterialAlbedo;

#if defined(BVH_LEAF_RECORDS)
// The face is a leaf of the software tree, whose surface word holds the reference.
uint hitFaceAlbedoReference(uint face)
{
    return bvhLeafSurface(face) & BvhSurfaceReference;
}
#else
layout(std430, set = 0, binding = 23) readonly buffer BvhFaceAlbedoBlock
{
    uint words[];
} BvhFaceAlbedo;

uint hitFaceAlbedoReference(uint face)
{
    return face < uint(BvhFaceAlbedo.words.length()) ? BvhFaceAlbedo.words[face] : 0u;
}
#endif
#endif

#include "GiWhiteStyle.glsl"

// Emission as the white styles draw it: grey of its luminance.
vec3 whiteStyleEmission(vec3 emission)
{
    return vec3(dot(emission, vec3(0.2126, 0.7152, 0.0722)));
}

// The albedo and the emitted light of the surface the last traceClosest found; false (both
// untouched) where its material is not known.
bool closestHitSurface(inout vec3 albedo, inout vec3 emission)
{
#if defined(GI_HIT_ALBEDO)
    uint face;
    vec3 weights;
    bool windingFacesRay;
    if (closestHitFace(face, weights, windingFacesRay)) {
        uint reference = hitFaceAlbedoReference(face);
        uint slot = (reference - 1u) * 5u;
        if (reference != 0u && reference <= uint(BvhMaterialAlbedo.words.length()) / 5u) {
            uint word = BvhMaterialAlbedo.words[slot];
            if ((word & 0xFF000000u) != 0u) {
                albedo = unpackUnorm4x8(word).rgb;
#if defined(GI_HIT_TEXELS)
                uint left = BvhMaterialAlbedo.words[slot + 3u];
                vec3 texel;
                if ((left & 0xFF000000u) != 0u && closestHitTexel(face, weights, texel)) {
                    albedo = unpackUnorm4x8(left).rgb + texel * unpackUnorm4x8(BvhMaterialAlbedo.words[slot + 4u]).rgb;
                }
#endif
                emission = vec3(unpackHalf2x16(BvhMaterialAlbedo.words[slot + 1u]),
                                unpackHalf2x16(BvhMaterialAlbedo.words[slot + 2u]).x);
                return true;
            }
        }
    }
#endif
    return false;
}
