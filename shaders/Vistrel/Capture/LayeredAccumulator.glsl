// The material and object ids of the surfaces a screenshot's G-buffer kept (equal depth test):
// each material and each model entity drawn in a colour of its own, into the first and second
// target. The colours are a hash of the id, never black (black is "nothing drawn").
// ANIMATE_VEGETATION sways animated vegetation as the G-buffer pass does.
#if defined(ANIMATE_VEGETATION)
#define USE_GBUFFER_PARAMS
#endif
#include "../Frame/CameraData.glsl"
#include "../Frame/SceneData.glsl"
#if defined(ANIMATE_VEGETATION)
#include "../Frame/VegetationSway.glsl"

layout(set = 0, binding = 11) uniform sampler2D NoiseTexture;
#endif

// 1 while the back faces of double-sided materials are drawn: they show the back material.
layout(std140, set = 0, binding = 9) uniform FrontBacksideMaterialBlock
{
    int backside;
} FrontBacksideMaterial;

#if defined(_VERTEX_)
// The same depth as the G-buffer's passes, for the equal test.
invariant gl_Position;
layout(location = 2) in vec3 inPosition;
layout(location = 0) in uint inInstance;
layout(location = 1) in uvec2 inMaterials;
#if defined(ANIMATE_VEGETATION)
layout(location = 9) in vec4 inVegetation;
#endif
layout(location = 0) flat out uint outMaterial;
layout(location = 1) flat out uint outObject;

void main()
{
    uint entity = instanceIndex(inInstance);
    mat4 transform = instanceTransform(entity);
    vec4 world = transform * vec4(inPosition, 1.0);
#if defined(ANIMATE_VEGETATION)
    world.xyz += vegetationSway(NoiseTexture, transform[3].xyz, world.xyz, inVegetation, instances[entity].vegetation,
                                GBufferParams.wind, GBufferParams.windNoise);
#endif
    gl_Position = CameraDataUbo.viewProjection * world;
    outMaterial = FrontBacksideMaterial.backside != 0 ? inMaterials.y : inMaterials.x;
    outObject = entity;
}
#endif

#if defined(_FRAGMENT_)
layout(location = 0) flat in uint inMaterial;
layout(location = 1) flat in uint inObject;
layout(location = 0) out vec4 outMaterialId;
layout(location = 1) out vec4 outObjectId;

vec4 idColour(uint id)
{
    uint h = (id + 1u) * 2654435761u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    // Each channel in [0.25, 1]: never black, and apart from the background.
    vec3 c = vec3(uvec3(h, h >> 8, h >> 16) & 0xFFu) / 255.0;
    return vec4(0.25 + 0.75 * c, 1.0);
}

void main()
{
    outMaterialId = idColour(inMaterial);
    outObjectId = idColour(inObject);
}
#endif
