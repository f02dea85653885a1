// Turns the number of rays the march through the previous view left ("NumMissedRaysBuffer") into
// the work-group counts (x, y, z: 12 bytes a record) of each subpass of the trace against the
// scene ("CommandBuffer"): subpass i serves the listed rays from i x maxInvocationsPerSubpass on,
// at most that many, in groups of groupSize; a subpass past the list's end dispatches no group.
#if defined(_COMPUTE_)
layout(local_size_x = 64) in;

layout(std430, set = 0, binding = 0) buffer CommandBufferBlock
{
    uint groups[];
}
CommandBuffer;
layout(std430, set = 0, binding = 1) readonly buffer NumMissedRaysBlock
{
    uint count;
}
NumMissedRaysBuffer;
layout(std140, set = 0, binding = 2) uniform GiIndirectParamsBlock
{
    uint maxInvocationsPerSubpass;
    uint groupSize;
    uint subpassCount;
} GiIndirectParams;

void main()
{
    uint each = max(GiIndirectParams.maxInvocationsPerSubpass, 1u);
    uint groupSize = max(GiIndirectParams.groupSize, 1u);
    uint count = NumMissedRaysBuffer.count;
    for (uint i = gl_GlobalInvocationID.x; i < GiIndirectParams.subpassCount; i += 64u) {
        uint first = i * each;
        uint served = count > first ? min(count - first, each) : 0u;
        CommandBuffer.groups[3u * i] = (served + groupSize - 1u) / groupSize;
        CommandBuffer.groups[3u * i + 1u] = 1u;
        CommandBuffer.groups[3u * i + 2u] = 1u;
    }
}
#endif
