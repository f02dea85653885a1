// The surface a traced ray hit: with GI_HIT_ALBEDO the albedo and the emitted light of the hit
// face's material. A traced face holds a reference, in "BvhFaceAlbedo" (in the tracer's face
// order) or, on the software tree (BVH_LEAF_RECORDS), in its leaf: its material's slot + 1 in
// "BvhMaterialAlbedo", 0 where its material is not known. A slot is
// seven words: the material's linear albedo, red in bits 0-7, green 8-15, blue 16-23 and the top
// byte set (0 for a material that is gone; a textured one's holds its texture's mean); the light
// it emits as the emissive pass adds it to the light buffer, red and green as half floats in the
// second word, blue in the low half of the third; for a textured material the albedo its texels
// leave (top byte set, else 0) and the factor of a linear texel, as the albedo word; for glass
// what it lets through: its linear tint as the albedo word with its opacity as the top byte (0 for
// every other material); for water how its water absorbs light per channel, as the water pass reads
// its record, with the top byte set (0 for every other material).
// The including shader defines closestHitFace (GiLightmapHit.glsl describes it) before it
// includes this file and, where its hits know their texels (GI_HIT_TEXELS),
// bool closestHitTexel(uint face, vec3 weights, out vec3 texel): the face's linear albedo texel
// at the hit, false where it takes none; a textured material's hit is then the texel's colour.
// Where the traced transparent faces read their entities' occlusion records (USE_ALPHA_OCCLUSION
// on the hardware structure, GI_RAY_CULL_MASK) the face also names the model entity it came from,
// in "BvhFaceEntity" (in the tracer's face order; 0xFFFFFFFF for none): closestHitEntity.
// Bindings 19, 23 and 31 are taken.
#if defined(GI_HIT_ALBEDO)
// The words of a material's slot (HitAlbedoTable::WordsPerSlot).
const uint HitSlotWords = 7u;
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

#if defined(GI_HIT_ALBEDO) && defined(USE_ALPHA_OCCLUSION) && defined(GI_RAY_CULL_MASK) && !defined(BVH_LEAF_RECORDS)
#define GI_HIT_ENTITY
layout(std430, set = 0, binding = 31) readonly buffer BvhFaceEntityBlock
{
    uint entities[];
} BvhFaceEntity;
#endif

#include "GiWhiteStyle.glsl"

// Emission as the white styles draw it: grey of its luminance.
vec3 whiteStyleEmission(vec3 emission)
{
    return vec3(dot(emission, vec3(0.2126, 0.7152, 0.0722)));
}

#if defined(GI_HIT_ALBEDO)
// The first word of the material slot of the surface the last traceClosest found, with the hit
// face and its corner weights; false where the hit's material is not known.
bool closestHitSlot(out uint slot, out uint face, out vec3 weights)
{
    slot = 0u;
    bool windingFacesRay;
    if (!closestHitFace(face, weights, windingFacesRay)) {
        return false;
    }
    uint reference = hitFaceAlbedoReference(face);
    if (reference == 0u || reference > uint(BvhMaterialAlbedo.words.length()) / HitSlotWords) {
        return false;
    }
    slot = (reference - 1u) * HitSlotWords;
    return true;
}
#endif

// The albedo and the emitted light of the surface the last traceClosest found; false (both
// untouched) where its material is not known.
bool closestHitSurface(inout vec3 albedo, inout vec3 emission)
{
#if defined(GI_HIT_ALBEDO)
    uint slot;
    uint face;
    vec3 weights;
    if (closestHitSlot(slot, face, weights)) {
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
#endif
    return false;
}

// Word `offset` of the material slot of the surface the last traceClosest found; 0 where its
// material is not known.
uint closestHitSlotWord(uint offset)
{
#if defined(GI_HIT_ALBEDO)
    uint slot;
    uint face;
    vec3 weights;
    if (closestHitSlot(slot, face, weights)) {
        return BvhMaterialAlbedo.words[slot + offset];
    }
#endif
    return 0u;
}

// Whether the surface the last traceClosest found is glass, with its opacity and the linear tint
// of what it lets through; false (both untouched) where it is not, or its material is not known.
bool closestHitTransmission(inout float opacity, inout vec3 tint)
{
    uint word = closestHitSlotWord(5u);
    if (word != 0u) {
        opacity = float(word >> 24) / 255.0;
        tint = unpackUnorm4x8(word).rgb;
        return true;
    }
    return false;
}

// Whether the surface the last traceClosest found is water, with how its water absorbs light
// (per channel, as the water pass takes it); false (untouched) where it is not, or its material
// is not known.
bool closestHitWater(inout vec3 absorption)
{
    uint word = closestHitSlotWord(6u);
    if ((word & 0xFF000000u) != 0u) {
        absorption = unpackUnorm4x8(word).rgb;
        return true;
    }
    return false;
}

// The model entity of the face the last traceClosest found (0xFFFFFFFF where it is not known).
uint closestHitEntity()
{
#if defined(GI_HIT_ENTITY)
    uint face;
    vec3 weights;
    bool windingFacesRay;
    if (closestHitFace(face, weights, windingFacesRay) && face < uint(BvhFaceEntity.entities.length())) {
        return BvhFaceEntity.entities[face];
    }
#endif
    return 0xFFFFFFFFu;
}
