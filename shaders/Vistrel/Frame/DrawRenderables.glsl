// The auxiliary renderables over the finished (display-encoded) image: each vertex placed by the
// model matrix of its instance ("Matrices") into the view space of the camera record, and from
// there onto the drawing camera's screen by the parameter block's matrix (to texture
// coordinates, unjittered), and shaded with its instance's material
// ("Materials"): the colour lit by the sun (as much of it as "SunOcclusion"'s texel lets
// through) and a sky term, plus the emissive colour, both times the albedo texture, with the
// texture's alpha times the colour's alpha. A fragment behind the
// scene ("SceneDepth", reverse depth, read at the fragment's place in the part the frame shaded)
// is dropped when its material is depth-tested.
// BEHIND_PASS: only those hidden fragments, faintly, so that hidden parts still show through.
#extension GL_EXT_nonuniform_qualifier : require
#include "GBufferEncoding.glsl"
#include "CameraData.glsl"

layout(std140, set = 0, binding = 1) uniform DrawRenderablesParamsBlock
{
    mat4 viewToUv;
    vec3 sunDirection;
    uint drawParameter;
    vec2 ones;
    float one;
    float padding;
    vec2 inverseResolution;
    vec2 depthToPos;
} DrawRenderablesParams;

struct ModelMatrices {
    mat4 model;
    mat4 normal;
};

layout(std430, set = 0, binding = 2) readonly buffer Matrices
{
    ModelMatrices matrices[];
};

struct AuxMaterial {
    uvec2 albedoTexture;
    uvec2 roughnessTexture;
    vec4 color;
    vec3 emissive;
    float roughness;
    float specular;
    float shaderParameter;
    uint depthTest;
    uint shaderFlag;
};

layout(std430, set = 0, binding = 3) readonly buffer Materials
{
    AuxMaterial materials[];
};

#if defined(_VERTEX_)
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec2 inUv;
layout(location = 2) in uint inNormal;
layout(location = 3) in uint inMatrixIndex;
layout(location = 4) in uint inMaterialIndex;

layout(location = 0) out vec3 outWorld;
layout(location = 1) out vec2 outUv;
layout(location = 2) out vec3 outNormal;
layout(location = 3) flat out uint outMaterial;

void main()
{
    ModelMatrices m = matrices[inMatrixIndex];
    vec4 world = m.model * vec4(inPosition, 1.0);
    outWorld = world.xyz;
    outUv = inUv;
    outNormal = normalize(mat3(m.normal) * decodeDirection(inNormal));
    outMaterial = inMaterialIndex;
    // Texture coordinates back to clip space: x' = (x + w) / 2.
    vec4 uv = DrawRenderablesParams.viewToUv * (CameraDataUbo.view * world);
    gl_Position = vec4(2.0 * uv.xy - uv.w, uv.z, uv.w);
}
#endif

#if defined(_FRAGMENT_)
layout(set = 0, binding = 4) uniform sampler2D SceneDepth;
layout(set = 0, binding = 5) uniform sampler2D SunOcclusion;
// As many as the materials name: the highest binding.
layout(set = 0, binding = 6) uniform sampler2D AlbedoAndRoughnessTexture[];

layout(location = 0) in vec3 inWorld;
layout(location = 1) in vec2 inUv;
layout(location = 2) in vec3 inNormal;
layout(location = 3) flat in uint inMaterial;
layout(location = 0) out vec4 outColor;

void main()
{
    AuxMaterial material = materials[inMaterial];
    // The scene's depth under the fragment: a subsampled frame shaded only the part of the depth
    // from the origin that its shading resolution covers, stretched over the whole image.
    ivec2 depthSize = textureSize(SceneDepth, 0);
    vec2 shaded = min(CameraDataUbo.shadingResolution, vec2(depthSize));
    vec2 place = gl_FragCoord.xy * DrawRenderablesParams.inverseResolution * shaded;
    float scene = texelFetch(SceneDepth, min(ivec2(place), ivec2(shaded) - 1), 0).r;
    bool hidden = material.depthTest != 0u && gl_FragCoord.z < scene;
#if defined(BEHIND_PASS)
    if (!hidden) {
        discard;
    }
#else
    if (hidden) {
        discard;
    }
#endif
    vec4 albedo = texture(AlbedoAndRoughnessTexture[nonuniformEXT(material.albedoTexture.x)], inUv);
    vec3 normal = normalize(inNormal);
    vec3 toEye = normalize(CameraDataUbo.eyePosition - inWorld);
    if (dot(normal, toEye) < 0.0) {
        normal = -normal;
    }
    float through = clamp(textureLod(SunOcclusion, vec2(0.5), 0.0).r, 0.0, 1.0);
    float sun = max(dot(normal, normalize(DrawRenderablesParams.sunDirection.xyz)), 0.0) * through;
    vec3 lit = material.color.rgb * (0.35 + 0.65 * sun);
    vec3 halfway = normalize(normalize(DrawRenderablesParams.sunDirection.xyz) + toEye);
    float shininess = mix(64.0, 2.0, material.roughness);
    lit += vec3(material.specular * 0.25 * through * pow(max(dot(normal, halfway), 0.0), shininess));
    vec3 colour = (lit + material.emissive) * srgbToLinear(albedo.rgb);
    float alpha = material.color.a * albedo.a;
#if defined(BEHIND_PASS)
    // Faint under either blending: opaque buckets add the colour unweighted.
    alpha *= 0.25;
    colour *= 0.25;
#endif
    outColor = vec4(linearToSrgb(colour), alpha);
}
#endif
