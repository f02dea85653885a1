// The light view's legend: vertex i takes corner i of the block. Where the scale image is opaque
// (its band of false colours) the image is shown; below it, on a dark backdrop, the luminance at
// five points of the scale (its ends and quarters) is written in the bitmap font as "m.me±x"
// (cd/m²). The ends are the block's values, or where one is 0 chosen as the light view chooses
// them: the top at LIGHT_VIEW_EXPOSURE over the exposure, the bottom three decades below it.
layout(std140, set = 0, binding = 0) uniform LightViewLegendParamsBlock
{
    vec4 positions[4];
    vec4 texCoords[4];
    float scaleMin;
    float scaleMax;
} LightViewLegendParams;

#if defined(_VERTEX_)
layout(location = 0) out vec2 outUv;

void main()
{
    int corner = gl_VertexIndex & 3;
    // The corner with v = 1 is the legend's top, where the image's first row belongs.
    outUv = vec2(LightViewLegendParams.texCoords[corner].x, 1.0 - LightViewLegendParams.texCoords[corner].y);
    gl_Position = vec4(LightViewLegendParams.positions[corner].xy, 0.0, 1.0);
}
#endif

#if defined(_FRAGMENT_)
layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

layout(set = 0, binding = 1) uniform sampler2D BackgroundGraphic;
layout(set = 0, binding = 2) uniform sampler2D ShaderFont;
layout(set = 0, binding = 3) uniform sampler2D ExposureTexture;

const int GlyphWidth = 6;
const int GlyphRows = 8;
const int Dot = 10;
const int Minus = 11;
const int E = 12;
const int Plus = 13;
const int Blank = 14;
const int LabelLength = 7;
// The labels' first row below the band.
const int LabelTop = 6;

// The glyph at position `index` of the label of `value`, written "m.me±x" with one or two exponent
// digits.
int labelGlyph(float value, int index)
{
    float exponent = floor(log(max(value, 1e-30)) / log(10.0) + 1e-4);
    float mantissa = round(value / pow(10.0, exponent) * 10.0);
    if (mantissa >= 100.0) {
        mantissa = 10.0;
        exponent += 1.0;
    }
    int magnitude = int(abs(exponent));
    int glyphs[LabelLength] = int[LabelLength](int(mantissa) / 10, Dot, int(mantissa) % 10, E,
                                               exponent < 0.0 ? Minus : Plus, magnitude >= 10 ? magnitude / 10
                                                                                                : magnitude % 10,
                                               magnitude >= 10 ? magnitude % 10 : Blank);
    return index >= 0 && index < LabelLength ? glyphs[index] : Blank;
}

void main()
{
    vec4 background = texture(BackgroundGraphic, inUv);
    if (background.a > 0.5) {
        outColor = vec4(background.rgb, 1.0);
        return;
    }
    float exposure = max(texelFetch(ExposureTexture, ivec2(0), 0).r, 1e-12);
    float high = LightViewLegendParams.scaleMax > 0.0 ? LightViewLegendParams.scaleMax : LIGHT_VIEW_EXPOSURE / exposure;
    float low = LightViewLegendParams.scaleMin > 0.0 ? LightViewLegendParams.scaleMin : high * 1e-3;

    ivec2 size = textureSize(BackgroundGraphic, 0);
    ivec2 texel = ivec2(inUv * vec2(size));
    // The band's last row: the first transparent row of the image's first column lies below it.
    int bandEnd = size.y / 2;
    int row = texel.y - bandEnd - LabelTop;
    vec4 colour = vec4(0.0, 0.0, 0.0, 0.6);
    if (row >= 0 && row < GlyphRows) {
        int labelWidth = LabelLength * GlyphWidth;
        for (int tick = 0; tick <= 4; ++tick) {
            int centre = int(float(size.x - 1) * float(tick) * 0.25);
            int start = clamp(centre - labelWidth / 2, 0, size.x - labelWidth);
            int x = texel.x - start;
            if (x < 0 || x >= labelWidth) {
                continue;
            }
            float value = low * pow(high / low, float(tick) * 0.25);
            int glyph = labelGlyph(value, x / GlyphWidth);
            float ink = texelFetch(ShaderFont, ivec2(glyph * GlyphWidth + x % GlyphWidth, row), 0).a;
            colour = mix(colour, vec4(1.0), ink);
        }
    }
    outColor = colour;
}
#endif
