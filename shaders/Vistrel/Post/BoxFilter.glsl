// The mean of a box of `filterSize` x `filterSize` pixels around each pixel, or with
// SEPARATED_FILTER of a row of `filterSize` pixels (a column with VERTICAL). Pixels outside the
// image do not count. The images' format is IMAGE_FORMAT (r8 unless the requester says).
#if defined(_COMPUTE_)
#if !defined(IMAGE_FORMAT)
#define IMAGE_FORMAT r8
#endif
layout(local_size_x = 8, local_size_y = 8) in;

layout(set = 0, binding = 1, IMAGE_FORMAT) uniform readonly image2D InputImage;
layout(set = 0, binding = 2, IMAGE_FORMAT) uniform writeonly image2D OutputImage;
layout(std140, set = 0, binding = 3) uniform BoxFilterParamsBlock
{
    ivec2 resolution;
    int filterSize;
} BoxFilterParams;

void main()
{
    ivec2 pixel = ivec2(gl_GlobalInvocationID.xy);
    ivec2 size = max(min(BoxFilterParams.resolution, min(imageSize(InputImage), imageSize(OutputImage))), ivec2(1));
    if (any(greaterThanEqual(pixel, size))) {
        return;
    }
    int width = max(BoxFilterParams.filterSize, 1);
    int low = -(width - 1) / 2;
    int high = low + width - 1;
#if defined(SEPARATED_FILTER)
#if defined(VERTICAL)
    ivec2 first = ivec2(0, max(pixel.y + low, 0));
    ivec2 last = ivec2(0, min(pixel.y + high, size.y - 1));
    first.x = last.x = pixel.x;
#else
    ivec2 first = ivec2(max(pixel.x + low, 0), pixel.y);
    ivec2 last = ivec2(min(pixel.x + high, size.x - 1), pixel.y);
#endif
#else
    ivec2 first = max(pixel + low, ivec2(0));
    ivec2 last = min(pixel + high, size - 1);
#endif
    vec4 sum = vec4(0.0);
    for (int y = first.y; y <= last.y; ++y) {
        for (int x = first.x; x <= last.x; ++x) {
            sum += imageLoad(InputImage, ivec2(x, y));
        }
    }
    vec2 count = vec2(last - first + 1);
    imageStore(OutputImage, pixel, sum / (count.x * count.y));
}
#endif
