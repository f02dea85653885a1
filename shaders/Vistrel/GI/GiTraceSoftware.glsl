// The GI trace of the G-buffer's pixels as compute work against the renderer's own hierarchy of
// the scene's triangles (BvhTraverse.glsl). One invocation traces one pixel: the dispatch covers
// `count` pixels from `first` on, in rows of the shaded part's width ("listed": of the list of
// pixels the screen left; the dispatch comes from that list's length). What it computes is in
// GiTraceCommon.glsl.
#if defined(_COMPUTE_)
#include "GiRayQueriesSoftware.glsl"

#define RAY_LIST
#include "GiTraceCommon.glsl"

void main()
{
    uint index = gl_GlobalInvocationID.x;
    if (index >= GiSubpassParams.count) {
        return;
    }
    uint pixel = GiSubpassParams.first + index;
    ivec2 launchPixel;
    if (GiTraceParams.listed != 0) {
        if (!listedLaunchPixel(pixel, launchPixel)) {
            return;
        }
    } else {
        uint width = max(GiSubpassParams.width, 1u);
        launchPixel = ivec2(pixel % width, pixel / width);
    }
    tracePixel(launchPixel);
}
#endif
