// Flat overlay shapes: vertex i of the draw takes corner i of "UiParams" as its position and the
// block's colour. A strip of four corners fills a rectangle; a list of four draws two lines.
layout(std140, set = 0, binding = 0) uniform UiParamsBlock
{
    vec4 colour;
    vec4 positions[4];
    vec4 texCoords[4];
} UiParams;

#if defined(_VERTEX_)
void main()
{
    gl_Position = vec4(UiParams.positions[gl_VertexIndex & 3].xy, 0.0, 1.0);
}
#endif

#if defined(_FRAGMENT_)
layout(location = 0) out vec4 outColor;

void main()
{
    outColor = UiParams.colour;
}
#endif
