// A texture drawn over a rectangle of the target ("Simple2DParams": the rectangle in normalised
// device coordinates, the share of the texture that is drawn (SCALE: a target shaded at a
// subsampled resolution holds its image in that part at its origin), the opacity and an array
// layer).
#if defined(_VERTEX_)
layout(location = 0) in vec3 inPosition;
layout(location = 0) out vec2 outUv;

void main()
{
    outUv = inPosition.xy * 0.5 + 0.5;
#if defined(FLIP_NDC)
    outUv.y = 1.0 - outUv.y;
#endif
    gl_Position = vec4(inPosition.xy, 0.0, 1.0);
}
#endif

#if defined(_FRAGMENT_)
layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

#if defined(ARRAY_TEXTURE)
layout(set = 0, binding = 0) uniform sampler2DArray Sampler;
#else
layout(set = 0, binding = 0) uniform sampler2D Sampler;
#endif

#if defined(SCALE) || defined(BLENDING) || defined(ARRAY_TEXTURE)
layout(std140, set = 0, binding = 1) uniform Simple2DParamsBlock
{
    vec4 rectangle;
    vec2 scale;
    float opacity;
    float layer;
} Simple2DParams;
#endif

void main()
{
    vec2 uv = inUv;
#if defined(SCALE)
    uv *= Simple2DParams.scale;
#endif
#if defined(ARRAY_TEXTURE)
    vec4 color = textureLod(Sampler, vec3(uv, Simple2DParams.layer), 0.0);
#else
    vec4 color = textureLod(Sampler, uv, 0.0);
#endif
#if defined(BLENDING)
    // Drawn over the target with this opacity (blended by the draw's blend state).
    color.a = Simple2DParams.opacity;
#endif
    outColor = clamp(color, 0.0, 1.0);
}
#endif
