// One pass of the diffuse GI's spatial filter over the packed pixels of GiBlurPrefilter.glsl
// ("Source": half-float radiance, normal word, distance from the eye): each pixel becomes the
// weighted mean of itself and of pixels around it. A neighbour counts by its tap's weight times
// how closely its surface agrees with the pixel's: its normal (power 32 of their cosine) and its
// distance from the eye (relative difference). Pixels without geometry stay empty.
// - Interactive (no SVGF): MAX_SAMPLES offsets of "SamplePositionUbo" (SAMPLE_POSITION_UBO_SIZE
//   entries of x, y, 0, 0 pixels at full HD), each of weight 1: the pixel takes one group of
//   MAX_SAMPLES consecutive wide entries, by its place; with FINE_FALLBACK the table's second
//   half holds fine offsets, which a pixel whose wide samples find no surface like its own takes
//   instead. The offsets shrink with a view smaller than full HD (down to an eighth) and with the
//   view's sampling ratio, and the frame's jitter row moves them by a pixel (xy on the first
//   pass, zw on the last).
// - Capturing (SVGF): the 25 taps of "GiBlurAssembleParams" (x, y, weight) times the pass's step.
//   VARIANCE_GUIDED ("VarianceTex": the variance of each pixel's mean brightness) weighs a
//   neighbour also by how far its brightness lies from the pixel's, in varianceSigma of the
//   pixel's standard deviations (e^-(difference / (varianceSigma x deviation))): where the mean is
//   still noisy the pixel takes in its neighbours, where it has converged it keeps its own light.
//   "VarianceOut" receives the variance of the pass's weighted mean, the next pass's input.
// PACKED_OUT writes the result packed for the next pass ("BlurredPingPongOut"); otherwise (the
// last pass) the radiance goes into "OutputImage" with the sample count of the ray cache's mean
// ("SampleCounts", its alpha) at the pixel.
#if defined(_COMPUTE_)
#include "../Frame/GBufferEncoding.glsl"
#include "../Frame/WholeTexel.glsl"
layout(local_size_x = 8, local_size_y = 8) in;

layout(set = 0, binding = 1) uniform usampler2D Source;
#if defined(PACKED_OUT)
layout(set = 0, binding = 2, rgba32ui) uniform writeonly uimage2D BlurredPingPongOut;
#else
layout(set = 0, binding = 2, rgba32f) uniform writeonly image2D OutputImage;
layout(set = 0, binding = 4, rgba32f) uniform readonly image2D SampleCounts;
#endif
layout(std140, set = 0, binding = 5) uniform GiBlurAssembleParamsBlock
{
    ivec4 jitter;
    // The view's shading resolution (xy) and its sampling ratio (zw).
    vec4 shadingResolutionRatio;
    vec3 moonAmbient;
    float halton;
    float varianceSigma;
    int unused0;
    int unused1;
    int step;
    vec4 taps[25];
} GiBlurAssembleParams;
#if defined(SVGF) && defined(VARIANCE_GUIDED)
#include "GiBrightness.glsl"
layout(set = 0, binding = 7) uniform sampler2D VarianceTex;
layout(set = 0, binding = 8, r32f) uniform writeonly image2D VarianceOut;
#endif

#if !defined(SVGF) && MAX_SAMPLES > 0
layout(std140, set = 0, binding = 6) uniform SamplePositionUboBlock
{
    ivec4 offsets[SAMPLE_POSITION_UBO_SIZE];
} SamplePositionUbo;
#endif

vec3 radianceOf(uvec4 packed)
{
    return vec3(unpackHalf2x16(packed.x), unpackHalf2x16(packed.y).x);
}

// The running sums of a pixel's filter.
struct Gather {
    vec3 normal;
    // The centre's normal word's direction bits (NORMAL_BITS).
    uint normalBits;
    float distance;
    // The reciprocal of the distance difference at which a neighbour's weight falls by e.
    float distanceScale;
    ivec2 size;
    vec3 sum;
    float weights;
    // VARIANCE_GUIDED: the centre's brightness, the reciprocal of its stopping width and the
    // weighted neighbours' variances (by the squares of their weights).
    float brightness;
    float stoppingScale;
    float varianceSum;
};

// Beyond this exponent a neighbour's weight (below e^-30 of the centre's) is left out: it cannot move
// the mean by a half float's rounding.
const float FALLOFF_LIMIT = 30.0;

// The bits of a normal word that hold its direction (two 11-bit octahedral coordinates).
const uint NORMAL_BITS = 0x3FFFFFu;

