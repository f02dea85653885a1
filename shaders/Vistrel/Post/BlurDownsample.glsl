// One step down the bloom chain: the source averaged over the 4 x 4 texels under each target
// texel (four bilinear taps), so every level holds the light of the level above it at half the
// resolution. On the first step infinite or undefined values are dropped (FIX_INFINITE_FLOATS)
// and the background is left out where the depth is the far plane (SKIP_BACKGROUND).
#include "../Frame/FullScreen.glsl"

#if defined(_FRAGMENT_)
layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

layout(set = 0, binding = 0) uniform sampler2D SourceTexture;
#if defined(SKIP_BACKGROUND)
layout(set = 0, binding = 1) uniform sampler2D DepthTex;
#endif
layout(std140, set = 0, binding = 2) uniform BlurDownsampleParamsBlock
{
    vec2 texelSize;
    float level;
} BlurDownsampleParams;

const float LargestHalf = 65000.0;

vec3 sourceTap(vec2 uv)
{
    vec3 colour = textureLod(SourceTexture, uv, 0.0).rgb;
#if defined(FIX_INFINITE_FLOATS)
    if (BlurDownsampleParams.level < 0.5) {
        bvec3 bad = bvec3(isinf(colour.r) || isnan(colour.r), isinf(colour.g) || isnan(colour.g),
                          isinf(colour.b) || isnan(colour.b));
        colour = mix(colour, vec3(0.0), bad);
        colour = clamp(colour, vec3(0.0), vec3(LargestHalf));
    }
#endif
#if defined(SKIP_BACKGROUND)
    if (BlurDownsampleParams.level < 0.5 && textureLod(DepthTex, uv, 0.0).r <= 0.0) {
        colour = vec3(0.0);
    }
#endif
    return colour;
}

void main()
{
    vec2 texel = BlurDownsampleParams.texelSize;
    vec3 sum = sourceTap(inUv + texel * vec2(-1.0, -1.0)) + sourceTap(inUv + texel * vec2(1.0, -1.0))
               + sourceTap(inUv + texel * vec2(-1.0, 1.0)) + sourceTap(inUv + texel * vec2(1.0, 1.0));
    outColor = vec4(sum * 0.25, 1.0);
}
#endif
