// The site footprint: every drawn surface seen from straight above marks its pixels covered
// (255) in the one-channel footprint image; the ground stays at its cleared zero.
#include "../Frame/SceneData.glsl"

layout(std140, set = 0, binding = 0) uniform FootprintParamsBlock
{
    mat4 viewProjection;
} FootprintParams;

#if defined(_VERTEX_)
layout(location = 2) in vec3 inPosition;
layout(location = 0) in uint inInstance;

void main()
{
    vec4 world = instanceTransform(instanceIndex(inInstance)) * vec4(inPosition, 1.0);
    gl_Position = FootprintParams.viewProjection * world;
}
#endif

#if defined(_FRAGMENT_)
layout(location = 0) out vec4 outCovered;

void main()
{
    outCovered = vec4(1.0);
}
#endif