// Adds the packed pixel `neighbour` (at `at`) by `weight` and its agreement with the centre.
// A neighbour whose weight comes out zero or negligible is left before its radiance is unpacked
// and its exponential taken: on a software device each lane runs those as long sequences.
void gatherTexel(inout Gather g, uvec4 neighbour, ivec2 at, float weight)
{
    float d = uintBitsToFloat(neighbour.w);
    if (d <= 0.0) {
        return;
    }
    float falloff = abs(d - g.distance) * g.distanceScale;
    if (falloff > FALLOFF_LIMIT) {
        return;
    }
    // A neighbour on the same plane stores the centre's very normal: its cosine is 1 without
    // decoding. Otherwise the cosine to the power 32 by five squarings.
    float c = 1.0;
    if ((neighbour.z & NORMAL_BITS) != g.normalBits) {
        c = max(dot(decodeNormalWord(neighbour.z), g.normal), 0.0);
        c *= c;
        c *= c;
        c *= c;
        c *= c;
        c *= c;
        if (c == 0.0) {
            return;
        }
    }
    vec3 radiance = radianceOf(neighbour);
#if defined(SVGF) && defined(VARIANCE_GUIDED)
    // Both stopping functions in one exponential.
    falloff += abs(giBrightness(radiance) - g.brightness) * g.stoppingScale;
    float w = weight * c * exp(-falloff);
    g.varianceSum += w * w * texelFetch(VarianceTex, at, 0).r;
#else
    float w = weight * c * exp(-falloff);
#endif
    g.sum += radiance * w;
    g.weights += w;
}

// Adds the pixel at `at` by `weight` and its agreement with the centre.
void gather(inout Gather g, ivec2 at, float weight)
{
    if (any(lessThan(at, ivec2(0))) || any(greaterThanEqual(at, g.size))) {
        return;
    }
    gatherTexel(g, texelFetch(Source, at, 0), at, weight);
}

void main()
{
    ivec2 pixel = ivec2(gl_GlobalInvocationID.xy);
    vec2 ratio = GiBlurAssembleParams.shadingResolutionRatio.zw;
    ratio = all(greaterThan(ratio, vec2(0.0))) ? ratio : vec2(1.0);
    ivec2 size = min(wholeTexel(ceil(vec2(textureSize(Source, 0)) * ratio - 1e-3)), textureSize(Source, 0));
    if (any(greaterThanEqual(pixel, size))) {
        return;
    }
    uvec4 centre = texelFetch(Source, pixel, 0);
    float distance = uintBitsToFloat(centre.w);
    vec3 filtered = vec3(0.0);
    float variance = 0.0;
    if (distance > 0.0) {
        Gather g = Gather(decodeNormalWord(centre.z), centre.z & NORMAL_BITS, distance, 1.0 / (0.02 * distance + 1e-4), size, vec3(0.0),
                          0.0, 0.0, 1.0, 0.0);
#if defined(SVGF) && defined(VARIANCE_GUIDED)
        g.brightness = giBrightness(radianceOf(centre));
        g.stoppingScale =
            1.0 / (GiBlurAssembleParams.varianceSigma * sqrt(max(texelFetch(VarianceTex, pixel, 0).r, 0.0)) + 1e-4);
#endif
#if defined(SVGF)
        for (int i = 0; i < MAX_SAMPLES; ++i) {
            vec4 tap = GiBlurAssembleParams.taps[i];
            gather(g, pixel + wholeOffset(round(tap.xy)) * GiBlurAssembleParams.step, tap.z);
        }
#else
        // The centre as fetched: within the view and with a surface.
        gatherTexel(g, centre, pixel, 1.0);
#if MAX_SAMPLES > 0
        vec2 shading = GiBlurAssembleParams.shadingResolutionRatio.xy;
        float reach = clamp(max(shading.x, shading.y) / 1920.0, 0.125, 1.0);
#if defined(LAST_PASS)
        ivec2 jitter = GiBlurAssembleParams.jitter.zw;
#else
        ivec2 jitter = GiBlurAssembleParams.jitter.xy;
#endif
#if defined(FINE_FALLBACK)
        const int wide = SAMPLE_POSITION_UBO_SIZE / 2;
#else
        const int wide = SAMPLE_POSITION_UBO_SIZE;
#endif
        const int groups = max(wide / MAX_SAMPLES, 1);
        int first = ((pixel.x * 7 + pixel.y * 3) % groups) * MAX_SAMPLES;
        float own = g.weights;
        for (int i = 0; i < MAX_SAMPLES; ++i) {
            vec2 offset = vec2(SamplePositionUbo.offsets[(first + i) % wide].xy) * reach * ratio;
            gather(g, pixel + wholeOffset(round(offset)) + jitter, 1.0);
        }
#if defined(FINE_FALLBACK)
        if (g.weights - own < 0.5) {
            for (int i = 0; i < MAX_SAMPLES; ++i) {
                vec2 offset = vec2(SamplePositionUbo.offsets[wide + (first + i) % wide].xy) * ratio;
                gather(g, pixel + wholeOffset(round(offset)), 1.0);
            }
        }
#endif
#endif
#endif
        filtered = g.weights > 0.0 ? g.sum / g.weights : radianceOf(centre);
        variance = g.weights > 0.0 ? g.varianceSum / (g.weights * g.weights) : 0.0;
    }
#if defined(SVGF) && defined(VARIANCE_GUIDED)
    imageStore(VarianceOut, pixel, vec4(variance));
#endif
#if defined(PACKED_OUT)
    imageStore(BlurredPingPongOut, pixel,
               uvec4(packHalf2x16(filtered.rg), packHalf2x16(vec2(filtered.b, 0.0)), centre.z, centre.w));
#else
    imageStore(OutputImage, pixel, distance > 0.0 ? vec4(filtered, imageLoad(SampleCounts, pixel).a) : vec4(0.0));
#endif
}
#endif
