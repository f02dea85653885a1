// The diffuse albedo of the surface a traced ray hit: with GI_HIT_ALBEDO the hit face's word in
// "BvhFaceAlbedo" (one a traced face, in the tracer's face order: red in bits 0-7, green 8-15, blue
// 16-23 and the top byte set where the face's material is known).
// The including shader defines closestHitFace (GiLightmapHit.glsl describes it) before it
// includes this file. Binding 23 is taken.
#if defined(GI_HIT_ALBEDO)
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
        uint word = BvhFaceAlbedo.words[face];
        if ((word & 0xFF000000u) != 0u) {
            albedo = unpackUnorm4x8(word).rgb;
            return true;
        }
    }
#endif
    return false;
}
