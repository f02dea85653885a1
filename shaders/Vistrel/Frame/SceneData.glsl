// The scene tables the geometry passes read: one 128-byte record per model entity (the first
// three rows of its transform, the model's billboard flags, the first three columns of its normal
// matrix and the model's vegetation animation parameters) and the material table of 24-byte records (six words each; word 0
// holds albedo r, g, b and opacity as bytes, word 1 tint and roughness, word 2 metallic,
// specular, image fade and the compressed material type).
#if defined(WEB_MODELS)
#include "../Web/WebModelData.glsl"
#else
struct InstanceData
{
    vec4 transformRows[3];
    vec4 billboard;
    vec4 normalColumns[3];
    vec4 vegetation;
};

layout(std430, set = 0, binding = 1) readonly buffer InstanceDataBuffer
{
    InstanceData instances[];
};

// The low 24 bits of an instance word name the model entity.
uint instanceIndex(uint word)
{
    return word & 0xFFFFFFu;
}

mat4 instanceTransform(uint entity)
{
    InstanceData data = instances[entity];
    return transpose(mat4(data.transformRows[0], data.transformRows[1], data.transformRows[2], vec4(0.0, 0.0, 0.0, 1.0)));
}

mat3 instanceNormalMatrix(uint entity)
{
    InstanceData data = instances[entity];
    return mat3(data.normalColumns[0].xyz, data.normalColumns[1].xyz, data.normalColumns[2].xyz);
}
#endif

// Declared only by the variants that bind it (USE_GBUFFER_PARAMS).
#if defined(USE_GBUFFER_PARAMS)
layout(std140, set = 0, binding = 3) uniform GBufferParamsBlock
{
    mat4 previousViewProjection;
    vec4 sectionPlane;
    vec4 windNoise;
    vec4 wind;
    vec4 previousWindNoise;
    vec4 previousWind;
    vec2 jitter;
    float textureLodBias;
} GBufferParams;
#endif
