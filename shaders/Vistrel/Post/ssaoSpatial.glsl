// The half-resolution occlusion ("CurrTarget") filtered by depth: the mean of the pixel and eight
// neighbours two texels away, on a cross on even sample indices and on the diagonals on odd ones
// (`parity` of "SsaoSpatialParams"), each weighted by how close its view depth lies to the
// pixel's, so that the occlusion of one surface does not bleed onto another.
#include "../Frame/CameraData.glsl"
#include "../Frame/FullScreen.glsl"
#include "../Frame/WholeTexel.glsl"
#include "ViewDepth.glsl"

#if defined(_FRAGMENT_)
layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

layout(set = 0, binding = 1) uniform sampler2D CurrTarget;
layout(set = 0, binding = 2) uniform sampler2D DepthTex;
layout(std140, set = 0, binding = 3) uniform SsaoSpatialParamsBlock
{
    int parity;
} SsaoSpatialParams;

float depthAt(ivec2 sourcePixel, ivec2 sourceSize)
{
    ivec2 depthSize = textureSize(DepthTex, 0);
    ivec2 p = min(wholeTexel((vec2(sourcePixel) + 0.5) * vec2(depthSize) / vec2(sourceSize)), depthSize - 1);
    return texelFetch(DepthTex, p, 0).r;
}

void main()
{
    ivec2 size = textureSize(CurrTarget, 0);
    ivec2 pixel = min(wholeTexel(gl_FragCoord.xy), size - 1);
    float centre = texelFetch(CurrTarget, pixel, 0).r;
    float rawDepth = depthAt(pixel, size);
    if (rawDepth <= 0.0) {
        outColor = vec4(1.0);
        return;
    }
    float z = viewAxisDistance(rawDepth);
    float sum = centre;
    float weights = 1.0;
    const ivec2 cross[8] = ivec2[8](ivec2(2, 0), ivec2(-2, 0), ivec2(0, 2), ivec2(0, -2), ivec2(1, 0), ivec2(-1, 0),
                                    ivec2(0, 1), ivec2(0, -1));
    const ivec2 diagonal[8] = ivec2[8](ivec2(2, 2), ivec2(-2, -2), ivec2(-2, 2), ivec2(2, -2), ivec2(1, 1),
                                       ivec2(-1, -1), ivec2(-1, 1), ivec2(1, -1));
    for (int i = 0; i < 8; ++i) {
        ivec2 offset = SsaoSpatialParams.parity == 0 ? cross[i] : diagonal[i];
        ivec2 p = clamp(pixel + offset, ivec2(0), size - 1);
        float d = depthAt(p, size);
        if (d <= 0.0) {
            continue;
        }
        float w = exp(-abs(viewAxisDistance(d) - z) / max(0.02 * z, 1e-4));
        sum += w * texelFetch(CurrTarget, p, 0).r;
        weights += w;
    }
    outColor = vec4(sum / weights);
}
#endif
