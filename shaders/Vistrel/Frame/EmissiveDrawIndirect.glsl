// Emissive surfaces added into the light buffer after the geometry pass (depth test equal,
// additive blending). DECAL: the decal variant (instanced per decal); WHITEMODE: the styled
// modes show no emission colour of their own; DISPLACEMENT: the displaced geometry's streams.
#define USE_GBUFFER_PARAMS
#include "CameraData.glsl"
#include "SceneData.glsl"

#if defined(WEB_MODELS)
// The web scene side's draws bring their material's emission.
#define WEB_MATERIAL_EMISSION
#include "../Web/WebMaterialUniforms.glsl"
#else
layout(std430, set = 0, binding = 2) readonly buffer MaterialsBuffer
{
    uint materialWords[];
};
#endif

#if defined(_VERTEX_)
invariant gl_Position;
layout(location = 2) in vec3 inPosition;
layout(location = 0) in uint inInstance;
#if !defined(WEB_MODELS)
layout(location = 1) in uvec2 inMaterials;
#endif
layout(location = 3) in vec2 inUv;
layout(location = 0) flat out uint outMaterial;
layout(location = 1) out vec2 outUv;

void main()
{
    vec4 world = instanceTransform(instanceIndex(inInstance)) * vec4(inPosition, 1.0);
    gl_Position = CameraDataUbo.viewProjection * world;
#if defined(WEB_MODELS)
    outMaterial = WebMaterial.index;
#else
    outMaterial = inMaterials.x;
#endif
    outUv = inUv;
}
#endif

#if defined(_FRAGMENT_)
layout(early_fragment_tests) in;
layout(location = 0) flat in uint inMaterial;
layout(location = 1) in vec2 inUv;
layout(location = 0) out vec4 outLight;

void main()
{
#if defined(WEB_MODELS)
    vec3 emission = EmissiveColor.value.rgb;
#else
    uint base = inMaterial * 6u;
    vec3 emission = vec3(unpackHalf2x16(materialWords[base + 4u]), unpackHalf2x16(materialWords[base + 5u]).x);
#endif
#if defined(WHITEMODE)
    emission = vec3(dot(emission, vec3(0.2126, 0.7152, 0.0722)));
#endif
    outLight = vec4(emission, 0.0);
}
#endif
