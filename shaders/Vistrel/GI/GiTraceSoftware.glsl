// The GI trace of the G-buffer's pixels as compute work against the renderer's own hierarchy of
// the scene's triangles (BvhTraverse.glsl). One invocation traces one pixel: the dispatch covers
// `count` pixels from `first` on, in rows of the shaded part's width. What it computes is in
// GiTraceCommon.glsl.
#if defined(_COMPUTE_)
layout(local_size_x = 64) in;

#include "BvhTraverse.glsl"

layout(std140, set = 0, binding = 12) uniform GiSubpassParamsBlock
{
    uint first;
    uint count;
    uint width;
    uint root;
} GiSubpassParams;

const uint NoTriangle = 0xffffffffu;
// The triangle the last traceClosest found.
uint closestTriangle = NoTriangle;

float traceClosest(vec3 origin, vec3 direction, float range)
{
    float distance = traverse(GiSubpassParams.root, origin, direction, range, false);
    closestTriangle = distance >= 0.0 ? bvhNearestTriangle : NoTriangle;
    return distance;
}

bool closestHitNormal(out vec3 normal)
{
    normal = vec3(0.0);
    if (closestTriangle == NoTriangle) {
        return false;
    }
    BvhTriangle t = triangles[closestTriangle];
    normal = cross(t.b.xyz - t.a.xyz, t.c.xyz - t.a.xyz);
    return dot(normal, normal) > 0.0;
}

bool traceOccluded(vec3 origin, vec3 direction, float range)
{
    return traverse(GiSubpassParams.root, origin, direction, range, true) >= 0.0;
}

#include "GiTraceCommon.glsl"

void main()
{
    uint index = gl_GlobalInvocationID.x;
    if (index >= GiSubpassParams.count) {
        return;
    }
    uint pixel = GiSubpassParams.first + index;
    uint width = max(GiSubpassParams.width, 1u);
    tracePixel(ivec2(pixel % width, pixel / width));
}
#endif
