// Copies the normals of one quarter from the quarter-sized image into the colour channels of
// the bump texture's top level (alpha keeps the heights). A last column or row beyond the
// quarter-sized image (odd sizes) repeats its neighbour.
#include "../Frame/FullScreen.glsl"

#if defined(_FRAGMENT_)
#include "HeightmapSource.glsl"

layout(location = 0) out vec4 outColor;

layout(std140, set = 0, binding = 0) uniform CopyNormalmapParamsBlock
{
    ivec2 negativeOrigin;
    int layer;
    int sourceIsMipLevel1;
} CopyNormalmapParams;

void main()
{
    ivec2 texel = min(ivec2(gl_FragCoord.xy) + CopyNormalmapParams.negativeOrigin, sourceSize() - 1);
    outColor = vec4(fetchSource(texel, float(CopyNormalmapParams.layer)).rgb, 0.0);
}
#endif
