// One pass of the diffuse GI's spatial filter: each pixel becomes the weighted mean of the ray
// cache's pixels at the filter's sample positions ("SamplePositions": x, y an offset in pixels
// before the step, z a weight), scaled by the pass's step. A neighbour counts by its weight
// times how closely its surface agrees with the pixel's: its normal (power 32 of their cosine)
// and its distance from the eye (relative difference). The alpha channel, the sample count of
// the mean, is kept from the centre. Pixels without geometry stay empty.
#if defined(_COMPUTE_)
#include "../Frame/GBufferEncoding.glsl"
layout(local_size_x = 8, local_size_y = 8) in;

layout(set = 0, binding = 1, rgba32f) uniform readonly image2D InputImage;
layout(set = 0, binding = 2, rgba32f) uniform writeonly image2D OutputImage;
layout(set = 0, binding = 3) uniform usampler2D GbufferDepthNormals;
layout(set = 0, binding = 4, r32f) uniform readonly image2D DistanceImage;
layout(std140, set = 0, binding = 5) uniform GiFilterParamsBlock
{
    ivec2 resolution;
    int step;
    int sampleCount;
    vec4 samplePositions[32];
} GiFilterParams;

void main()
{
    ivec2 pixel = ivec2(gl_GlobalInvocationID.xy);
    ivec2 size = min(GiFilterParams.resolution, imageSize(OutputImage));
    if (any(greaterThanEqual(pixel, size))) {
        return;
    }
    vec4 centre = imageLoad(InputImage, pixel);
    float distance = imageLoad(DistanceImage, pixel).r;
    if (distance <= 0.0) {
        imageStore(OutputImage, pixel, vec4(0.0));
        return;
    }
    vec3 normal = decodeNormalWord(texelFetch(GbufferDepthNormals, pixel, 0).g);
    vec3 sum = vec3(0.0);
    float weights = 0.0;
    for (int i = 0; i < GiFilterParams.sampleCount; ++i) {
        vec4 tap = GiFilterParams.samplePositions[i];
        ivec2 at = pixel + ivec2(round(tap.xy)) * GiFilterParams.step;
        if (any(lessThan(at, ivec2(0))) || any(greaterThanEqual(at, size))) {
            continue;
        }
        float d = imageLoad(DistanceImage, at).r;
        if (d <= 0.0) {
            continue;
        }
        vec3 n = decodeNormalWord(texelFetch(GbufferDepthNormals, at, 0).g);
        // The cosine to the power 32 by five squarings.
        float c = max(dot(n, normal), 0.0);
        c *= c;
        c *= c;
        c *= c;
        c *= c;
        c *= c;
        float w = tap.z * c * exp(-abs(d - distance) / (0.02 * distance + 1e-4));
        sum += imageLoad(InputImage, at).rgb * w;
        weights += w;
    }
    vec3 filtered = weights > 0.0 ? sum / weights : centre.rgb;
    imageStore(OutputImage, pixel, vec4(filtered, centre.a));
}
#endif
