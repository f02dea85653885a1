// The mini map's top-down picture: the culled geometry (pass 0) in its materials' albedo, faces
// turned up brighter than walls (the oblique camera shows walls as slanted faces), and water
// (pass 1) in a flat blue. Opaque, reversed depth as the geometry passes.
#include "../Frame/SceneData.glsl"

layout(std140, set = 0, binding = 0) uniform MiniMapParamsBlock
{
    mat4 viewProjection;
    uint pass;
    uint faceOrientation;
} MiniMapParams;

#if defined(WEB_MODELS)
// The web scene side's draws bring their material's colour.
#define WEB_MATERIAL_SURFACE
#include "../Web/WebMaterialUniforms.glsl"
#else
layout(std430, set = 0, binding = 2) readonly buffer MaterialsBuffer
{
    uint materialWords[];
};
#endif

#if defined(_VERTEX_)
layout(location = 2) in vec3 inPosition;
layout(location = 0) in uint inInstance;
#if !defined(WEB_MODELS)
layout(location = 1) in uvec2 inMaterials;
#endif
layout(location = 0) out vec3 outWorld;
layout(location = 1) flat out uint outMaterial;

void main()
{
    vec4 world = instanceTransform(instanceIndex(inInstance)) * vec4(inPosition, 1.0);
    outWorld = world.xyz;
#if defined(WEB_MODELS)
    // The web path's draws bring their material.
    outMaterial = WebMaterial.index;
#else
    outMaterial = MiniMapParams.faceOrientation != 0u ? inMaterials.y : inMaterials.x;
#endif
    gl_Position = MiniMapParams.viewProjection * world;
}
#endif

#if defined(_FRAGMENT_)
layout(location = 0) in vec3 inWorld;
layout(location = 1) flat in uint inMaterial;
layout(location = 0) out vec4 outColor;

void main()
{
    if (MiniMapParams.pass == 1u) {
        outColor = vec4(0.2, 0.4, 0.7, 1.0);
        return;
    }
#if defined(WEB_MODELS)
    vec3 albedo = clamp(BaseColorType.value.rgb, 0.0, 1.0);
#else
    vec3 albedo = unpackUnorm4x8(materialWords[inMaterial * 6u]).rgb;
#endif
    vec3 facet = cross(dFdx(inWorld), dFdy(inWorld));
    float up = dot(facet, facet) > 0.0 ? abs(normalize(facet).y) : 1.0;
    outColor = vec4(albedo * (0.55 + 0.45 * up), 1.0);
}
#endif
