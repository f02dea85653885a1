// The opaque geometry passes: depth pre-pass, G-buffer words (as attachments or, after a depth
// pre-pass, as storage images), velocities and emissive surfaces. Variants by macro, see
// RenderInstanceBase::prepareGBufferShaderDrawCall.
#if !defined(DEPTH_WRITE_ONLY) || defined(SECTION_PLANE) || defined(ANIMATE_VEGETATION)
#define USE_GBUFFER_PARAMS
#endif
#include "CameraData.glsl"
#include "GBufferEncoding.glsl"
#include "SceneData.glsl"

#if !defined(DEPTH_WRITE_ONLY)
layout(std430, set = 0, binding = 2) readonly buffer MaterialsBuffer
{
    uint materialWords[];
};
#endif

#if defined(_VERTEX_)
// Both depth passes must compute the same depth for the equal test of the geometry pass.
invariant gl_Position;
layout(location = 2) in vec3 inPosition;
layout(location = 0) in uint inInstance;
#if !defined(DEPTH_WRITE_ONLY)
layout(location = 4) in uint inNormal;
layout(location = 3) in vec2 inUv;
layout(location = 1) in uvec2 inMaterials;
layout(location = 1) out vec3 outNormal;
layout(location = 2) out vec2 outUv;
layout(location = 3) flat out uint outMaterial;
#endif
#if defined(VELOCITY)
layout(location = 4) out vec4 outCurrentClip;
layout(location = 5) out vec4 outPreviousClip;
#endif
layout(location = 0) out vec3 outWorldPosition;

void main()
{
    uint entity = instanceIndex(inInstance);
    mat4 transform = instanceTransform(entity);
    vec4 world = transform * vec4(inPosition, 1.0);
    outWorldPosition = world.xyz;
    gl_Position = CameraDataUbo.viewProjection * world;
#if !defined(DEPTH_WRITE_ONLY)
    outNormal = instanceNormalMatrix(entity) * decodeDirection(inNormal);
    outUv = inUv;
    outMaterial = inMaterials.x;
#endif
#if defined(VELOCITY)
    outCurrentClip = CameraDataUbo.unjitteredProjection * CameraDataUbo.view * world;
#if defined(USE_GBUFFER_PARAMS)
    // Entities keep no previous transform: velocities follow the camera's motion.
    outPreviousClip = GBufferParams.previousViewProjection * world;
#else
    // Camera motion only: the previous frame's texture coordinates of this view-space point.
    vec4 previousUv = CameraDataUbo.viewToPreviousUv * (CameraDataUbo.view * world);
    outPreviousClip = vec4(previousUv.xy * 2.0 - previousUv.w, 0.0, previousUv.w);
#endif
#endif
}
#endif

#if defined(_FRAGMENT_)
#if defined(IMAGE_STORE_GBUFFER) || defined(ZTEST_COMPARE_EQUAL)
layout(early_fragment_tests) in;
#endif
layout(location = 0) in vec3 inWorldPosition;
#if !defined(DEPTH_WRITE_ONLY)
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec2 inUv;
layout(location = 3) flat in uint inMaterial;
#endif
#if defined(VELOCITY)
layout(location = 4) in vec4 inCurrentClip;
layout(location = 5) in vec4 inPreviousClip;
#endif

#if defined(IMAGE_STORE_GBUFFER)
layout(set = 0, binding = 4, r32ui) uniform writeonly uimage2D GBufferAlbedo;
layout(set = 0, binding = 5, r32ui) uniform writeonly uimage2D GBufferNormals;
layout(set = 0, binding = 6, r32ui) uniform writeonly uimage2D GBuffeNormalsGeometric;
#elif !defined(DEPTH_WRITE_ONLY) && !defined(EMISSIVE)
layout(location = 0) out uint outAlbedoMaterial;
layout(location = 1) out uint outNormalWord;
layout(location = 2) out uint outGeometricNormal;
#if defined(VELOCITY)
layout(location = 3) out vec2 outVelocity;
#endif
#elif defined(EMISSIVE)
layout(location = 0) out vec4 outEmissive;
#elif defined(VELOCITY)
layout(location = 0) out vec2 outVelocity;
#endif

#if defined(VELOCITY)
vec2 velocity()
{
    vec2 current = inCurrentClip.xy / inCurrentClip.w;
    vec2 previous = inPreviousClip.xy / inPreviousClip.w;
    return (current - previous) * 0.5;
}
#endif

void main()
{
#if defined(SECTION_PLANE)
    if (dot(GBufferParams.sectionPlane.xyz, inWorldPosition - CameraDataUbo.eyePosition) > GBufferParams.sectionPlane.w) {
        discard;
    }
#endif
#if !defined(DEPTH_WRITE_ONLY)
    uint words[3];
    uint base = inMaterial * 6u;
    vec4 surface = unpackUnorm4x8(materialWords[base]);
    vec3 albedo = surface.rgb;
#if defined(WHITEMODE)
    albedo = vec3(0.9);
#endif
    uint materialType = (materialWords[base + 2u] >> 24) & 0xFFu;
#if FORCE_MATERIAL_TYPE >= 0
    materialType = uint(FORCE_MATERIAL_TYPE);
#endif
    vec3 geometric = normalize(cross(dFdx(inWorldPosition), dFdy(inWorldPosition)));
    vec3 normal = normalize(inNormal);
    if (!gl_FrontFacing) {
        normal = -normal;
    }
    if (dot(geometric, normal) < 0.0) {
        geometric = -geometric;
    }
    uint albedoWord = encodeAlbedoMaterial(albedo, materialType);
    uint normalWord = encodeDirection(normal);
    uint geometricWord = encodeDirection(geometric);
#if defined(IMAGE_STORE_GBUFFER)
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    imageStore(GBufferAlbedo, pixel, uvec4(albedoWord));
    imageStore(GBufferNormals, pixel, uvec4(normalWord));
    imageStore(GBuffeNormalsGeometric, pixel, uvec4(geometricWord));
#elif defined(EMISSIVE)
    outEmissive = vec4(unpackHalf2x16(materialWords[base + 4u]), unpackHalf2x16(materialWords[base + 5u]).x, 0.0);
#else
    outAlbedoMaterial = albedoWord;
    outNormalWord = normalWord;
    outGeometricNormal = geometricWord;
#if defined(VELOCITY)
    outVelocity = velocity();
#endif
#endif
#elif defined(VELOCITY)
    outVelocity = velocity();
#endif
}
#endif
