// The texel of a maplet array by its format MAPLETFORMAT (3: one packed 32-bit word, 2: rgba8,
// else rgba16f): the image declaration's format and type (MAPLET_ARRAY for a whole array bound
// as a layered image), the texel value type, and whether a texel holds content (a word other than
// 0, or an alpha above 0).
#if !defined(MAPLETFORMAT)
#define MAPLETFORMAT 0
#endif
#if MAPLETFORMAT == 3
#define MAPLET_IMAGE_FORMAT r32ui
#define MAPLET_IMAGE uimage2D
#define MAPLET_ARRAY uimage2DArray
#define MAPLET_TEXEL uvec4
bool mapletTexelHoldsContent(uvec4 texel)
{
    return texel.x != 0u;
}

// The light a texel word holds: shared-exponent rgb (9 bits a channel from bit 0, 5 bits of
// exponent biased by 15 from bit 27); the cleared word 0 holds none.
vec3 decodeMapletLightWord(uint word)
{
    if (word == 0u) {
        return vec3(0.0);
    }
    vec3 mantissas = vec3(word & 0x1FFu, (word >> 9) & 0x1FFu, (word >> 18) & 0x1FFu);
    return mantissas * exp2(float(word >> 27) - 24.0);
}
#else
#if MAPLETFORMAT == 2
#define MAPLET_IMAGE_FORMAT rgba8
#else
#define MAPLET_IMAGE_FORMAT rgba16f
#endif
#define MAPLET_IMAGE image2D
#define MAPLET_ARRAY image2DArray
#define MAPLET_TEXEL vec4
bool mapletTexelHoldsContent(vec4 texel)
{
    return texel.a > 0.0;
}
#endif
