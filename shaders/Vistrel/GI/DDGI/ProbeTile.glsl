// One work group a probe's atlas tile (TILE_RADIANCE: of the radiance atlas, 8 x 8 texels, else of
// the depth atlas, 16 x 16), one invocation a texel: the group's tile is column x + X y, row z of
// the atlas, the slot (x, y, z). The atlas is "ProbeTexture"; with USE_CLASSIFICATION the probes'
// states are read from "ProbeOffsetStatus". Include after ProbeGrid.glsl with TILE_RADIANCE set or
// not.
#if defined(TILE_RADIANCE)
#define PROBE_TILE 8
layout(set = 0, binding = 42, rgba16f) uniform image2D ProbeTexture;
#else
#define PROBE_TILE 16
layout(set = 0, binding = 42, rg16f) uniform image2D ProbeTexture;
#endif
#if defined(USE_CLASSIFICATION)
layout(set = 0, binding = 36, rgba16f) uniform readonly image2D ProbeOffsetStatus;
#endif
layout(local_size_x = PROBE_TILE, local_size_y = PROBE_TILE) in;

// The group's slot; false for a group beyond the grid and (with USE_CLASSIFICATION) for an
// inactive probe, whose tile stays as it is.
bool tileSlot(out ivec3 slot)
{
    ivec2 tile = ivec2(gl_WorkGroupID.xy);
    int across = probeCounts().x;
    slot = ivec3(tile.x % across, tile.x / across, tile.y);
    if (any(greaterThanEqual(slot, probeCounts()))) {
        return false;
    }
#if defined(USE_CLASSIFICATION)
    return imageLoad(ProbeOffsetStatus, probeTexel(slot)).w < 0.5 * ProbeInactive;
#else
    return true;
#endif
}

ivec2 tileTexel()
{
    return ivec2(gl_WorkGroupID.xy) * PROBE_TILE + ivec2(gl_LocalInvocationID.xy);
}
