// The grass position pass: the grass surfaces seen from above by the raster camera, one fragment
// per raster cell. Each covered cell within the draw distance of the view appends one blade
// (jittered inside its cell, turned and sized at random) to the detailed half of the buffers when
// it is near the view and to the simple half otherwise; a full half takes no more blades.
// "GrassSpecular" marks the covered cells.
#include "../Frame/CameraData.glsl"
#include "../Frame/SceneData.glsl"
#include "GrassCommon.glsl"

layout(std140, set = 0, binding = 4) uniform GrassPositionParamsBlock
{
    vec4 rasterRows[3];
    vec3 billboardOffset;
    uint isBackside;
    vec4 inverseRasterRows[3];
    vec2 rasterSize;
    float drawDistance;
    float positionShaderParam;
} GrassPositionParams;

#if defined(_VERTEX_)
layout(location = 2) in vec3 inPosition;
layout(location = 0) in uint inInstance;
layout(location = 1) in uvec2 inMaterials;
layout(location = 0) out vec3 outWorldPosition;
layout(location = 1) flat out uint outMaterial;

void main()
{
    uint entity = instanceIndex(inInstance);
    vec4 world = instanceTransform(entity) * vec4(inPosition, 1.0);
    outWorldPosition = world.xyz;
    outMaterial = GrassPositionParams.isBackside != 0u ? inMaterials.y : inMaterials.x;
    // Seen straight from above: only x and y of the raster matter, the depth test is off.
    gl_Position = vec4(dot(GrassPositionParams.rasterRows[0], world), dot(GrassPositionParams.rasterRows[1], world),
                       0.5, 1.0);
}
#endif

#if defined(_FRAGMENT_)
layout(location = 0) in vec3 inWorldPosition;
layout(location = 1) flat in uint inMaterial;
layout(location = 0) out vec4 outCovered;

layout(std430, set = 0, binding = 5) writeonly buffer GrassPositions
{
    vec4 positions[];
};
layout(std430, set = 0, binding = 6) writeonly buffer GrassAttributes
{
    uint attributes[];
};
layout(std430, set = 0, binding = 7) buffer AtomicDetailedMeshCtr
{
    uint detailedCount;
};
layout(std430, set = 0, binding = 8) buffer AtomicSimpleMeshCtr
{
    uint simpleCount;
};

float hash(vec2 p)
{
    return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453);
}

// The next free entry of a half, or ~0u when it is full (the counter is given its step back).
uint claim(bool detailed)
{
    uint index = detailed ? atomicAdd(detailedCount, 1u) : atomicAdd(simpleCount, 1u);
    if (index < HalfCapacity) {
        return detailed ? index : HalfCapacity + index;
    }
    if (detailed) {
        atomicAdd(detailedCount, 0xFFFFFFFFu);
    } else {
        atomicAdd(simpleCount, 0xFFFFFFFFu);
    }
    return 0xFFFFFFFFu;
}

void main()
{
    outCovered = vec4(1.0);
    float reach = distance(inWorldPosition, CameraDataUbo.eyePosition);
    if (reach > GrassPositionParams.drawDistance) {
        return;
    }
    vec2 cell = floor(inWorldPosition.xz * float(UNITS_PER_METER));
    vec2 jitter = vec2(hash(cell), hash(cell + 17.0)) - 0.5;
    vec3 root = inWorldPosition + vec3(jitter.x, 0.0, jitter.y) / float(UNITS_PER_METER);
    float turn = hash(cell + 5.0) * 6.2831853;
    float height = MAX_GRASS_HEIGHT * (0.6 + 0.8 * hash(cell + 9.0));
    // Near blades get the detailed mesh; positionShaderParam (0.04 by default) widens the near
    // range in captures (0.02) by its inverse.
    bool detailed = reach < GrassPositionParams.drawDistance * min(0.014 / GrassPositionParams.positionShaderParam, 1.0);
    uint index = claim(detailed);
    if (index == 0xFFFFFFFFu) {
        return;
    }
    positions[index] = vec4(root, turn);
    attributes[index] = grassAttribute(inMaterial, height);
}
#endif
