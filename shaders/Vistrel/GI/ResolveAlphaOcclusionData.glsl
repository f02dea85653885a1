// The resolve of the alpha occlusion: one work item per run of an entity's sample points. The
// entity's record of three floats in "FinalOcclusionData" becomes
//   0 the share of its points' rays that left the scene unblocked (1 for a run without rays),
//   1-2 the mean direction of those rays, octahedrally encoded in [-1, 1] ((0, 0) when none or
//       when they cancel out).
// Runs whose entity has no record in the buffer are passed over, and points past the unresolved
// records are not read.
#if defined(_COMPUTE_)
layout(local_size_x = 32) in;

struct EntityRun {
    uint entityIndex;
    uint firstPoint;
    uint pointCount;
    uint unused;
};

layout(std430, set = 0, binding = 0) readonly buffer UnresolvedOcclusionDataBlock
{
    float values[];
}
UnresolvedOcclusionData;
layout(std430, set = 0, binding = 1) readonly buffer ModelEntityIndicesBlock
{
    EntityRun runs[];
}
ModelEntityIndices;
layout(std430, set = 0, binding = 2) writeonly buffer FinalOcclusionDataBlock
{
    float values[];
}
FinalOcclusionData;
layout(std140, set = 0, binding = 3) uniform ParametersBlock
{
    uint runCount;
}
Parameters;

const uint RecordFloats = 10u;

vec2 octahedral(vec3 n)
{
    n /= abs(n.x) + abs(n.y) + abs(n.z);
    vec2 e = n.xy;
    if (n.z < 0.0) {
        e = (1.0 - abs(n.yx)) * vec2(n.x >= 0.0 ? 1.0 : -1.0, n.y >= 0.0 ? 1.0 : -1.0);
    }
    return e;
}

void main()
{
    uint runIndex = gl_GlobalInvocationID.x;
    if (runIndex >= Parameters.runCount) {
        return;
    }
    EntityRun run = ModelEntityIndices.runs[runIndex];
    uint base = run.entityIndex * 3u;
    if (base + 2u >= uint(FinalOcclusionData.values.length())) {
        return;
    }
    vec3 open = vec3(0.0);
    float openCount = 0.0;
    float rays = 0.0;
    uint records = uint(UnresolvedOcclusionData.values.length()) / RecordFloats;
    for (uint i = 0u; i < run.pointCount && run.firstPoint + i < records; ++i) {
        uint record = (run.firstPoint + i) * RecordFloats;
        open += vec3(UnresolvedOcclusionData.values[record + 0u], UnresolvedOcclusionData.values[record + 1u],
                     UnresolvedOcclusionData.values[record + 2u]);
        openCount += UnresolvedOcclusionData.values[record + 3u];
        rays += UnresolvedOcclusionData.values[record + 9u];
    }
    float share = rays > 0.0 ? openCount / rays : 1.0;
    vec2 direction = length(open) > 1.0e-4 ? octahedral(normalize(open)) : vec2(0.0);
    FinalOcclusionData.values[base + 0u] = share;
    FinalOcclusionData.values[base + 1u] = direction.x;
    FinalOcclusionData.values[base + 2u] = direction.y;
}
#endif
