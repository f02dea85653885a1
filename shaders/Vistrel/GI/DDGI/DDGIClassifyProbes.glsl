// Decides which probes take part (32 a work group, one an invocation; "ProbeOffsetStatus"'s w, 0
// active, 1 inactive): with STAGE_CLASSIFICATION a probe is inactive when more than
// backfaceThreshold of this frame's rays ("ProbeTraceRayData") hit a surface nearer than
// minFrontfaceDistance spacings (it is shut in, inside a wall or an object), or when its
// radiance tile ("ProbeTexture") holds nothing that is finite; with STAGE_CLASSIFICATION_RESET
// every probe is active again (the offsets are kept).
#if defined(_COMPUTE_)
#include "ProbeGrid.glsl"
layout(local_size_x = 32) in;

layout(set = 0, binding = 36, rgba16f) uniform image2D ProbeOffsetStatus;
#if defined(STAGE_CLASSIFICATION)
layout(set = 0, binding = 41, rgba16f) uniform readonly image2D ProbeTraceRayData;
layout(set = 0, binding = 42, rgba16f) uniform readonly image2D ProbeTexture;
#endif

void main()
{
    int probe = int(gl_GlobalInvocationID.x);
    if (probe >= probeCount()) {
        return;
    }
    ivec3 slot = probeSlot(probe);
    ivec2 texel = probeTexel(slot);
    vec4 status = imageLoad(ProbeOffsetStatus, texel);
#if defined(STAGE_CLASSIFICATION_RESET)
    imageStore(ProbeOffsetStatus, texel, vec4(status.xyz, 0.0));
#elif defined(STAGE_CLASSIFICATION)
    vec3 spacing = GiProbeGridParams.probeSpacing;
    float near = GiProbeGridParams.minFrontfaceDistance * min(spacing.x, min(spacing.y, spacing.z));
    int rays = int(max(GiProbeGridParams.numberOfProbeRays, 1u));
    int close = 0;
    for (int ray = 0; ray < rays; ++ray) {
        vec4 data = imageLoad(ProbeTraceRayData, ivec2(ray, probe));
        if (data.a > 0.5 && length(data.xyz) < near) {
            ++close;
        }
    }
    vec3 centre = imageLoad(ProbeTexture, texel * RadianceTile + RadianceTile / 2).rgb;
    bool finite = !any(isnan(centre)) && !any(isinf(centre));
    bool shutIn = float(close) > GiProbeGridParams.backfaceThreshold * float(rays);
    imageStore(ProbeOffsetStatus, texel, vec4(status.xyz, shutIn || !finite ? ProbeInactive : 0.0));
#endif
}
#endif
