// The sky box's radiance at the seven points of the cone around the sun (Circumsolar.glsl), read
// once a frame for the passes that add or leave out the cone's light at every pixel: element i of
// "CircumsolarSamplesOut" gets the radiance at point i of the sun "CircumsolarSamplesParams".sun
// and the point's direction, the layout of Circumsolar.glsl's uniform block.
#if defined(_COMPUTE_)
layout(local_size_x = 1, local_size_y = 1) in;

layout(set = 0, binding = 0) uniform samplerCube SkyboxShading;
layout(std140, set = 0, binding = 2) uniform CircumsolarSamplesParamsBlock
{
    vec3 sun;
} CircumsolarSamplesParams;

#include "Circumsolar.glsl"

layout(std430, set = 0, binding = 1) writeonly buffer CircumsolarSamplesOutBlock
{
    vec4 radiance[CircumsolarPoints];
    vec4 direction[CircumsolarPoints];
} CircumsolarSamplesOut;

// One invocation finds the seven points in a loop of fixed count, as the passes over every pixel
// do, so that the directions they read agree with theirs to the last bit.
void main()
{
    for (int i = 0; i < CircumsolarPoints; ++i) {
        vec3 direction = circumsolarPoint(CircumsolarSamplesParams.sun, i);
        CircumsolarSamplesOut.radiance[i] = vec4(textureLod(SkyboxShading, direction, CircumsolarLevel).rgb, 0.0);
        CircumsolarSamplesOut.direction[i] = vec4(direction, 0.0);
    }
}
#endif
