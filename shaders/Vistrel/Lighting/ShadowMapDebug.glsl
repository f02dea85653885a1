// One light's shadow map as a grey image (white: a caster at the light, black: none within its
// radius). SPOTLIGHT: the map's layer of the spot-light array. POINTLIGHT and HEMILIGHT: the
// cube of the map around the light, unwrapped by longitude (across) and latitude (up).
#include "../Frame/FullScreen.glsl"

#if defined(_FRAGMENT_)
layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

#if defined(SPOTLIGHT)
layout(set = 0, binding = 1) uniform sampler2DArray ShadowMapArray;
#else
layout(set = 0, binding = 1) uniform samplerCubeArray CubeShadowMapArray;
#endif
layout(std140, set = 0, binding = 2) uniform ShadowMapDebugParamsBlock
{
    int shadowMapIndex;
} ShadowMapDebugParams;

void main()
{
    float index = float(ShadowMapDebugParams.shadowMapIndex);
#if defined(SPOTLIGHT)
    float value = textureLod(ShadowMapArray, vec3(inUv, index), 0.0).r;
#else
    const float Pi = 3.14159265;
    float longitude = (inUv.x * 2.0 - 1.0) * Pi;
    float latitude = (0.5 - inUv.y) * Pi;
    vec3 direction = vec3(cos(latitude) * cos(longitude), cos(latitude) * sin(longitude), sin(latitude));
    float value = textureLod(CubeShadowMapArray, vec4(direction, index), 0.0).r;
#endif
    outColor = vec4(vec3(value), 1.0);
}
#endif
