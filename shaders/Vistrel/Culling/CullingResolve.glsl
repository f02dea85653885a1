// The resolve of the GPU culling, one thread per entry of a draw type's padded slot table: a slot
// whose instance is visible now is appended to its command in the previous-phase results, and,
// when it was not visible at the id's last cull, also in the new-phase results. With
// NEWLY_VISIBLE_ONLY every currently visible slot goes to the new results only. Instances beyond
// the visibility texture count as visible now and before.
#include "CullingCommon.glsl"

#if defined(_COMPUTE_)
layout(local_size_x = 32) in;

layout(set = 0, binding = 0) uniform usampler2D CurrentlyVisibleInstances;
layout(std430, set = 0, binding = 2) buffer DrawCommandsNew
{
    uint newCommandWords[];
};
layout(std430, set = 0, binding = 4) readonly buffer GlobalTransformationIds
{
    uint entityIndices[];
};
layout(std430, set = 0, binding = 5) readonly buffer GlobalMaterialIds
{
    uint materialPairs[];
};
layout(std430, set = 0, binding = 6) writeonly buffer InstanceDataNew
{
    uint newRecordWords[];
};
layout(std430, set = 0, binding = 8) readonly buffer DrawCommandIdBuffer
{
    uint slotCommands[];
};
layout(std430, set = 0, binding = 9) readonly buffer GlobalInstanceIdBuffer
{
    uint slotInstances[];
};
layout(std430, set = 0, binding = 10) readonly buffer BaseInstanceOffsets
{
    uint commandBases[];
};
#if !defined(NEWLY_VISIBLE_ONLY)
layout(set = 0, binding = 1) uniform usampler2D PrevVisibleInstances;
layout(std430, set = 0, binding = 3) buffer DrawCommandsPrevious
{
    uint previousCommandWords[];
};
layout(std430, set = 0, binding = 7) writeonly buffer InstanceDataPrev
{
    uint previousRecordWords[];
};
#endif

void main()
{
    uint slot = gl_GlobalInvocationID.x;
    uint g = slotInstances[slot];
    if (g == NO_INSTANCE) {
        return;
    }
    ivec2 size = textureSize(CurrentlyVisibleInstances, 0);
    bool visibleNow =
        !insideVisibility(g, size) || texelFetch(CurrentlyVisibleInstances, visibilityTexel(g, size), 0).r != 0u;
    if (!visibleNow) {
        return;
    }
    uint command = slotCommands[slot];
    uint base = commandBases[command];
    uint word0 = (entityIndices[g] & ENTITY_INDEX_MASK) | (FULLY_VISIBLE << 24);
    uint word1 = materialPairs[g];
#if defined(NEWLY_VISIBLE_ONLY)
    bool visibleBefore = false;
#else
    ivec2 previousSize = textureSize(PrevVisibleInstances, 0);
    bool visibleBefore = !insideVisibility(g, previousSize)
                         || texelFetch(PrevVisibleInstances, visibilityTexel(g, previousSize), 0).r != 0u;
    uint previous = base + atomicAdd(previousCommandWords[command * 5u + 1u], 1u);
    previousRecordWords[previous * 2u] = word0;
    previousRecordWords[previous * 2u + 1u] = word1;
#endif
    if (!visibleBefore) {
        uint next = base + atomicAdd(newCommandWords[command * 5u + 1u], 1u);
        newRecordWords[next * 2u] = word0;
        newRecordWords[next * 2u + 1u] = word1;
    }
}
#endif
