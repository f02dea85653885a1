// Sharpening of a display image ("Scene"): each pixel moves away from the mean of its four
// neighbours by `strength` times their difference (an unsharp mask), kept within the range of
// the pixel and its neighbours. A softened edge gets steeper, but no pixel beside it becomes
// brighter or darker than both of its sides: a silhouette against the sky or the ground gets no
// bright or dark line along it. Strength 0 leaves the image as it is.
// The texels are read through a nearest, clamped sampler at the pixel's own position and its
// neighbours' offsets, which the sampler turns into texel indices and clamps at the edges: the
// shader itself converts no position into integers (on a software device each conversion of a
// position runs lane by lane). With QUAD_NEIGHBOURS (a device whose fragment shaders exchange
// values within their 2 x 2 quads) each pixel takes the neighbour beside it and the one above or
// below it in its quad from the other invocations' own reads, and reads only the two on the far
// sides: three reads a pixel instead of five, the same texels.
#include "../Frame/FullScreen.glsl"

#if defined(_FRAGMENT_)
#if defined(QUAD_NEIGHBOURS)
#extension GL_KHR_shader_subgroup_quad : require
#endif
layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

layout(set = 0, binding = 0) uniform sampler2D Scene;
layout(std140, set = 0, binding = 1) uniform SharpeningParamsBlock
{
    float strength;
} SharpeningParams;

void main()
{
    vec4 centre = textureLod(Scene, inUv, 0.0);
#if defined(QUAD_NEIGHBOURS)
    // A pixel in a quad's right column has its west neighbour in the quad and reads the east
    // one, in its left column the other way round; the same for the rows (gl_FragCoord is at the
    // pixel's centre, so its half is a quarter past a whole number in the left column and three
    // quarters in the right). A neighbour beyond the image is the pixel itself, as the clamped
    // reads give it: the quad's other invocation there (the last column or row of an image of
    // odd size) is not taken.
    vec2 size = vec2(textureSize(Scene, 0));
    bvec2 second = greaterThan(fract(gl_FragCoord.xy * 0.5), vec2(0.5));
    bvec2 inside = lessThan(gl_FragCoord.xy + 1.0, size);
    vec2 texel = 1.0 / size;
    vec3 acrossX = subgroupQuadSwapHorizontal(centre.rgb);
    vec3 acrossY = subgroupQuadSwapVertical(centre.rgb);
    vec3 farX = textureLod(Scene, inUv + vec2(second.x ? texel.x : -texel.x, 0.0), 0.0).rgb;
    vec3 farY = textureLod(Scene, inUv + vec2(0.0, second.y ? texel.y : -texel.y), 0.0).rgb;
    vec3 e = second.x ? farX : (inside.x ? acrossX : centre.rgb);
    vec3 w = second.x ? acrossX : farX;
    vec3 n = second.y ? farY : (inside.y ? acrossY : centre.rgb);
    vec3 s = second.y ? acrossY : farY;
#else
    vec3 n = textureLodOffset(Scene, inUv, 0.0, ivec2(0, 1)).rgb;
    vec3 s = textureLodOffset(Scene, inUv, 0.0, ivec2(0, -1)).rgb;
    vec3 e = textureLodOffset(Scene, inUv, 0.0, ivec2(1, 0)).rgb;
    vec3 w = textureLodOffset(Scene, inUv, 0.0, ivec2(-1, 0)).rgb;
#endif
    vec3 mean = 0.25 * (n + s + e + w);
    vec3 detail = centre.rgb - mean;
    vec3 sharpened = centre.rgb + SharpeningParams.strength * detail;
    vec3 lowest = min(min(min(n, s), min(e, w)), centre.rgb);
    vec3 highest = max(max(max(n, s), max(e, w)), centre.rgb);
    sharpened = clamp(sharpened, lowest, highest);
    outColor = vec4(max(sharpened, vec3(0.0)), centre.a);
}
#endif
