// The half-resolution occlusion ("source") brought to the render resolution: the four source
// texels around the pixel, bilinearly weighted and each weighted again by how close the depth at
// its centre lies to the pixel's own depth, so that occlusion stays on its surface at edges.
// The falloff's width, the same for the four, is found once a pixel, and the source texel's whole
// part comes from the float's bits (WholeTexel.glsl) rather than from a conversion, which a
// software device runs lane by lane.
#include "../Frame/CameraData.glsl"
#include "../Frame/FullScreen.glsl"
#include "../Frame/WholeTexel.glsl"
#include "ViewDepth.glsl"

#if defined(_FRAGMENT_)
layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

layout(set = 0, binding = 1) uniform sampler2D source;
layout(set = 0, binding = 2) uniform sampler2D DepthTex;

void main()
{
    ivec2 depthSize = textureSize(DepthTex, 0);
    ivec2 sourceSize = textureSize(source, 0);
    ivec2 pixel = min(wholeTexel(gl_FragCoord.xy), depthSize - 1);
    float rawDepth = texelFetch(DepthTex, pixel, 0).r;
    if (rawDepth <= 0.0) {
        outColor = vec4(1.0);
        return;
    }
    float z = viewAxisDistance(rawDepth);
    vec2 position = (vec2(pixel) + 0.5) * vec2(sourceSize) / vec2(depthSize) - 0.5;
    // The position is at least -0.5: its whole part plus one is positive.
    ivec2 base = wholeTexel(floor(position) + 1.0) - 1;
    vec2 f = position - vec2(base);
    // exp(-distance / width) as a power of two.
    float falloff = -1.4426950408889634 / max(0.02 * z, 1e-4);
    float sum = 0.0;
    float weights = 0.0;
    for (int y = 0; y <= 1; ++y) {
        for (int x = 0; x <= 1; ++x) {
            ivec2 p = clamp(base + ivec2(x, y), ivec2(0), sourceSize - 1);
            ivec2 d = min(wholeTexel((vec2(p) + 0.5) * vec2(depthSize) / vec2(sourceSize)), depthSize - 1);
            float sampleDepth = texelFetch(DepthTex, d, 0).r;
            float bilinear = (x == 0 ? 1.0 - f.x : f.x) * (y == 0 ? 1.0 - f.y : f.y);
            float w = bilinear * (sampleDepth <= 0.0 ? 1e-3 : exp2(abs(viewAxisDistance(sampleDepth) - z) * falloff)) + 1e-5;
            sum += w * texelFetch(source, p, 0).r;
            weights += w;
        }
    }
    outColor = vec4(sum / weights);
}
#endif
