// The occlusion rays of the alpha occlusion as compute work against the renderer's own hierarchy
// of the scene's triangles (BvhTraverse.glsl), for devices the renderer does not let ray-trace:
// one invocation per sample point of the batch (GenerateAlphaOcclusionCommon.glsl). The rays pass
// where a face's mask hides it, where the call binds the scene's material tables.
#if defined(_COMPUTE_)
layout(local_size_x = 64) in;

#define BVH_MASKED_RAYS
#include "BvhTraverse.glsl"

float occlusionHitDistance(vec3 origin, vec3 direction, float range);

#include "GenerateAlphaOcclusionCommon.glsl"

float occlusionHitDistance(vec3 origin, vec3 direction, float range)
{
    // As the traced variant, nothing nearer than a millimetre counts.
    float distance = traverse(Parameters.root, origin + direction * 0.001, direction, range - 0.001, false);
    return distance >= 0.0 ? distance + 0.001 : -1.0;
}

void main()
{
    generatePoint(gl_GlobalInvocationID.x);
}
#endif
