// The diffuse albedo of the surface a traced ray hit: with GI_HIT_ALBEDO the word of the hit
// face's material. "BvhFaceAlbedo" holds a reference a traced face (in the tracer's face order):
// its material's slot + 1 in "BvhMaterialAlbedo", 0 where its material is not known. A slot's word
// is the material's linear albedo, red in bits 0-7, green 8-15, blue 16-23 and the top byte set
// (0 for a material that is gone).
// The including shader defines closestHitFace (GiLightmapHit.glsl describes it) before it
// includes this file. Bindings 19 and 23 are taken.
#if defined(GI_HIT_ALBEDO)
layout(std430, set = 0, binding = 19) readonly buffer BvhMaterialAlbedoBlock
{
    uint words[];
} BvhMaterialAlbedo;

layout(std430, set = 0, binding = 23) readonly buffer BvhFaceAlbedoBlock
{
    uint words[];
} BvhFaceAlbedo;
#endif

// The albedo of the surface the last traceClosest found; false (albedo untouched) where its
// material is not known.
bool closestHitAlbedo(inout vec3 albedo)
{
#if defined(GI_HIT_ALBEDO)
    uint face;
    vec3 weights;
    bool windingFacesRay;
    if (closestHitFace(face, weights, windingFacesRay) && face < uint(BvhFaceAlbedo.words.length())) {
        uint reference = BvhFaceAlbedo.words[face];
        if (reference != 0u && reference <= uint(BvhMaterialAlbedo.words.length())) {
            uint word = BvhMaterialAlbedo.words[reference - 1u];
            if ((word & 0xFF000000u) != 0u) {
                albedo = unpackUnorm4x8(word).rgb;
                return true;
            }
        }
    }
#endif
    return false;
}
