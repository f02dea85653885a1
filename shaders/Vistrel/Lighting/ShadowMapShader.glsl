// Depth of shadow casters as seen from a light (reversed depth: nearer is larger).
// Without LINEAR_DEPTH (the sun's maps) the projection's own depth is written and the casters
// are pushed away from the light by `depthOffset`. With LINEAR_DEPTH (artificial lights) the
// map holds 1 - distance / far, the distance measured from the light's position, so that spot
// and cube maps are compared alike; the caster's distance grows by the bias: `biasUnits` steps
// of the 16-bit map plus `slopeFactor` times the distance's change across one texel.
#include "../Frame/SceneData.glsl"

layout(std140, set = 0, binding = 2) uniform ShadowDrawParamsBlock
{
    mat4 viewProjection;
    float depthOffset;
    float slopeFactor;
#if defined(LINEAR_DEPTH)
    float farDistance;
    float biasUnits;
    vec4 lightPosition;
#endif
} ShadowDrawParams;

#if defined(_VERTEX_)
layout(location = 2) in vec3 inPosition;
layout(location = 0) in uint inInstance;
#if defined(LINEAR_DEPTH)
layout(location = 0) out vec3 outWorld;
#endif

void main()
{
    vec4 world = instanceTransform(instanceIndex(inInstance)) * vec4(inPosition, 1.0);
    gl_Position = ShadowDrawParams.viewProjection * world;
#if defined(LINEAR_DEPTH)
    outWorld = world.xyz;
#else
    gl_Position.z -= ShadowDrawParams.depthOffset * gl_Position.w;
#endif
}
#endif

#if defined(_FRAGMENT_)
#if defined(LINEAR_DEPTH)
layout(location = 0) in vec3 inWorld;

void main()
{
    float distance = length(inWorld - ShadowDrawParams.lightPosition.xyz);
    float far = max(ShadowDrawParams.farDistance, 1e-6);
    float bias = ShadowDrawParams.biasUnits * far / 65535.0 + ShadowDrawParams.slopeFactor * fwidth(distance);
    gl_FragDepth = clamp(1.0 - (distance + max(bias, 0.0)) / far, 0.0, 1.0);
}
#else
void main()
{
}
#endif
#endif
