// Fills the border of one texel around each probe's atlas tile ("ProbeTexture": with
// BORDER_RADIANCE the radiance atlas, else the depth atlas) from the tile's inside, as the
// octahedral map continues across its edges, so that filtered lookups near an edge blend with the
// directions beyond it. Without BORDER_HORIZONTAL the top and bottom rows, with it the left and
// right columns with the corners (which read the rows just written). With USE_CLASSIFICATION an
// inactive probe keeps its tile.
#if defined(_COMPUTE_)
#include "ProbeGrid.glsl"
#if defined(BORDER_RADIANCE)
#define TILE_RADIANCE
#endif
#include "ProbeTile.glsl"


void main()
{
    ivec3 slot;
    if (!tileSlot(slot)) {
        return;
    }
    const int last = PROBE_TILE - 1;
    ivec2 local = ivec2(gl_LocalInvocationID.xy);
    ivec2 source;
#if defined(BORDER_HORIZONTAL)
    if (local.x == 0) {
        source = ivec2(1, last - local.y);
    } else if (local.x == last) {
        source = ivec2(last - 1, last - local.y);
    } else {
        return;
    }
#else
    if (local.x == 0 || local.x == last) {
        return;
    }
    if (local.y == 0) {
        source = ivec2(last - local.x, 1);
    } else if (local.y == last) {
        source = ivec2(last - local.x, last - 1);
    } else {
        return;
    }
#endif
    ivec2 origin = ivec2(gl_WorkGroupID.xy) * PROBE_TILE;
    imageStore(ProbeTexture, origin + local, imageLoad(ProbeTexture, origin + source));
}
#endif
