// The view test of the GPU culling, one thread per entry.
// Without PREPARE_BB_RASTER: one thread per slot of a draw type's padded slot table; a slot whose
// instance passes is appended to its command (atomic instance count) with its instance record.
// With PREPARE_BB_RASTER: one thread per global instance; an instance that passes is listed for
// the box rasterisation, except one whose box reaches the near plane (the camera may sit inside
// it, so its faces cannot be tested), which is marked visible at once.
#define USE_CULLING_PARAMS
#include "CullingCommon.glsl"

#if defined(_COMPUTE_)
layout(local_size_x = 32) in;

// Indexed indirect commands of five words (the box draw: four words); word 1 is the count.
layout(std430, set = 0, binding = 3) buffer DrawCommandsBuffer
{
    uint commandWords[];
};

layout(std430, set = 0, binding = 4) writeonly buffer InstanceDataVisibleBuffer
{
    uint visibleWords[];
};

#if defined(PREPARE_BB_RASTER)
layout(set = 0, binding = 5, r8ui) uniform uimage2D CurrentVisibility;

void main()
{
    uint g = gl_GlobalInvocationID.x;
    if (g >= CullingParamsBuffer.boxCount) {
        return;
    }
    CullingBox box = boxes[g];
    vec3 corners[8];
    if (!passesViewTest(box, cullingTransform(box.entityIndex), corners)) {
        return;
    }
    ivec2 size = imageSize(CurrentVisibility);
    vec4 nearPlane = CullingParamsBuffer.planes[4];
    bool reachesNear = false;
    for (int i = 0; i < 8; ++i) {
        reachesNear = reachesNear || dot(nearPlane.xyz, corners[i]) + nearPlane.w <= 0.0;
    }
    if (reachesNear) {
        if (insideVisibility(g, size)) {
            imageStore(CurrentVisibility, visibilityTexel(g, size), uvec4(1u));
        }
        return;
    }
    uint listed = atomicAdd(commandWords[1], 1u);
    visibleWords[listed] = g;
}
#else
layout(std430, set = 0, binding = 6) readonly buffer GlobalMaterialIds
{
    uint materialPairs[];
};
layout(std430, set = 0, binding = 7) readonly buffer GlobalInstanceIdBuffer
{
    uint slotInstances[];
};
layout(std430, set = 0, binding = 8) readonly buffer BaseInstanceOffsets
{
    uint commandBases[];
};
layout(std430, set = 0, binding = 9) readonly buffer DrawCommandIdBuffer
{
    uint slotCommands[];
};

void main()
{
    uint slot = gl_GlobalInvocationID.x;
    uint g = slotInstances[slot];
    if (g == NO_INSTANCE) {
        return;
    }
    CullingBox box = boxes[g];
    vec3 corners[8];
    if (!passesViewTest(box, cullingTransform(box.entityIndex), corners)) {
        return;
    }
    uint command = slotCommands[slot];
    uint record = commandBases[command] + atomicAdd(commandWords[command * 5u + 1u], 1u);
    visibleWords[record * 2u] = (box.entityIndex & ENTITY_INDEX_MASK) | (FULLY_VISIBLE << 24);
    visibleWords[record * 2u + 1u] = materialPairs[g];
}
#endif
#endif
