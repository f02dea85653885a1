// Depth of shadow casters as seen from a directional light (reversed depth: nearer is larger).
// The casters are pushed away from the light by the bias so that lit surfaces do not shadow
// themselves.
#include "../Frame/SceneData.glsl"

layout(std140, set = 0, binding = 2) uniform ShadowDrawParamsBlock
{
    mat4 viewProjection;
    float depthOffset;
    float slopeFactor;
} ShadowDrawParams;

#if defined(_VERTEX_)
layout(location = 2) in vec3 inPosition;
layout(location = 0) in uint inInstance;

void main()
{
    vec4 world = instanceTransform(instanceIndex(inInstance)) * vec4(inPosition, 1.0);
    gl_Position = ShadowDrawParams.viewProjection * world;
    gl_Position.z -= ShadowDrawParams.depthOffset * gl_Position.w;
}
#endif

#if defined(_FRAGMENT_)
void main()
{
}
#endif
