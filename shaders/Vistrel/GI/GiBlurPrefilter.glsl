// Packs what the diffuse GI's spatial filter reads of a pixel into one texel, so that each of its
// taps is one fetch: the ray cache's mean radiance (x: red and green, y: blue, as half floats;
// the light is clamped below the half floats' largest value when traced), the pixel's normal
// word (z, from the depth-normal words) and its distance from the eye (w, the float's bits; 0
// without geometry).
// SVGF (the capture filter): also the variance of each pixel's mean brightness into
// "VarianceOut": the samples' variance (the mean squared brightness the diffuse trace accumulates,
// "LumaSqTex", less the square of the mean's brightness) over the samples in the mean (the ray
// cache's alpha), smoothed over
// the 3 x 3 pixels of the pixel's own surface (1-2-1 weights) against the noise of the estimate
// itself.
#if defined(_COMPUTE_)
layout(local_size_x = 8, local_size_y = 8) in;

layout(set = 0, binding = 1, rgba32f) uniform readonly image2D RadianceImage;
layout(set = 0, binding = 2) uniform sampler2D DistanceTex;
layout(set = 0, binding = 3) uniform usampler2D GbufferDepthNormals;
layout(set = 0, binding = 4, rgba32ui) uniform writeonly uimage2D BlurredResultOut;
layout(std140, set = 0, binding = 5) uniform GiBlurPrefilterParamsBlock
{
    ivec2 resolution;
    ivec2 padding;
} GiBlurPrefilterParams;
#if defined(SVGF)
#include "GiBrightness.glsl"
layout(set = 0, binding = 6) uniform sampler2D LumaSqTex;
layout(set = 0, binding = 7, r32f) uniform writeonly image2D VarianceOut;

// The variance of the mean brightness at a pixel, and whether the pixel shows a surface within
// a relative 2 % of `distance` from the eye.
bool meanVariance(ivec2 at, float distance, out float variance)
{
    variance = 0.0;
    if (any(lessThan(at, ivec2(0))) || any(greaterThanEqual(at, GiBlurPrefilterParams.resolution))) {
        return false;
    }
    float d = texelFetch(DistanceTex, at, 0).r;
    if (d <= 0.0 || abs(d - distance) > 0.02 * distance) {
        return false;
    }
    vec4 mean = imageLoad(RadianceImage, at);
    float brightness = giBrightness(mean.rgb);
    float samples = max(mean.a, 1.0);
    variance = max(texelFetch(LumaSqTex, at, 0).r - brightness * brightness, 0.0) / samples;
    return true;
}

float smoothedVariance(ivec2 pixel, float distance)
{
    if (distance <= 0.0) {
        return 0.0;
    }
    float sum = 0.0;
    float weights = 0.0;
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            float variance;
            if (meanVariance(pixel + ivec2(x, y), distance, variance)) {
                float w = float((2 - abs(x)) * (2 - abs(y)));
                sum += variance * w;
                weights += w;
            }
        }
    }
    return weights > 0.0 ? sum / weights : 0.0;
}
#endif

void main()
{
    ivec2 pixel = ivec2(gl_GlobalInvocationID.xy);
    if (any(greaterThanEqual(pixel, min(GiBlurPrefilterParams.resolution, imageSize(BlurredResultOut))))) {
        return;
    }
    vec3 radiance = imageLoad(RadianceImage, pixel).rgb;
    float distance = texelFetch(DistanceTex, pixel, 0).r;
    uint normal = texelFetch(GbufferDepthNormals, pixel, 0).g;
    imageStore(BlurredResultOut, pixel,
               uvec4(packHalf2x16(radiance.rg), packHalf2x16(vec2(radiance.b, 0.0)), normal, floatBitsToUint(distance)));
#if defined(SVGF)
    imageStore(VarianceOut, pixel, vec4(smoothedVariance(pixel, distance)));
#endif
}
#endif
