// The screen-space grass pass: the grass-material surfaces drawn again over their own depth
// (equal test, no depth write) into the G-buffer's shading-normal word, their normal bent by the
// tileable grass normal map laid over the ground from above. The map's bending fades out with
// the distance from the eye, where the blades' own normals take over less and the ground reads
// as a flat field. The roughness stays the material's.
#include "../Frame/CameraData.glsl"
#include "../Frame/GBufferEncoding.glsl"
#include "../Frame/SceneData.glsl"

layout(std430, set = 0, binding = 2) readonly buffer MaterialsBuffer
{
    uint materialWords[];
};
layout(set = 0, binding = 4) uniform sampler2D GrassNormalMap;
// 1 while the back faces of double-sided materials are drawn: they show the back material.
layout(std140, set = 0, binding = 9) uniform FrontBacksideMaterialBlock
{
    int backside;
} FrontBacksideMaterial;

#if defined(_VERTEX_)
invariant gl_Position;
layout(location = 2) in vec3 inPosition;
layout(location = 0) in uint inInstance;
layout(location = 4) in uint inNormal;
layout(location = 1) in uvec2 inMaterials;
layout(location = 0) out vec3 outWorldPosition;
layout(location = 1) out vec3 outNormal;
layout(location = 2) flat out uint outMaterial;

void main()
{
    uint entity = instanceIndex(inInstance);
    vec4 world = instanceTransform(entity) * vec4(inPosition, 1.0);
    outWorldPosition = world.xyz;
    outNormal = instanceNormalMatrix(entity) * decodeDirection(inNormal);
    outMaterial = FrontBacksideMaterial.backside != 0 ? inMaterials.y : inMaterials.x;
    gl_Position = CameraDataUbo.viewProjection * world;
}
#endif

#if defined(_FRAGMENT_)
layout(early_fragment_tests) in;
layout(location = 0) in vec3 inWorldPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) flat in uint inMaterial;
layout(location = 0) out uint outNormalWord;

// The map repeats every this many metres; its bending is gone at this many metres from the eye.
const float TileSize = 0.5;
const float FadeDistance = 30.0;

void main()
{
    vec3 normal = normalize(inNormal);
    if (!gl_FrontFacing) {
        normal = -normal;
    }
    // Tangent frame of the ground seen from above: x along world x, y along world z.
    vec3 tangent = normalize(vec3(1.0, 0.0, 0.0) - normal * normal.x);
    if (!(dot(tangent, tangent) > 0.5)) {
        tangent = normalize(cross(vec3(0.0, 0.0, 1.0), normal));
    }
    vec3 bitangent = cross(tangent, normal);
    vec3 tangentSpace = texture(GrassNormalMap, inWorldPosition.xz / TileSize).rgb * 2.0 - 1.0;
    float fade = clamp(1.0 - distance(inWorldPosition, CameraDataUbo.eyePosition) / FadeDistance, 0.0, 1.0);
    vec3 bent = mat3(tangent, bitangent, normal) * mix(vec3(0.0, 0.0, 1.0), tangentSpace, fade);
    normal = dot(bent, bent) > 0.0 ? normalize(bent) : normal;
    float roughness = float(materialWords[inMaterial * 6u + 1u] >> 24) / 255.0;
    outNormalWord = encodeNormalWord(normal, roughness);
}
#endif
