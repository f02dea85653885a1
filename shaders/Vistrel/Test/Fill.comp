// Fills an image with one value; the work-group size comes from the requester.
#ifndef COMPUTE_GROUP_SIZE_X
#define COMPUTE_GROUP_SIZE_X 8
#endif
#ifndef COMPUTE_GROUP_SIZE_Y
#define COMPUTE_GROUP_SIZE_Y 8
#endif
layout(local_size_x = COMPUTE_GROUP_SIZE_X, local_size_y = COMPUTE_GROUP_SIZE_Y) in;
layout(binding = 0, rgba8) uniform writeonly image2D outImage;

void main()
{
    imageStore(outImage, ivec2(gl_GlobalInvocationID.xy), vec4(1.0, 0.5, 0.25, 1.0));
}
