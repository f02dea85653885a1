// Overlay rectangles and flat shapes: vertex i of the draw takes corner i of "UiParams" as its
// position, and with USE_TEXTURE texture coordinate i (v upwards, as an image file's rows are
// stored bottom first: v = 1 is the picture's top). The colour is the block's, times the picture ("Sampler0") when one is bound; a
// depth picture shows its depth as grey. With HDR the result is scaled by the frame's exposure
// ("Exposure"), so that a picture keeps its look on a target before tone mapping. A strip of
// four corners fills a rectangle; a list of four draws two lines.
layout(std140, set = 0, binding = 0) uniform UiParamsBlock
{
    vec4 colour;
    vec4 positions[4];
    vec4 texCoords[4];
} UiParams;

#if defined(_VERTEX_)
layout(location = 0) out vec2 outUv;

void main()
{
    int corner = gl_VertexIndex & 3;
    outUv = UiParams.texCoords[corner].xy;
    gl_Position = vec4(UiParams.positions[corner].xy, 0.0, 1.0);
}
#endif

#if defined(_FRAGMENT_)
layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

#if defined(USE_TEXTURE)
layout(set = 0, binding = 1) uniform sampler2D Sampler0;
#endif
#if defined(HDR)
layout(set = 0, binding = 2) uniform sampler2D Exposure;
#endif

void main()
{
    vec4 colour = UiParams.colour;
#if defined(USE_TEXTURE)
#if defined(DEPTH_TEXTURE)
    colour *= vec4(vec3(texture(Sampler0, inUv).r), 1.0);
#else
    colour *= texture(Sampler0, inUv);
#endif
#endif
#if defined(HDR)
    float exposure = texelFetch(Exposure, ivec2(0), 0).r;
    if (exposure > 0.0) {
        colour.rgb /= exposure;
    }
#endif
    outColor = colour;
}
#endif
