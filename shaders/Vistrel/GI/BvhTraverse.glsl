// The renderer's own hierarchy of the scene's triangles, as the software tracer reads it:
// "BvhNodes" (32-byte nodes: the box's low corner and the first word, the high corner and the
// second word; an inner node's words are its children, the second with the split axis in its top
// two bits; a leaf's first word is its first triangle with the top bit set, its second the
// triangle count) and "BvhTriangles" (three corners a triangle, in leaf order), at bindings 9 and
// 11; traverse finds the nearest surface along a ray and leaves its triangle in
// bvhNearestTriangle.
// Rays pass where a face's mask texture hides it when the including shader asks for it
// (BVH_MASKED_RAYS) and the tree's faces carry their masks (USE_MASK_UVS_BUFFER, with the scene's
// material tables, SCENE_TEXTURES): "BvhFaceMasks" holds per face, in leaf order, its corners'
// texture coordinates, the material whose mask decides its cover (-1: it covers everywhere),
// which moves them by its mask transform, and the material whose albedo texels its hits take (-1:
// none; faceAlbedoTexel) (BvhFaceTextures.glsl: bindings 50, 51, 56 and 59).
#if defined(BVH_MASKED_RAYS) && defined(USE_MASK_UVS_BUFFER) && defined(SCENE_TEXTURES) && SCENE_TEXTURES != 0
#define BVH_FACE_MASKS
#endif
#if defined(BVH_FACE_MASKS)
#include "BvhFaceTextures.glsl"
#endif

struct BvhNode {
    vec4 low;
    vec4 high;
};
struct BvhTriangle {
    vec4 a;
    vec4 b;
    vec4 c;
};

layout(std430, set = 0, binding = 9) readonly buffer BvhNodes
{
    BvhNode nodes[];
};
layout(std430, set = 0, binding = 11) readonly buffer BvhTriangles
{
    BvhTriangle triangles[];
};
const uint LeafBit = 0x80000000u;
const uint ChildMask = 0x3fffffffu;
const int StackSize = 64;
// The triangle of the surface the last traverse found.
uint bvhNearestTriangle = 0u;

// The distance to where the ray enters the box, or a value beyond `range` when it misses it.
float enterBox(vec3 origin, vec3 inverse, vec3 low, vec3 high, float range)
{
    vec3 a = (low - origin) * inverse;
    vec3 b = (high - origin) * inverse;
    vec3 near = min(a, b);
    vec3 far = max(a, b);
    float enter = max(max(near.x, near.y), max(near.z, 0.0));
    float leave = min(min(far.x, far.y), far.z);
    return enter <= leave ? enter : range + 1.0;
}

// The distance to the triangle seen from either side, or -1; `weights` are the hit's weights of
// the second and third corners.
float hitTriangle(vec3 origin, vec3 direction, BvhTriangle t, out vec2 weights)
{
    weights = vec2(0.0);
    vec3 e1 = t.b.xyz - t.a.xyz;
    vec3 e2 = t.c.xyz - t.a.xyz;
    vec3 p = cross(direction, e2);
    float determinant = dot(e1, p);
    if (abs(determinant) < 1e-12) {
        return -1.0;
    }
    float inverse = 1.0 / determinant;
    vec3 s = origin - t.a.xyz;
    float u = dot(s, p) * inverse;
    if (u < 0.0 || u > 1.0) {
        return -1.0;
    }
    vec3 q = cross(s, e1);
    float v = dot(direction, q) * inverse;
    if (v < 0.0 || u + v > 1.0) {
        return -1.0;
    }
    float distance = dot(e2, q) * inverse;
    weights = vec2(u, v);
    return distance > 0.0 ? distance : -1.0;
}

// Whether the mask of triangle `i` hides it at the hit of corner weights `weights`.
bool maskHidesTriangle(uint i, vec2 weights)
{
#if defined(BVH_FACE_MASKS)
    if (i >= uint(BvhFaceMasks.faces.length())) {
        return false;
    }
    BvhFaceMask face = BvhFaceMasks.faces[i];
    if (face.material < 0) {
        return false;
    }
    vec2 uv = face.a * (1.0 - weights.x - weights.y) + face.b * weights.x + face.c * weights.y;
    return maskHidesFaceAt(uint(face.material), uv);
#else
    return false;
#endif
}

// The nearest surface within range from the node `root` down (any surface with `anyHit`), -1
// when none.
float traverse(uint root, vec3 origin, vec3 direction, float range, bool anyHit)
{
    vec3 inverse = 1.0 / mix(direction, vec3(1e-20), equal(direction, vec3(0.0)));
    float nearest = range;
    bool found = false;
    uint stack[StackSize];
    int top = 0;
    stack[top++] = root;
    while (top > 0) {
        BvhNode node = nodes[stack[--top]];
        if (enterBox(origin, inverse, node.low.xyz, node.high.xyz, nearest) > nearest) {
            continue;
        }
        uint firstWord = floatBitsToUint(node.low.w);
        uint secondWord = floatBitsToUint(node.high.w);
        if ((firstWord & LeafBit) != 0u) {
            uint start = firstWord ^ LeafBit;
            for (uint i = start; i < start + secondWord; ++i) {
                vec2 weights;
                float distance = hitTriangle(origin, direction, triangles[i], weights);
                if (distance > 0.0 && distance < nearest && !maskHidesTriangle(i, weights)) {
                    nearest = distance;
                    bvhNearestTriangle = i;
                    found = true;
                    if (anyHit) {
                        return nearest;
                    }
                }
            }
            continue;
        }
        uint second = secondWord & ChildMask;
        uint axis = secondWord >> 30;
        // The child on the ray's side of the split first (pushed last).
        bool backwards = direction[axis] < 0.0;
        if (top + 2 > StackSize) {
            // Deeper than any tree of this builder grows: what lies below is left out.
            continue;
        }
        stack[top++] = backwards ? firstWord : second;
        stack[top++] = backwards ? second : firstWord;
    }
    return found ? nearest : -1.0;
}
