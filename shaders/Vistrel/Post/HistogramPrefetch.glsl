// The luminance histogram of the lit scene for automatic exposure, in one work group: the scene is
// sampled on a grid of at most 128 x 128 points, each point's luminance (cd/m2) counted into one of
// 64 bins of half a stop from 2^-10 to 2^22 (darker into the first, brighter into the last); the
// 65th counter holds the number of points counted. Points that are not a number are left out, and
// with SKIP_SKY so are points where nothing was drawn (depth 0).
#include "../Frame/WholeTexel.glsl"

#if defined(_COMPUTE_)
layout(local_size_x = 16, local_size_y = 16) in;

layout(set = 0, binding = 0) uniform sampler2D Scene;
#if defined(SKIP_SKY)
layout(set = 0, binding = 1) uniform sampler2D DepthTex;
// The share of the depth texture that was shaded (a subsampled frame shades the part at its
// origin), in x and y.
layout(std140, set = 0, binding = 3) uniform HistogramParamsBlock
{
    vec2 depthRatio;
} HistogramParams;
#endif
layout(set = 0, binding = 2, r32ui) uniform uimage2D Histogram;

const int Bins = 64;
const float MinLog2 = -10.0;
const float BinsPerStop = 2.0;
const int GridSize = 128;

shared uint counts[Bins + 1];

void main()
{
    uint index = gl_LocalInvocationIndex;
    if (index <= uint(Bins)) {
        counts[index] = 0u;
    }
    barrier();

    ivec2 size = textureSize(Scene, 0);
    ivec2 grid = min(size, ivec2(GridSize));
    for (int y = int(gl_LocalInvocationID.y); y < grid.y; y += 16) {
        for (int x = int(gl_LocalInvocationID.x); x < grid.x; x += 16) {
            vec2 uv = (vec2(x, y) + 0.5) / vec2(grid);
            ivec2 texel = wholeTexel(uv * vec2(size));
#if defined(SKIP_SKY)
            ivec2 depthTexel = wholeTexel(uv * HistogramParams.depthRatio * vec2(textureSize(DepthTex, 0)));
            if (texelFetch(DepthTex, depthTexel, 0).r <= 0.0) {
                continue;
            }
#endif
            vec3 c = texelFetch(Scene, texel, 0).rgb;
            float luminance = dot(c, vec3(0.2126, 0.7152, 0.0722));
            if (isnan(luminance)) {
                continue;
            }
            float position = (log2(max(luminance, 1e-12)) - MinLog2) * BinsPerStop;
            int bin = wholeTexel(clamp(position, 0.0, float(Bins - 1)));
            atomicAdd(counts[bin], 1u);
            atomicAdd(counts[Bins], 1u);
        }
    }
    barrier();
    if (index <= uint(Bins)) {
        imageAtomicAdd(Histogram, ivec2(0, int(index)), counts[index]);
    }
}
#endif
