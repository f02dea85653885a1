// One of the sun's shadow maps as a grey image of its stored depth (reversed: white is a caster
// next to the sun, black is nothing drawn). ARRAY: the cascade layer of SunmapsDebugParams.
#include "../Frame/FullScreen.glsl"

#if defined(_FRAGMENT_)
layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

#if defined(ARRAY)
layout(set = 0, binding = 1) uniform sampler2DArray TextureToDisplay;
#else
layout(set = 0, binding = 1) uniform sampler2D TextureToDisplay;
#endif
layout(std140, set = 0, binding = 2) uniform SunmapsDebugParamsBlock
{
    float layer;
} SunmapsDebugParams;

void main()
{
#if defined(ARRAY)
    float value = textureLod(TextureToDisplay, vec3(inUv, SunmapsDebugParams.layer), 0.0).r;
#else
    float value = textureLod(TextureToDisplay, inUv, 0.0).r;
#endif
    outColor = vec4(vec3(value), 1.0);
}
#endif
