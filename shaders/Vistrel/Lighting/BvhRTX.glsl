// The hit and miss shaders of the scene's acceleration structure: the payload of a ray (location
// 0, a float) becomes the distance of its closest hit, or -1 when it hits nothing. Rays that
// skip the closest hit shader keep the value they were given whenever they hit.
// Calls that read lightmaps at their hits (USE_LIGHTMAPS with MAPLETFORMAT) or their faces' albedo
// (GI_HIT_ALBEDO) carry a vec4 instead:
// the distance, the hit face (the instance's custom index, its first face, plus the primitive,
// as the float's bits; 0xFFFFFFFF for an instance without faces), the weights of the triangle's
// second and third corners (two unsigned normalised 16-bit values, as the float's bits), and 1
// where the face's winding normal points back along the ray (else -1).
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
