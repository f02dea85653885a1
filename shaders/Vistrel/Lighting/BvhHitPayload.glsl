// The payload (location 0) that the hit and miss shaders of the scene's structure (BvhRTX.glsl)
// write and every ray-generation shader that traces the structure declares, so that both sides
// of a call agree on it. By the call's macros:
//   USE_NORMALS (the structure keeps its vertices' normals): BvhHitPayload, whose `hit` is the
//     hit record below and whose `normal` holds the world-space normal at the hit (xyz, unit
//     length, w 1; w 0 where it is not known, and for a miss);
//   else BVH_HIT_FACES (lightmaps or the faces' albedo are read at the hits): the hit record, a
//     vec4: the distance, the hit face (the instance's custom index, its first face, plus the
//     primitive, as the float's bits; 0xFFFFFFFF for an instance without faces), the weights of
//     the triangle's second and third corners (two unsigned normalised 16-bit values, as the
//     float's bits), and 1 where the face's winding normal points back along the ray (else -1);
//   else the distance alone, a float.
// The distance is that of the closest hit, -1 for a miss. BVH_HIT_DISTANCE(p) names the distance
// of a payload p, BVH_HIT_RECORD(p) its hit record (not with the float).
#ifndef BVH_HIT_PAYLOAD_GLSL
#define BVH_HIT_PAYLOAD_GLSL

#if (defined(USE_LIGHTMAPS) && defined(MAPLETFORMAT)) || defined(GI_HIT_ALBEDO)
#define BVH_HIT_FACES
#endif

#if defined(USE_NORMALS)
struct BvhHitPayload {
    vec4 hit;
    vec4 normal;
};
#define BvhPayload BvhHitPayload
#define BVH_HIT_RECORD(p) (p).hit
#define BVH_HIT_DISTANCE(p) (p).hit.x
#elif defined(BVH_HIT_FACES)
#define BvhPayload vec4
#define BVH_HIT_RECORD(p) (p)
#define BVH_HIT_DISTANCE(p) (p).x
#else
#define BvhPayload float
#define BVH_HIT_DISTANCE(p) (p)
#endif

#endif
