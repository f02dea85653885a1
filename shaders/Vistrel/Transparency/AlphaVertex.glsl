// The vertex stage of the transparent geometry programs. The layer depths stored by one program
// are found again by the others by their exact value, so every program computes the position
// with this same code. WEB_MODELS: the web path's merged models, whose draws bring their
// material; there every variant passes it on. With USE_ALPHA_OCCLUSION the shaded variants pass
// on the model entity, whose occlusion record the fragment reads.
#include "../Frame/CameraData.glsl"
#include "../Frame/SceneData.glsl"
#if defined(SHADED_GEOMETRY)
#include "../Frame/GBufferEncoding.glsl"
#endif

#if defined(_VERTEX_)
invariant gl_Position;
layout(location = 2) in vec3 inPosition;
layout(location = 0) in uint inInstance;
#if defined(SHADED_GEOMETRY)
layout(location = 4) in uint inNormal;
layout(location = 3) in vec2 inUv;
#if !defined(WEB_MODELS)
layout(location = 1) in uvec2 inMaterials;
#endif
layout(location = 1) out vec3 outNormal;
layout(location = 2) out vec2 outUv;
#endif
#if defined(SHADED_GEOMETRY) || defined(WEB_MODELS)
layout(location = 3) flat out uint outMaterial;
#endif
#if defined(SHADED_GEOMETRY) && defined(USE_ALPHA_OCCLUSION) && !defined(WEB_MODELS)
layout(location = 4) flat out uint outEntity;
#endif
layout(location = 0) out vec3 outWorldPosition;

void main()
{
    uint entity = instanceIndex(inInstance);
    vec4 world = instanceTransform(entity) * vec4(inPosition, 1.0);
    outWorldPosition = world.xyz;
    gl_Position = CameraDataUbo.viewProjection * world;
#if defined(SHADED_GEOMETRY)
    outNormal = instanceNormalMatrix(entity) * decodeDirection(inNormal);
    outUv = inUv;
#endif
#if defined(SHADED_GEOMETRY) && defined(USE_ALPHA_OCCLUSION) && !defined(WEB_MODELS)
    outEntity = entity;
#endif
#if defined(WEB_MODELS)
    outMaterial = WebMaterial.index;
#elif defined(SHADED_GEOMETRY)
    outMaterial = inMaterials.x;
#endif
}
#endif
