// The renderer's own hierarchy of the scene's triangles, as the software tracer reads it:
// "NodesBlock" at binding 9, 112-byte nodes with the root at the tree's first node. An inner node
// holds its left child's box (the low corner and the child's index as the fourth word, the high
// corner), then its right child's likewise; a leaf holds one triangle's three corners with
// 0xFFFFFFFF as the first and third fourth words, and as the fourth word of its fifth vector the
// face's position in the face order, by which the buffers beside the nodes hold the face's
// records. A subtree's nodes lie together, its root first: the left child of node i is i + 1,
// and the nodes under it end where the right child begins. traverse finds the nearest surface
// along a ray and leaves its leaf in bvhNearestLeaf.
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
    vec4 leftLow;
    vec4 leftHigh;
    vec4 rightLow;
    vec4 rightHigh;
    uvec4 mapletUvs;
    uvec4 albedoUvs;
    uvec4 maskUvs;
};

layout(std430, set = 0, binding = 9) readonly buffer NodesBlock
{
    BvhNode nodes[];
};
const uint NoChild = 0xffffffffu;
const int StackSize = 64;
// The leaf of the surface the last traverse found.
uint bvhNearestLeaf = 0u;

bool bvhIsLeaf(uint node)
{
    return floatBitsToUint(nodes[node].leftLow.w) == NoChild;
}

// The corners of the triangle of leaf `leaf`.
void bvhLeafCorners(uint leaf, out vec3 a, out vec3 b, out vec3 c)
{
    a = nodes[leaf].leftLow.xyz;
    b = nodes[leaf].leftHigh.xyz;
    c = nodes[leaf].rightLow.xyz;
}

// The position of the face of leaf `leaf` in the face order.
uint bvhLeafFace(uint leaf)
{
    return nodes[leaf].mapletUvs.w;
}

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

// The distance to the triangle a, b, c seen from either side, or -1; `weights` are the hit's
// weights of the second and third corners.
float hitTriangle(vec3 origin, vec3 direction, vec3 a, vec3 b, vec3 c, out vec2 weights)
{
    weights = vec2(0.0);
    vec3 e1 = b - a;
    vec3 e2 = c - a;
    vec3 p = cross(direction, e2);
    float determinant = dot(e1, p);
    if (abs(determinant) < 1e-12) {
        return -1.0;
    }
    float inverse = 1.0 / determinant;
    vec3 s = origin - a;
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

// Whether the mask of face `i` hides it at the hit of corner weights `weights`.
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

// Tests the triangle of leaf `leaf`: a nearer hit that no mask hides becomes the nearest.
bool hitLeaf(uint leaf, vec3 origin, vec3 direction, inout float nearest)
{
    vec3 a;
    vec3 b;
    vec3 c;
    bvhLeafCorners(leaf, a, b, c);
    vec2 weights;
    float distance = hitTriangle(origin, direction, a, b, c, weights);
    if (distance > 0.0 && distance < nearest && !maskHidesTriangle(bvhLeafFace(leaf), weights)) {
        nearest = distance;
        bvhNearestLeaf = leaf;
        return true;
    }
    return false;
}

// The nearest surface within range from the node `root` down (any surface with `anyHit`), -1
// when none. The nearer child goes first; the other waits on the stack with the distance at which
// the ray enters it, and is passed over once a nearer surface is found. The builder keeps every
// leaf within 63 levels, so the stack never runs out (a child that found it full would be left out).
float traverse(uint root, vec3 origin, vec3 direction, float range, bool anyHit)
{
    vec3 inverse = 1.0 / mix(direction, vec3(1e-20), equal(direction, vec3(0.0)));
    float nearest = range;
    bool found = false;
    uint stack[StackSize];
    float entered[StackSize];
    int top = 0;
    uint node = root;
    while (node != NoChild) {
        vec4 leftLow = nodes[node].leftLow;
        uint left = floatBitsToUint(leftLow.w);
        if (left == NoChild) {
            if (hitLeaf(node, origin, direction, nearest)) {
                found = true;
                if (anyHit) {
                    return nearest;
                }
            }
        } else if (left > node) {
            // (Children lie after their parent: a node that breaks that is passed over.)
            vec4 rightLow = nodes[node].rightLow;
            uint right = floatBitsToUint(rightLow.w);
            float enterLeft = enterBox(origin, inverse, leftLow.xyz, nodes[node].leftHigh.xyz, nearest);
            float enterRight = enterBox(origin, inverse, rightLow.xyz, nodes[node].rightHigh.xyz, nearest);
            bool intoLeft = enterLeft <= nearest;
            bool intoRight = enterRight <= nearest && right > node;
            if (intoLeft && intoRight) {
                bool leftFirst = enterLeft <= enterRight;
                if (top < StackSize) {
                    stack[top] = leftFirst ? right : left;
                    entered[top] = leftFirst ? enterRight : enterLeft;
                    ++top;
                }
                node = leftFirst ? left : right;
                continue;
            }
            if (intoLeft || intoRight) {
                node = intoLeft ? left : right;
                continue;
            }
        }
        // The next waiting child the ray still enters before the nearest surface.
        while (top > 0 && entered[top - 1] > nearest) {
            --top;
        }
        node = top > 0 ? stack[--top] : NoChild;
    }
    return found ? nearest : -1.0;
}
