// The sun's shadowed light from a denoised shadow: "Unshadowed" (the sun's light without
// shadows) times the visibility in "Shadow", into "ShadowedResult" over the first `resolution`
// pixels.
#if defined(_COMPUTE_)
layout(local_size_x = 8, local_size_y = 8) in;

layout(set = 0, binding = 1, rgba16f) uniform readonly image2D Unshadowed;
layout(set = 0, binding = 2, r16f) uniform readonly image2D Shadow;
layout(set = 0, binding = 3, rgba16f) uniform writeonly image2D ShadowedResult;
layout(std140, set = 0, binding = 4) uniform SunShadowMultiplyParamsBlock
{
    ivec2 resolution;
} SunShadowMultiplyParams;

void main()
{
    ivec2 pixel = ivec2(gl_GlobalInvocationID.xy);
    if (any(greaterThanEqual(pixel, min(SunShadowMultiplyParams.resolution, imageSize(ShadowedResult))))) {
        return;
    }
    float visibility = clamp(imageLoad(Shadow, pixel).r, 0.0, 1.0);
    vec4 light = imageLoad(Unshadowed, pixel);
    imageStore(ShadowedResult, pixel, vec4(light.rgb * visibility, light.a));
}
#endif
