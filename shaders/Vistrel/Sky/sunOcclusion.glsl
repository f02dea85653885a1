// How much of the sun is visible from the scene's origin through the cloud layer: one texel,
// written by one compute work item, or on the web path drawn as a one-pixel fragment pass.
// CLEAR_SKY leaves the clouds out.
#include "../Frame/FullScreen.glsl"

#if defined(_COMPUTE_) || defined(_FRAGMENT_)
#if !defined(CLEAR_SKY)
layout(std140, set = 0, binding = 2) uniform CloudSunParamsBlock
{
    vec4 sunDirection;
} CloudSunParams;

#include "Clouds.glsl"
#endif

float sunVisibility()
{
#if defined(CLEAR_SKY)
    return 1.0;
#else
    return cloudTransmittance(vec3(0.0), normalize(CloudSunParams.sunDirection.xyz));
#endif
}
#endif

#if defined(_COMPUTE_)
layout(local_size_x = 1, local_size_y = 1, local_size_z = 1) in;
layout(set = 0, binding = 3, rgba16f) uniform writeonly image2D SunOcclusionWrite;

void main()
{
    imageStore(SunOcclusionWrite, ivec2(0), vec4(vec3(sunVisibility()), 1.0));
}
#endif

#if defined(_FRAGMENT_)
layout(location = 0) out vec4 outColor;

void main()
{
    outColor = vec4(vec3(sunVisibility()), 1.0);
}
#endif
