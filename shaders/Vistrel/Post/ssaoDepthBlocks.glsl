// The depth buffer ("DepthTex") copied texel for texel into a storage buffer in 4 x 4 blocks
// ("SsaoDepthBlocks", DepthBlocks.glsl), which the full-resolution occlusion reads instead of the
// texture: the same values for fewer cycles a lookup.
#include "DepthBlocks.glsl"

#if defined(_COMPUTE_)
layout(local_size_x = 8, local_size_y = 8) in;

layout(set = 0, binding = 0) uniform sampler2D DepthTex;
layout(std430, set = 0, binding = 1) writeonly buffer SsaoDepthBlocksBlock
{
    float depths[];
} SsaoDepthBlocks;

void main()
{
    ivec2 size = textureSize(DepthTex, 0);
    ivec2 pixel = ivec2(gl_GlobalInvocationID.xy);
    if (any(greaterThanEqual(pixel, size))) {
        return;
    }
    SsaoDepthBlocks.depths[depthBlockIndex(pixel, size.x)] = texelFetch(DepthTex, pixel, 0).r;
}
#endif
