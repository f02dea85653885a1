// One pass of the diffuse GI's spatial filter over the packed pixels of GiBlurPrefilter.glsl
// ("Source": half-float radiance, normal word, distance from the eye): each pixel becomes the
// weighted mean of the pixels at the filter's sample positions ("SamplePositions": x, y an offset
// in pixels before the step, z a weight), scaled by the pass's step. A neighbour counts by its
// weight times how closely its surface agrees with the pixel's: its normal (power 32 of their
// cosine) and its distance from the eye (relative difference). Pixels without geometry stay
// empty. PACKED_OUT writes the result packed for the next pass ("BlurredPingPongOut"); the last
// pass writes the radiance into "OutputImage" with the sample count of the ray cache's mean
// ("SampleCounts", its alpha) at the pixel.
#if defined(_COMPUTE_)
#include "../Frame/GBufferEncoding.glsl"
layout(local_size_x = 8, local_size_y = 8) in;

layout(set = 0, binding = 1) uniform usampler2D Source;
#if defined(PACKED_OUT)
layout(set = 0, binding = 2, rgba32ui) uniform writeonly uimage2D BlurredPingPongOut;
#else
layout(set = 0, binding = 2, rgba32f) uniform writeonly image2D OutputImage;
layout(set = 0, binding = 4, rgba32f) uniform readonly image2D SampleCounts;
#endif
layout(std140, set = 0, binding = 5) uniform GiFilterParamsBlock
{
    ivec2 resolution;
    int step;
    int sampleCount;
    vec4 samplePositions[32];
} GiFilterParams;

vec3 radianceOf(uvec4 packed)
{
    return vec3(unpackHalf2x16(packed.x), unpackHalf2x16(packed.y).x);
}

void main()
{
    ivec2 pixel = ivec2(gl_GlobalInvocationID.xy);
    ivec2 size = min(GiFilterParams.resolution, textureSize(Source, 0));
    if (any(greaterThanEqual(pixel, size))) {
        return;
    }
    uvec4 centre = texelFetch(Source, pixel, 0);
    float distance = uintBitsToFloat(centre.w);
    vec3 filtered = vec3(0.0);
    if (distance > 0.0) {
        vec3 normal = decodeNormalWord(centre.z);
        vec3 sum = vec3(0.0);
        float weights = 0.0;
        for (int i = 0; i < GiFilterParams.sampleCount; ++i) {
            vec4 tap = GiFilterParams.samplePositions[i];
            ivec2 at = pixel + ivec2(round(tap.xy)) * GiFilterParams.step;
            if (any(lessThan(at, ivec2(0))) || any(greaterThanEqual(at, size))) {
                continue;
            }
            uvec4 neighbour = texelFetch(Source, at, 0);
            float d = uintBitsToFloat(neighbour.w);
            if (d <= 0.0) {
                continue;
            }
            vec3 n = decodeNormalWord(neighbour.z);
            // The cosine to the power 32 by five squarings.
            float c = max(dot(n, normal), 0.0);
            c *= c;
            c *= c;
            c *= c;
            c *= c;
            c *= c;
            float w = tap.z * c * exp(-abs(d - distance) / (0.02 * distance + 1e-4));
            sum += radianceOf(neighbour) * w;
            weights += w;
        }
        filtered = weights > 0.0 ? sum / weights : radianceOf(centre);
    }
#if defined(PACKED_OUT)
    imageStore(BlurredPingPongOut, pixel,
               uvec4(packHalf2x16(filtered.rg), packHalf2x16(vec2(filtered.b, 0.0)), centre.z, centre.w));
#else
    imageStore(OutputImage, pixel, distance > 0.0 ? vec4(filtered, imageLoad(SampleCounts, pixel).a) : vec4(0.0));
#endif
}
#endif
