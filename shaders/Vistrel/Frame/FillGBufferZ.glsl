// The depth pre-pass of opaque geometry: depth and the geometry stencil bit only.
#if defined(SECTION_PLANE)
#define USE_GBUFFER_PARAMS
#endif
#include "CameraData.glsl"
#include "SceneData.glsl"

#if defined(_VERTEX_)
// Both depth passes must compute the same depth for the equal test of the geometry pass.
invariant gl_Position;
layout(location = 2) in vec3 inPosition;
layout(location = 0) in uint inInstance;
layout(location = 0) out vec3 outWorldPosition;

void main()
{
    vec4 world = instanceTransform(instanceIndex(inInstance)) * vec4(inPosition, 1.0);
    outWorldPosition = world.xyz;
    gl_Position = CameraDataUbo.viewProjection * world;
}
#endif

#if defined(_FRAGMENT_)
layout(location = 0) in vec3 inWorldPosition;

void main()
{
#if defined(SECTION_PLANE)
    if (dot(GBufferParams.sectionPlane.xyz, inWorldPosition - CameraDataUbo.eyePosition) > GBufferParams.sectionPlane.w) {
        discard;
    }
#endif
}
#endif
