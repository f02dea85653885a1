// The velocity of every pixel whose geometry wrote none of its own: the camera's motion,
// reprojected from the depth (the stencil test keeps pixels with their own velocity);
// "FillStaticVelocitiesParameters" holds the inverse of the camera's unjittered projection.
#include "CameraData.glsl"
#include "FullScreen.glsl"
#include "WholeTexel.glsl"

#if defined(_FRAGMENT_)
layout(location = 0) in vec2 inUv;
layout(location = 0) out vec2 outVelocity;
layout(set = 0, binding = 1) uniform sampler2D DepthTex;
layout(std140, set = 0, binding = 2) uniform FillStaticVelocitiesParametersBlock
{
    mat4 inverseProjection;
} FillStaticVelocitiesParameters;

void main()
{
    float depth = texelFetch(DepthTex, wholeTexel(gl_FragCoord.xy), 0).r;
    vec2 ndc = inUv * 2.0 - 1.0;
    vec4 viewPosition = FillStaticVelocitiesParameters.inverseProjection * vec4(ndc, depth, 1.0);
    viewPosition /= viewPosition.w;
    vec4 previous = CameraDataUbo.viewToPreviousUv * vec4(viewPosition.xyz, 1.0);
    vec2 previousUv = previous.xy / previous.w;
    outVelocity = inUv - previousUv;
}
#endif
