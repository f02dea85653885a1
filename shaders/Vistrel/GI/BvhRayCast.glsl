// Rays cast against the renderer's own hierarchy (BvhTraverse.glsl), one an invocation: ray i is
// "BvhRays" entries 2i (origin, w the range) and 2i + 1 (normalised direction); "BvhHits" entry i
// receives the distance to the nearest surface, -1 when none lies within the range. The tracer's
// throughput benchmark casts its rays with it.
#if defined(_COMPUTE_)
layout(local_size_x = 64) in;

#include "BvhTraverse.glsl"

layout(std140, set = 0, binding = 12) uniform BvhRayCastParamsBlock
{
    uint count;
    uint root;
    uint padding0;
    uint padding1;
} BvhRayCastParams;
layout(std430, set = 0, binding = 13) readonly buffer BvhRays
{
    vec4 rays[];
};
layout(std430, set = 0, binding = 14) writeonly buffer BvhHits
{
    float hits[];
};

void main()
{
    uint index = gl_GlobalInvocationID.x;
    if (index >= BvhRayCastParams.count) {
        return;
    }
    vec4 origin = rays[2u * index];
    hits[index] = traverse(BvhRayCastParams.root, origin.xyz, rays[2u * index + 1u].xyz, origin.w, false);
}
#endif
