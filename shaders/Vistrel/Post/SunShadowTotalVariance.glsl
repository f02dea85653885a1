// Per-pixel noise of the ray-traced sun's visibility ("InputImage", the ratio of shadowed to
// unshadowed light), 0 (clean) to 1 (very noisy), for the bilateral filter's radius: along
// `lineLength` pixels through the pixel in each of `directions` directions it sums the
// visibility's total variation and takes away the net change between the line's ends, so that a
// clean shadow edge leaves nothing and noise leaves its wiggles. With ROTATE_FILTER the set of
// directions turns per pixel by a blue-noise angle (BLUE_NOISE_SAMPLER), so that edges along the
// fixed directions do not escape it.
#if defined(_COMPUTE_)
layout(local_size_x = 8, local_size_y = 8) in;

layout(set = 0, binding = 1, rgba16f) uniform readonly image2D InputImage;
layout(set = 0, binding = 2, r8) uniform writeonly image2D OutputImage;
layout(std140, set = 0, binding = 3) uniform SunShadowTotalVarianceParamsBlock
{
    ivec2 resolution;
    int directions;
    int lineLength;
} SunShadowTotalVarianceParams;
#define BLUE_NOISE_SOBOL_BINDING 4
#define BLUE_NOISE_SCRAMBLING_BINDING 5
#define BLUE_NOISE_RANKING_BINDING 6
#include "../Frame/BlueNoise.glsl"

const float Pi = 3.14159265;
// A visibility varying by +-20 % from pixel to pixel gives about 0.5.
const float NoiseGain = 4.0;

float rotation(ivec2 pixel)
{
#if defined(ROTATE_FILTER) && defined(BLUE_NOISE_SAMPLER)
    return blueNoise(pixel, 0, 0) * Pi;
#else
    return 0.0;
#endif
}

float visibility(ivec2 pixel, ivec2 limit)
{
    return clamp(imageLoad(InputImage, clamp(pixel, ivec2(0), limit - 1)).r, 0.0, 1.0);
}

void main()
{
    ivec2 pixel = ivec2(gl_GlobalInvocationID.xy);
    ivec2 limit = max(min(SunShadowTotalVarianceParams.resolution, imageSize(OutputImage)), ivec2(1));
    if (any(greaterThanEqual(pixel, limit))) {
        return;
    }
    int lineLength = max(SunShadowTotalVarianceParams.lineLength, 2);
    int directions = clamp(SunShadowTotalVarianceParams.directions, 1, 8);
    float turn = rotation(pixel);
    float first = -0.5 * float(lineLength - 1);
    float excess = 0.0;
    for (int d = 0; d < directions; ++d) {
        float angle = turn + Pi * float(d) / float(directions);
        vec2 step = vec2(cos(angle), sin(angle));
        float variation = 0.0;
        float start = visibility(pixel + ivec2(round(first * step)), limit);
        float last = start;
        for (int i = 1; i < lineLength; ++i) {
            float v = visibility(pixel + ivec2(round((first + float(i)) * step)), limit);
            variation += abs(v - last);
            last = v;
        }
        excess += (variation - abs(last - start)) / float(lineLength - 1);
    }
    imageStore(OutputImage, pixel, vec4(clamp(NoiseGain * excess / float(directions), 0.0, 1.0)));
}
#endif
