// A picture on a quad over the finished image: vertex i of a strip of four takes corner i of
// "BillboardParams" (in clip space) and its texture coordinate; the picture, tinted by the
// block's colour, is blended by its alpha.
layout(std140, set = 0, binding = 0) uniform BillboardParamsBlock
{
    vec4 colour;
    vec4 positions[4];
    vec4 texCoords[4];
} BillboardParams;

#if defined(_VERTEX_)
layout(location = 0) out vec2 texCoord;

void main()
{
    gl_Position = BillboardParams.positions[gl_VertexIndex & 3];
    texCoord = BillboardParams.texCoords[gl_VertexIndex & 3].xy;
}
#endif

#if defined(_FRAGMENT_)
layout(set = 0, binding = 1) uniform sampler2D BillboardTexture;

layout(location = 0) in vec2 texCoord;
layout(location = 0) out vec4 outColor;

void main()
{
    outColor = texture(BillboardTexture, texCoord) * BillboardParams.colour;
}
#endif
