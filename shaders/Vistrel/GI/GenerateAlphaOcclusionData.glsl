// The occlusion rays of the alpha occlusion through the scene's top level: one launch per sample
// point of the batch (GenerateAlphaOcclusionCommon.glsl).
#extension GL_EXT_ray_tracing : require

layout(set = 0, binding = 3) uniform accelerationStructureEXT topLevelAS;

layout(location = 0) rayPayloadEXT float hitDistance;

float occlusionHitDistance(vec3 origin, vec3 direction, float range)
{
    hitDistance = -1.0;
    traceRayEXT(topLevelAS, gl_RayFlagsOpaqueEXT, 0xFF, 0, 0, 0, origin, 0.001, direction, range, 0);
    return hitDistance;
}

#include "GenerateAlphaOcclusionCommon.glsl"

void main()
{
    generatePoint(gl_LaunchIDEXT.x);
}
