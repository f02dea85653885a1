// A texel-exact copy of a target of the same size; with UPSAMPLE, the part of the source that
// was shaded ("CopyParams": the shaded part's share of the source in x and y) stretched over the
// whole target with linear filtering.
#include "FullScreen.glsl"
#include "WholeTexel.glsl"

#if defined(_FRAGMENT_)
layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;
layout(set = 0, binding = 0) uniform sampler2D Source;

#if defined(UPSAMPLE)
layout(std140, set = 0, binding = 1) uniform CopyParamsBlock
{
    vec2 sourceRatio;
} CopyParams;
#endif

void main()
{
#if defined(UPSAMPLE)
    // Clamped half a texel inside the shaded part, so that no unshaded texel bleeds in.
    vec2 texel = 1.0 / vec2(textureSize(Source, 0));
    vec2 uv = clamp(inUv * CopyParams.sourceRatio, 0.5 * texel, CopyParams.sourceRatio - 0.5 * texel);
    outColor = textureLod(Source, uv, 0.0);
#else
    outColor = texelFetch(Source, wholeTexel(gl_FragCoord.xy), 0);
#endif
}
#endif
