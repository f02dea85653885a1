// The highlight image, premultiplied by its alpha: inside a silhouette ("HighlightSilhouette",
// "EffectIndex", slot plus one) the effect's colour at the colour's alpha (none for outline-only
// effects, whose stencil mark has no green); outside, the opaque colour of the nearest
// highlighted pixel that lies within its effect's outline width. The search reaches
// MAX_OUTLINE_WIDTH pixels, the widest outline of the frame.
#include "../Frame/CameraData.glsl"
#include "../Frame/FullScreen.glsl"

#if defined(_FRAGMENT_)
layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

layout(set = 0, binding = 1) uniform sampler2D HighlightSilhouette;
layout(set = 0, binding = 2) uniform usampler2D EffectIndex;

struct EffectParameters
{
    vec4 color;
    float saturation;
    uint effectVariant;
    uint effectIndex;
    uint outlineWidth;
};
layout(std140, set = 0, binding = 3) uniform EffectParamsMapBlock
{
    EffectParameters effects[8];
} EffectParamsMapUbo;

#if !defined(MAX_OUTLINE_WIDTH)
#define MAX_OUTLINE_WIDTH 0
#endif

EffectParameters effectOf(uint index)
{
    return EffectParamsMapUbo.effects[min(index - 1u, 7u)];
}

void main()
{
    const ivec2 pixel = ivec2(gl_FragCoord.xy);
    const uint index = texelFetch(EffectIndex, pixel, 0).r;
    if (index != 0u) {
        const EffectParameters effect = effectOf(index);
        const float tinted = texelFetch(HighlightSilhouette, pixel, 0).g > 0.5 ? 1.0 : 0.0;
        const float alpha = effect.effectVariant == 1u ? 0.0 : effect.color.a * tinted;
        outColor = vec4(effect.color.rgb * alpha, alpha);
        return;
    }
    const int radius = int(MAX_OUTLINE_WIDTH);
    const ivec2 size = textureSize(EffectIndex, 0);
    float nearest = 1e9;
    uint nearestIndex = 0u;
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const ivec2 other = pixel + ivec2(dx, dy);
            if (any(lessThan(other, ivec2(0))) || any(greaterThanEqual(other, size))) {
                continue;
            }
            const uint otherIndex = texelFetch(EffectIndex, other, 0).r;
            if (otherIndex == 0u) {
                continue;
            }
            const float distanceSquared = float(dx * dx + dy * dy);
            const float width = float(effectOf(otherIndex).outlineWidth);
            if (distanceSquared <= width * width + 0.5 && distanceSquared < nearest) {
                nearest = distanceSquared;
                nearestIndex = otherIndex;
            }
        }
    }
    outColor = nearestIndex == 0u ? vec4(0.0) : vec4(effectOf(nearestIndex).color.rgb, 1.0);
}
#endif
