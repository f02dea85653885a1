// The debug view of one stored transparency layer ("AlphaLayerParam"): slot 0 the layer's
// depth as grey, slot 1 white where the layer is stored and black elsewhere.
#include "../Frame/FullScreen.glsl"

#if defined(_FRAGMENT_)
#include "AlphaCommon.glsl"

layout(set = 0, binding = 1, r32ui) uniform readonly uimage2D FragmentDepths;
layout(std140, set = 0, binding = 2) uniform AlphaLayerParamBlock
{
    int layer;
} AlphaLayerParam;
layout(location = 0) out vec4 outDepth;
layout(location = 1) out vec4 outCoverage;

void main()
{
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    uint stored = imageLoad(FragmentDepths, layerTexel(pixel, uint(AlphaLayerParam.layer), imageSize(FragmentDepths))).r;
    float depth = uintBitsToFloat(stored);
    // Reversed depth crowds near 0 far away: a square root spreads it for the eye.
    outDepth = vec4(vec3(sqrt(clamp(depth, 0.0, 1.0))), 1.0);
    outCoverage = vec4(vec3(stored != 0u ? 1.0 : 0.0), 1.0);
}
#endif
