// The overlay font's glyph quads: per vertex a position in device coordinates with the glyph's
// layer in z, a texture coordinate into that layer and a colour. The glyph's coverage becomes the
// colour's alpha, which the source-alpha blending lays over the target.
#if defined(_VERTEX_)
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec2 inUv;
layout(location = 4) in vec4 inColor;
layout(location = 0) out vec3 outUvLayer;
layout(location = 1) out vec4 outColor;

void main()
{
    outUvLayer = vec3(inUv, inPosition.z);
    outColor = inColor;
    gl_Position = vec4(inPosition.xy, 0.0, 1.0);
}
#endif

#if defined(_FRAGMENT_)
layout(location = 0) in vec3 inUvLayer;
layout(location = 1) in vec4 inColor;
layout(location = 0) out vec4 outColor;

layout(set = 0, binding = 0) uniform sampler2DArray FontSampler;

void main()
{
    float coverage = texture(FontSampler, inUvLayer).r;
    outColor = vec4(inColor.rgb, inColor.a * coverage);
}
#endif
