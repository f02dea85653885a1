// The raw cloud shadow map: for each texel, the share of sunlight the cloud layer lets through
// along the sun ray that the texel sees (red; the other channels repeat it).
#include "../Frame/FullScreen.glsl"

#if defined(_FRAGMENT_)
layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

// Map texture space to world space.
layout(std140, set = 0, binding = 1) uniform CloudShadowParamsBlock
{
    mat4 inverseShadowMatrix;
} CloudShadowParams;
layout(std140, set = 0, binding = 2) uniform CloudSunParamsBlock
{
    vec4 sunDirection;
} CloudSunParams;

#include "Clouds.glsl"

void main()
{
    vec3 sun = normalize(CloudSunParams.sunDirection.xyz);
    vec3 point = cloudLayerPointOfMapTexel(CloudShadowParams.inverseShadowMatrix, inUv);
    // From the layer's middle down to the ground along the sun ray: what reaches the ground.
    float middle = CloudLayerParams.bottom + 0.5 * CloudLayerParams.thickness;
    vec3 ground = sun.y > 1e-3 ? point - sun * (middle / sun.y) : point;
    float visible = cloudTransmittance(ground, sun);
    outColor = vec4(vec3(visible), 1.0);
}
#endif
