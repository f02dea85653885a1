// Per-pixel noise of the stochastically shadowed light, 0 (clean) to 1 (very noisy), for the
// edge-aware filter's radius. The signal is the visibility: the luminance ratio of the shadowed
// image to the unshadowed one (0 where nothing is lit). Along `lineLength` pixels through the
// pixel in each of `directions` directions (horizontal, vertical and the two diagonals, in this
// order) it sums the visibility's total variation and takes away the net change between the
// line's ends: a clean shadow edge changes once and leaves nothing, noise leaves its wiggles.
// The mean over the directions, per pixel of the line, times NoiseGain is the estimate.
#if defined(_COMPUTE_)
layout(local_size_x = 8, local_size_y = 8) in;

layout(set = 0, binding = 1, rgba16f) uniform readonly image2D StochasticShadowedImg;
layout(set = 0, binding = 2, rgba16f) uniform readonly image2D StochasticUnshadowedImg;
layout(set = 0, binding = 3, r8) uniform writeonly image2D OutputImg;
layout(std140, set = 0, binding = 4) uniform NoiseEstimationParamsBlock
{
    ivec2 resolution;
    int lineLength;
    int directions;
} NoiseEstimationParams;

const vec3 LumaWeights = vec3(0.2126, 0.7152, 0.0722);
// A pixel whose unshadowed light is below this carries no visibility.
const float Unlit = 1e-5;
// Noisy ratios above 1 are kept up to this to measure their spread.
const float MaxVisibility = 4.0;
// A visibility varying by +-20 % from pixel to pixel gives about 0.5.
const float NoiseGain = 4.0;

ivec2 size()
{
    return max(min(NoiseEstimationParams.resolution, imageSize(OutputImg)), ivec2(1));
}

float visibility(ivec2 pixel, ivec2 limit, out bool lit)
{
    pixel = clamp(pixel, ivec2(0), limit - 1);
    float unshadowed = dot(max(imageLoad(StochasticUnshadowedImg, pixel).rgb, vec3(0.0)), LumaWeights);
    float shadowed = dot(max(imageLoad(StochasticShadowedImg, pixel).rgb, vec3(0.0)), LumaWeights);
    lit = unshadowed > Unlit;
    return lit ? min(shadowed / unshadowed, MaxVisibility) : 0.0;
}

void main()
{
    ivec2 pixel = ivec2(gl_GlobalInvocationID.xy);
    ivec2 limit = size();
    if (any(greaterThanEqual(pixel, limit))) {
        return;
    }
    const ivec2 Steps[4] = ivec2[4](ivec2(1, 0), ivec2(0, 1), ivec2(1, 1), ivec2(1, -1));
    int lineLength = max(NoiseEstimationParams.lineLength, 2);
    int directions = clamp(NoiseEstimationParams.directions, 1, 4);
    int first = -(lineLength - 1) / 2;
    float excess = 0.0;
    int counted = 0;
    for (int d = 0; d < directions; ++d) {
        float variation = 0.0;
        float start = 0.0;
        float last = 0.0;
        int samples = 0;
        for (int i = 0; i < lineLength; ++i) {
            bool lit;
            float v = visibility(pixel + (first + i) * Steps[d], limit, lit);
            if (!lit) {
                continue;
            }
            if (samples == 0) {
                start = v;
            } else {
                variation += abs(v - last);
            }
            last = v;
            ++samples;
        }
        if (samples > 1) {
            excess += (variation - abs(last - start)) / float(samples - 1);
            ++counted;
        }
    }
    float noise = counted > 0 ? NoiseGain * excess / float(counted) : 0.0;
    imageStore(OutputImg, pixel, vec4(clamp(noise, 0.0, 1.0)));
}
#endif
