// A decoded video picture from its YUV planes to RGB: limited-range (16 to 235) codes with the
// BT.601 weights, which most of the videos shown on materials use closely enough. Chroma comes
// interleaved in one two-channel texture (INTERLEAVED_UV) or in two textures.
#include "../Frame/FullScreen.glsl"

#if defined(_FRAGMENT_)
layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

layout(set = 0, binding = 0) uniform sampler2D InTexY;
#if defined(INTERLEAVED_UV)
layout(set = 0, binding = 1) uniform sampler2D InTexUV;
#else
layout(set = 0, binding = 1) uniform sampler2D InTexU;
layout(set = 0, binding = 2) uniform sampler2D InTexV;
#endif

void main()
{
    // The picture's first row lands in the target's first row.
    vec2 uv = inUv;
    float y = texture(InTexY, uv).r;
#if defined(INTERLEAVED_UV)
    vec2 cbcr = texture(InTexUV, uv).rg;
#else
    vec2 cbcr = vec2(texture(InTexU, uv).r, texture(InTexV, uv).r);
#endif
    float luma = (y * 255.0 - 16.0) * (255.0 / 219.0);
    vec2 chroma = (cbcr * 255.0 - 128.0) * (255.0 / 224.0);
    vec3 rgb = vec3(luma + 1.402 * chroma.y, luma - 0.344136 * chroma.x - 0.714136 * chroma.y, luma + 1.772 * chroma.x);
    outColor = vec4(clamp(rgb / 255.0, 0.0, 1.0), 1.0);
}
#endif
