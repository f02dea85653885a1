// The water buffer laid over the scene: its colour with its alpha as the weight (the blend state
// mixes by the source's alpha), unclamped, for the scene is of high dynamic range.
#include "../Frame/FullScreen.glsl"

#if defined(_FRAGMENT_)
layout(set = 0, binding = 0) uniform sampler2D Sampler;

layout(location = 0) out vec4 outColour;

void main()
{
    outColour = texelFetch(Sampler, ivec2(gl_FragCoord.xy), 0);
}
#endif
