// The sky box's radiance at the seven points of the cone around the sun (Circumsolar.glsl), read
// once a frame for the passes that add or leave out the cone's light at every pixel: texel i of
// "CircumsolarSamplesTex" gets the radiance at point i of the sun "CircumsolarSamplesParams".sun.
#if defined(_COMPUTE_)
layout(local_size_x = 7, local_size_y = 1) in;

layout(set = 0, binding = 0) uniform samplerCube SkyboxShading;
layout(set = 0, binding = 1, rgba32f) uniform writeonly image2D CircumsolarSamplesTex;
layout(std140, set = 0, binding = 2) uniform CircumsolarSamplesParamsBlock
{
    vec3 sun;
} CircumsolarSamplesParams;

#include "Circumsolar.glsl"

void main()
{
    int i = int(gl_GlobalInvocationID.x);
    if (i < CircumsolarPoints) {
        vec3 direction = circumsolarPoint(CircumsolarSamplesParams.sun, i);
        vec3 radiance = textureLod(SkyboxShading, direction, CircumsolarLevel).rgb;
        imageStore(CircumsolarSamplesTex, ivec2(i, 0), vec4(radiance, 0.0));
    }
}
#endif
