// The in-viewport UI's batches: one vertex-stage macro (which attributes a vertex carries) and
// one fragment-stage macro (the effect and its paint) per program. Positions are window pixels
// turned into clip space by the projection of "NoesisParams"; colours arrive premultiplied and
// are blended source-over (one, one minus source alpha). Attributes: 0 position, 1 colour,
// 2 first texture coordinate (paint), 3 second texture coordinate (image or glyph), 4 coverage.
layout(std140, set = 0, binding = 0) uniform NoesisParamsBlock
{
    mat4 projection;
    vec4 rgba;
    vec4 radialGrad[2];
    float opacity;
} NoesisParams;

#if defined(PosColor_VS) || defined(PosColorCoverage_VS) || defined(PosColorTex1_VS)
#define HAS_COLOR
#endif
#if defined(PosTex0_VS) || defined(PosTex0Coverage_VS) || defined(PosTex0Tex1_VS)
#define HAS_TEX0
#endif
#if defined(PosColorTex1_VS) || defined(PosTex0Tex1_VS)
#define HAS_TEX1
#endif
#if defined(PosColorCoverage_VS) || defined(PosTex0Coverage_VS)
#define HAS_COVERAGE
#endif

#if defined(_VERTEX_)
layout(location = 0) in vec2 inPosition;
#if defined(HAS_COLOR)
layout(location = 1) in vec4 inColor;
layout(location = 0) out vec4 vColor;
#endif
#if defined(HAS_TEX0)
layout(location = 2) in vec2 inTex0;
layout(location = 1) out vec2 vTex0;
#endif
#if defined(HAS_TEX1)
layout(location = 3) in vec2 inTex1;
layout(location = 2) out vec2 vTex1;
#endif
#if defined(HAS_COVERAGE)
layout(location = 4) in float inCoverage;
layout(location = 3) out float vCoverage;
#endif

void main()
{
    gl_Position = NoesisParams.projection * vec4(inPosition, 0.0, 1.0);
#if defined(HAS_COLOR)
    vColor = inColor;
#endif
#if defined(HAS_TEX0)
    vTex0 = inTex0;
#endif
#if defined(HAS_TEX1)
    vTex1 = inTex1;
#endif
#if defined(HAS_COVERAGE)
    vCoverage = inCoverage;
#endif
}
#endif

#if defined(_FRAGMENT_)
#if defined(HAS_COLOR)
layout(location = 0) in vec4 vColor;
#endif
#if defined(HAS_TEX0)
layout(location = 1) in vec2 vTex0;
#endif
#if defined(HAS_TEX1)
layout(location = 2) in vec2 vTex1;
#endif
#if defined(HAS_COVERAGE)
layout(location = 3) in float vCoverage;
#endif
layout(location = 0) out vec4 outColor;

#if defined(PathLinear_FS) || defined(PathRadial_FS) || defined(PathAALinear_FS) || defined(PathAARadial_FS) \
    || defined(ImagePaintOpacityLinear_FS) || defined(ImagePaintOpacityRadial_FS) || defined(TextLinear_FS)     \
    || defined(TextRadial_FS)
#define PAINT_RAMP
layout(set = 0, binding = 1) uniform sampler2D ramps;
#endif
#if defined(PathPattern_FS) || defined(PathAAPattern_FS) || defined(ImagePaintOpacityPattern_FS)                \
    || defined(TextPattern_FS)
#define PAINT_PATTERN
layout(set = 0, binding = 2) uniform sampler2D pattern;
#endif
#if defined(ImagePaintOpacitySolid_FS) || defined(ImagePaintOpacityLinear_FS) || defined(ImagePaintOpacityRadial_FS) \
    || defined(ImagePaintOpacityPattern_FS)
#define EFFECT_IMAGE
layout(set = 0, binding = 3) uniform sampler2D image;
#endif
#if defined(TextSolid_FS) || defined(TextLinear_FS) || defined(TextRadial_FS) || defined(TextPattern_FS)
#define EFFECT_TEXT
layout(set = 0, binding = 4) uniform sampler2D glyphs;
#endif

// The paint at this fragment: the vertex colour, a gradient ramp or a pattern, times opacity.
vec4 paint()
{
#if defined(PAINT_RAMP)
#if defined(PathRadial_FS) || defined(PathAARadial_FS) || defined(ImagePaintOpacityRadial_FS) || defined(TextRadial_FS)
    float t = length(vTex0 - NoesisParams.radialGrad[0].xy) / max(NoesisParams.radialGrad[0].z, 1e-6);
    return texture(ramps, vec2(t, 0.5)) * NoesisParams.opacity;
#else
    return texture(ramps, vTex0) * NoesisParams.opacity;
#endif
#elif defined(PAINT_PATTERN)
    return texture(pattern, vTex0) * NoesisParams.opacity;
#elif defined(HAS_COLOR)
    return vColor;
#else
    return NoesisParams.rgba;
#endif
}

void main()
{
#if defined(RGBA_FS)
    outColor = NoesisParams.rgba;
#elif defined(Mask_FS)
    outColor = vec4(1.0);
#elif defined(EFFECT_IMAGE)
    outColor = texture(image, vTex1) * paint().a;
#elif defined(EFFECT_TEXT)
    outColor = paint() * texture(glyphs, vTex1).r;
#else
    vec4 colour = paint();
#if defined(HAS_COVERAGE)
    colour *= vCoverage;
#endif
    outColor = colour;
#endif
}
#endif
