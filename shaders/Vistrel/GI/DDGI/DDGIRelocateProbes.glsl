// Moves each probe (32 a work group, one an invocation) out of the surfaces it stands too close
// to ("ProbeOffsetStatus": xyz the offset from its place in the grid, w its state): with
// STAGE_RELOCATION, when this frame's rays ("ProbeTraceRayData": the vector to each ray's hit, a
// 1 for a hit) find a surface nearer than minFrontfaceDistance spacings, the probe moves away from
// the nearest one by what it lacks, its offset kept within 0.45 of the spacing on each axis;
// with STAGE_RELOCATION_RESET every offset returns to 0 (the state is kept).
#if defined(_COMPUTE_)
#include "ProbeGrid.glsl"
layout(local_size_x = 32) in;

layout(set = 0, binding = 36, rgba16f) uniform image2D ProbeOffsetStatus;
#if defined(STAGE_RELOCATION)
layout(set = 0, binding = 41, rgba16f) uniform readonly image2D ProbeTraceRayData;
#endif

void main()
{
    int probe = int(gl_GlobalInvocationID.x);
    if (probe >= probeCount()) {
        return;
    }
    ivec2 texel = probeTexel(probeSlot(probe));
    vec4 status = imageLoad(ProbeOffsetStatus, texel);
#if defined(STAGE_RELOCATION_RESET)
    imageStore(ProbeOffsetStatus, texel, vec4(0.0, 0.0, 0.0, status.w));
#elif defined(STAGE_RELOCATION)
    vec3 spacing = GiProbeGridParams.probeSpacing;
    float smallest = min(spacing.x, min(spacing.y, spacing.z));
    float keep = GiProbeGridParams.minFrontfaceDistance * smallest;
    int rays = int(max(GiProbeGridParams.numberOfProbeRays, 1u));
    vec3 nearest = vec3(0.0);
    float nearestDistance = 1.0e30;
    for (int ray = 0; ray < rays; ++ray) {
        vec4 data = imageLoad(ProbeTraceRayData, ivec2(ray, probe));
        float distance = length(data.xyz);
        if (data.a > 0.5 && distance < nearestDistance) {
            nearestDistance = distance;
            nearest = data.xyz;
        }
    }
    vec3 offset = status.xyz;
    if (nearestDistance < keep && nearestDistance > 0.0) {
        offset -= nearest / nearestDistance * (keep - nearestDistance);
        offset = clamp(offset, -MaxProbeOffset * spacing, MaxProbeOffset * spacing);
    }
    imageStore(ProbeOffsetStatus, texel, vec4(offset, status.w));
#endif
}
#endif
