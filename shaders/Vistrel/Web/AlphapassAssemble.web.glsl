// The web path's transparent layers over the scene behind them: the weighted colour sum divided
// by the weighted coverage sum, times the layers' total coverage, plus the scene behind times
// what the layers let through and the product of their tints. Written with alpha 0, which the
// blend state takes as the whole result.
#include "../Frame/FullScreen.glsl"

#if defined(_FRAGMENT_)
layout(set = 0, binding = 1) uniform sampler2D Accumulate;
layout(set = 0, binding = 2) uniform sampler2D AccumulateAlpha;
layout(set = 0, binding = 3) uniform sampler2D Modulate;
layout(set = 0, binding = 4) uniform sampler2D BackgroundTexture;

layout(location = 0) out vec4 outColour;

void main()
{
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    vec4 accumulated = texelFetch(Accumulate, pixel, 0);
    float coverage = texelFetch(AccumulateAlpha, pixel, 0).r;
    vec3 tint = vec3(1.0) - texelFetch(Modulate, pixel, 0).rgb;
    vec3 behind = texelFetch(BackgroundTexture, pixel, 0).rgb;
    float revealed = clamp(accumulated.a, 0.0, 1.0);
    vec3 layers = coverage > 1.0e-5 ? accumulated.rgb / coverage * (1.0 - revealed) : vec3(0.0);
    outColour = vec4(layers + behind * revealed * tint, 0.0);
}
#endif
