// Sharpening of a display image ("Scene"): each pixel moves away from the mean of its four
// neighbours by `strength` times their difference (an unsharp mask), kept within the range of
// the pixel and its neighbours. A softened edge gets steeper, but no pixel beside it becomes
// brighter or darker than both of its sides: a silhouette against the sky or the ground gets no
// bright or dark line along it. Strength 0 leaves the image as it is.
#include "../Frame/FullScreen.glsl"

#if defined(_FRAGMENT_)
layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

layout(set = 0, binding = 0) uniform sampler2D Scene;
layout(std140, set = 0, binding = 1) uniform SharpeningParamsBlock
{
    float strength;
} SharpeningParams;

void main()
{
    ivec2 size = textureSize(Scene, 0);
    ivec2 pixel = min(ivec2(inUv * vec2(size)), size - 1);
    vec4 centre = texelFetch(Scene, pixel, 0);
    vec3 n = texelFetch(Scene, min(pixel + ivec2(0, 1), size - 1), 0).rgb;
    vec3 s = texelFetch(Scene, max(pixel - ivec2(0, 1), ivec2(0)), 0).rgb;
    vec3 e = texelFetch(Scene, min(pixel + ivec2(1, 0), size - 1), 0).rgb;
    vec3 w = texelFetch(Scene, max(pixel - ivec2(1, 0), ivec2(0)), 0).rgb;
    vec3 mean = 0.25 * (n + s + e + w);
    vec3 detail = centre.rgb - mean;
    vec3 sharpened = centre.rgb + SharpeningParams.strength * detail;
    vec3 lowest = min(min(min(n, s), min(e, w)), centre.rgb);
    vec3 highest = max(max(max(n, s), max(e, w)), centre.rgb);
    sharpened = clamp(sharpened, lowest, highest);
    outColor = vec4(max(sharpened, vec3(0.0)), centre.a);
}
#endif
