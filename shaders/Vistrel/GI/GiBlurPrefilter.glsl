// Packs what the diffuse GI's spatial filter reads of a pixel into one texel, so that each of its
// taps is one fetch: the ray cache's mean radiance (x: red and green, y: blue, as half floats;
// the light is clamped below the half floats' largest value when traced), the pixel's normal
// word (z, from the depth-normal words) and its distance from the eye (w, the float's bits; 0
// without geometry).
#if defined(_COMPUTE_)
layout(local_size_x = 8, local_size_y = 8) in;

layout(set = 0, binding = 1, rgba32f) uniform readonly image2D RadianceImage;
layout(set = 0, binding = 2, r32f) uniform readonly image2D DistanceImage;
layout(set = 0, binding = 3) uniform usampler2D GbufferDepthNormals;
layout(set = 0, binding = 4, rgba32ui) uniform writeonly uimage2D BlurredResultOut;
layout(std140, set = 0, binding = 5) uniform GiBlurPrefilterParamsBlock
{
    ivec2 resolution;
    ivec2 padding;
} GiBlurPrefilterParams;

void main()
{
    ivec2 pixel = ivec2(gl_GlobalInvocationID.xy);
    if (any(greaterThanEqual(pixel, min(GiBlurPrefilterParams.resolution, imageSize(BlurredResultOut))))) {
        return;
    }
    vec3 radiance = imageLoad(RadianceImage, pixel).rgb;
    float distance = imageLoad(DistanceImage, pixel).r;
    uint normal = texelFetch(GbufferDepthNormals, pixel, 0).g;
    imageStore(BlurredResultOut, pixel,
               uvec4(packHalf2x16(radiance.rg), packHalf2x16(vec2(radiance.b, 0.0)), normal, floatBitsToUint(distance)));
}
#endif
