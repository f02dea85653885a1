// The bump texture that the height-map passes read: one layer of a texture array with
// TEXTURE_ARRAY, else a 2D texture. Bound at the one mip level the pass reads.
#ifdef TEXTURE_ARRAY
layout(set = 0, binding = 1) uniform sampler2DArray SrcTexture;
vec4 sampleSource(vec2 uv, float layer)
{
    return textureLod(SrcTexture, vec3(uv, layer), 0.0);
}
vec4 fetchSource(ivec2 texel, float layer)
{
    return texelFetch(SrcTexture, ivec3(texel, int(layer)), 0);
}
#else
layout(set = 0, binding = 1) uniform sampler2D SrcTexture;
vec4 sampleSource(vec2 uv, float layer)
{
    return textureLod(SrcTexture, uv, 0.0);
}
vec4 fetchSource(ivec2 texel, float layer)
{
    return texelFetch(SrcTexture, texel, 0);
}
#endif

ivec2 sourceSize()
{
    return textureSize(SrcTexture, 0).xy;
}
