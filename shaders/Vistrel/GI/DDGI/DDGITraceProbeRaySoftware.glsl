// The probe trace as compute work against the renderer's own hierarchy of the scene's triangles:
// one invocation a ray, the dispatch covering `count` rays from `first` on in rows of the rays
// of a probe. What it computes is in DDGITraceProbeRayCommon.glsl.
#if defined(_COMPUTE_)
#include "../GiRayQueriesSoftware.glsl"

#include "DDGITraceProbeRayCommon.glsl"

void main()
{
    uint index = gl_GlobalInvocationID.x;
    if (index >= GiSubpassParams.count) {
        return;
    }
    uint item = GiSubpassParams.first + index;
    uint width = max(GiSubpassParams.width, 1u);
    traceProbeRay(int(item % width), int(item / width));
}
#endif
