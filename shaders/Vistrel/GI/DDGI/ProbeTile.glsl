// One work group a probe's atlas tile (RADIANCE_TILE: of the radiance atlas, 8 x 8 texels, else of
// the depth atlas, 16 x 16), one invocation a texel: the group's tile is column x + X y, row z of
// the atlas, the slot (x, y, z). Include after ProbeGrid.glsl with TILE_RADIANCE set or not.
#if defined(TILE_RADIANCE)
#define PROBE_TILE 8
#else
#define PROBE_TILE 16
#endif
layout(local_size_x = PROBE_TILE, local_size_y = PROBE_TILE) in;

ivec3 tileSlot()
{
    ivec2 tile = ivec2(gl_WorkGroupID.xy);
    int across = probeCounts().x;
    return ivec3(tile.x % across, tile.x / across, tile.y);
}

ivec2 tileTexel()
{
    return ivec2(gl_WorkGroupID.xy) * PROBE_TILE + ivec2(gl_LocalInvocationID.xy);
}
