// Writes a dilated maplet back from the scratch image ("InputImage", from its origin) into its
// square of the array's layer ("OutputImage" at MapletShaderParams.offset). FILL_TARGET_ALPHA
// makes every texel of the square opaque (alpha 1) where the format has an alpha.
#if defined(_COMPUTE_)
#include "MapletFormat.glsl"
layout(local_size_x = 8, local_size_y = 8) in;

layout(set = 0, binding = 1, MAPLET_IMAGE_FORMAT) uniform readonly MAPLET_IMAGE InputImage;
layout(set = 0, binding = 2, MAPLET_IMAGE_FORMAT) uniform MAPLET_IMAGE OutputImage;
layout(std140, set = 0, binding = 3) uniform MapletShaderParamsBlock
{
    uvec2 offset;
    uvec2 unused;
} MapletShaderParams;

void main()
{
    ivec2 pixel = ivec2(gl_GlobalInvocationID.xy);
    if (any(greaterThanEqual(pixel, imageSize(InputImage)))) {
        return;
    }
    MAPLET_TEXEL texel = imageLoad(InputImage, pixel);
#if defined(FILL_TARGET_ALPHA) && MAPLETFORMAT != 3
    texel.a = 1.0;
#endif
    imageStore(OutputImage, ivec2(MapletShaderParams.offset) + pixel, texel);
}
#endif
