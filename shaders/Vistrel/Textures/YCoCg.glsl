// Albedo textures under YCoCg compression hold YCoCg-DXT5 blocks: luma in alpha, the chroma Co
// and Cg in red and green around 128/255, multiplied by the block's scale (1, 2 or 4), whose code
// (scale - 1 in the 5-bit blue field) blue carries.
vec3 decodeYCoCg(vec4 texel)
{
    float scale = texel.b * 31.0 + 1.0;
    float co = (texel.r - 128.0 / 255.0) / scale;
    float cg = (texel.g - 128.0 / 255.0) / scale;
    float y = texel.a;
    return clamp(vec3(y + co - cg, y + cg, y - co - cg), 0.0, 1.0);
}
