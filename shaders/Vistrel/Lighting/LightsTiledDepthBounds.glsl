// The depth range of each screen tile's geometry: one group per tile of TILE_SIZE pixels on a
// side. A tile's texel holds (farthest, nearest) of the reversed depth of the pixels that show
// geometry, (0, 0) when none does; its geometry mask is 1 when any pixel shows geometry.
#if defined(_COMPUTE_)
layout(local_size_x = 16, local_size_y = 16) in;

layout(set = 0, binding = 1) uniform usampler2D DepthNormals;
layout(set = 0, binding = 2, rg32f) uniform writeonly image2D DepthBoundsPerTile;
layout(set = 0, binding = 3, r32ui) uniform writeonly uimage2D GeometryBitmaskPerTile;

// Positive floats order like their bits.
shared uint farthest;
shared uint nearest;

void main()
{
    if (gl_LocalInvocationIndex == 0u) {
        farthest = 0xFFFFFFFFu;
        nearest = 0u;
    }
    barrier();
    ivec2 size = textureSize(DepthNormals, 0);
    ivec2 origin = ivec2(gl_WorkGroupID.xy) * TILE_SIZE;
    uint localFarthest = 0xFFFFFFFFu;
    uint localNearest = 0u;
    for (int y = int(gl_LocalInvocationID.y); y < TILE_SIZE; y += 16) {
        for (int x = int(gl_LocalInvocationID.x); x < TILE_SIZE; x += 16) {
            ivec2 pixel = origin + ivec2(x, y);
            if (any(greaterThanEqual(pixel, size))) {
                continue;
            }
            uint depthBits = texelFetch(DepthNormals, pixel, 0).r;
            if (uintBitsToFloat(depthBits) > 0.0) {
                localFarthest = min(localFarthest, depthBits);
                localNearest = max(localNearest, depthBits);
            }
        }
    }
    atomicMin(farthest, localFarthest);
    atomicMax(nearest, localNearest);
    barrier();
    if (gl_LocalInvocationIndex == 0u) {
        bool geometry = nearest != 0u;
        vec2 range = geometry ? vec2(uintBitsToFloat(farthest), uintBitsToFloat(nearest)) : vec2(0.0);
        imageStore(DepthBoundsPerTile, ivec2(gl_WorkGroupID.xy), vec4(range, 0.0, 0.0));
        imageStore(GeometryBitmaskPerTile, ivec2(gl_WorkGroupID.xy), uvec4(geometry ? 1u : 0u));
    }
}
#endif
