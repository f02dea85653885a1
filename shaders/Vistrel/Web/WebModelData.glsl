// The per-entity records of the web path's merged models, read by model entity index (the
// per-vertex transform index) from linear textures: "ModelMatrices" holds three RGBA texels per
// entity (the first three rows of its transform), "NormalMatrices" three (the columns of its
// normal matrix in xyz). A draw's material comes with the draw ("WebMaterial").
// A program whose own resources use the bindings 12 to 14 moves these by defining
// WEB_MATERIAL_BINDING, WEB_MODEL_MATRICES_BINDING and WEB_NORMAL_MATRICES_BINDING first.
#if !defined(WEB_MATERIAL_BINDING)
#define WEB_MATERIAL_BINDING 12
#define WEB_MODEL_MATRICES_BINDING 13
#define WEB_NORMAL_MATRICES_BINDING 14
#endif
layout(set = 0, binding = WEB_MODEL_MATRICES_BINDING) uniform sampler2D ModelMatrices;
layout(set = 0, binding = WEB_NORMAL_MATRICES_BINDING) uniform sampler2D NormalMatrices;

layout(std140, set = 0, binding = WEB_MATERIAL_BINDING) uniform WebMaterialBlock
{
    uint index;
} WebMaterial;

// Texel i of a texture read as one long row after row array.
ivec2 webLinearTexel(ivec2 size, uint i)
{
    int width = max(size.x, 1);
    return ivec2(int(i) % width, int(i) / width);
}

uint instanceIndex(uint word)
{
    return word;
}

mat4 instanceTransform(uint entity)
{
    ivec2 size = textureSize(ModelMatrices, 0);
    vec4 row0 = texelFetch(ModelMatrices, webLinearTexel(size, 3u * entity), 0);
    vec4 row1 = texelFetch(ModelMatrices, webLinearTexel(size, 3u * entity + 1u), 0);
    vec4 row2 = texelFetch(ModelMatrices, webLinearTexel(size, 3u * entity + 2u), 0);
    return transpose(mat4(row0, row1, row2, vec4(0.0, 0.0, 0.0, 1.0)));
}

mat3 instanceNormalMatrix(uint entity)
{
    ivec2 size = textureSize(NormalMatrices, 0);
    return mat3(texelFetch(NormalMatrices, webLinearTexel(size, 3u * entity), 0).xyz,
                texelFetch(NormalMatrices, webLinearTexel(size, 3u * entity + 1u), 0).xyz,
                texelFetch(NormalMatrices, webLinearTexel(size, 3u * entity + 2u), 0).xyz);
}
