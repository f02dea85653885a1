// The occlusion rays of the alpha occlusion through the scene's top level: one launch per sample
// point of the batch (GenerateAlphaOcclusionCommon.glsl).
#extension GL_EXT_ray_tracing : require

layout(set = 0, binding = 3) uniform accelerationStructureEXT topLevelAS;

// The payload the structure's hit shaders write; the distance of its closest hit (-1: none).
#include "../Lighting/BvhHitPayload.glsl"
layout(location = 0) rayPayloadEXT BvhPayload bvhPayload;

// Transparent faces occlude nothing, and masked faces nothing where their masks hide them: where
// the structure holds transparent faces, or the hit shaders test masks (USE_MASK_UVS_BUFFER), the
// rays run the any-hit shaders, which pass them (BvhRTXAlpha.glsl, BvhRTX.glsl).
#if defined(USE_MASK_UVS_BUFFER) || defined(BVH_TRANSPARENT_BATCHES)
const uint OcclusionRayFlags = gl_RayFlagsNoneEXT;
#else
const uint OcclusionRayFlags = gl_RayFlagsOpaqueEXT;
#endif

float occlusionHitDistance(vec3 origin, vec3 direction, float range)
{
    BVH_HIT_DISTANCE(bvhPayload) = -1.0;
    traceRayEXT(topLevelAS, OcclusionRayFlags, 0xFF, 0, 0, 0, origin, 0.001, direction, range, 0);
    return BVH_HIT_DISTANCE(bvhPayload);
}

#include "GenerateAlphaOcclusionCommon.glsl"

void main()
{
    generatePoint(gl_LaunchIDEXT.x);
}
