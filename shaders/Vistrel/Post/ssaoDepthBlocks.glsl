// The depth buffer ("DepthTex") copied texel for texel into a storage buffer in 4 x 4 blocks
// ("SsaoDepthBlocks", DepthBlocks.glsl), which the full-resolution occlusion reads instead of the
// texture: the same values for fewer cycles a lookup. One invocation a block, gathering it in four
// quads of 2 x 2 texels; the texels of a partial block beyond the buffer's edge repeat the edge.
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
    ivec2 first = ivec2(gl_GlobalInvocationID.xy) * 4;
    if (any(greaterThanEqual(first, size))) {
        return;
    }
    vec2 texel = 1.0 / vec2(size);
    int block = depthBlockIndex(first, size.x);
    for (int quad = 0; quad < 4; ++quad) {
        ivec2 corner = ivec2(quad & 1, quad >> 1) * 2;
        // The shared corner of the quad's four texels: x (left, above), y (right, above),
        // z (right, below), w (left, below).
        vec4 quadDepths = textureGather(DepthTex, (vec2(first + corner) + 1.0) * texel);
        int below = block + corner.y * 4 + corner.x;
        SsaoDepthBlocks.depths[below] = quadDepths.w;
        SsaoDepthBlocks.depths[below + 1] = quadDepths.z;
        SsaoDepthBlocks.depths[below + 4] = quadDepths.x;
        SsaoDepthBlocks.depths[below + 5] = quadDepths.y;
    }
}
#endif
