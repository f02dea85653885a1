// One tile of the render-target debug view: the target drawn over the corners of
// "FbShowRtParams", read according to the view parameter (alpha, depth, or packed words: UINT_RGB
// the albedo, UINT_A1 the material type byte, UINT_11118 a normal word's direction, Y_UINT_11118
// its y, UINT_11118_A its value byte: roughness or metalness).
#include "GBufferEncoding.glsl"

layout(std140, set = 0, binding = 1) uniform FbShowRtParamsBlock
{
    vec4 corners[4];
    vec4 uvs[4];
} FbShowRtParams;

#if defined(_VERTEX_)
layout(location = 0) out vec2 outUv;

void main()
{
    outUv = FbShowRtParams.uvs[gl_VertexIndex].xy;
    gl_Position = vec4(FbShowRtParams.corners[gl_VertexIndex].xy, 0.0, 1.0);
}
#endif

#if defined(_FRAGMENT_)
layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

#if defined(UINT_RGB) || defined(UINT_A1) || defined(UINT_A2) || defined(UINT_11118_A) || defined(UINT_11118) || defined(Y_UINT_11118)
#define PACKED_WORD
layout(set = 0, binding = 0) uniform usampler2D DebugTexture;
#else
layout(set = 0, binding = 0) uniform sampler2D DebugTexture;
#endif

void main()
{
#if defined(PACKED_WORD)
    uint word = texture(DebugTexture, inUv).r;
#if defined(UINT_RGB)
    outColor = vec4(decodeAlbedoEncoded(word), 1.0);
#elif defined(UINT_A1)
    outColor = vec4(vec3(float(word >> 24) / 255.0), 1.0);
#elif defined(UINT_A2)
    outColor = vec4(vec3(float((word >> 16) & 0xFFu) / 255.0), 1.0);
#elif defined(UINT_11118_A)
    outColor = vec4(vec3(decodeNormalWordValue(word)), 1.0);
#else
    vec3 direction = decodeNormalWord(word);
#if defined(Y_UINT_11118)
    outColor = vec4(vec3(direction.y * 0.5 + 0.5), 1.0);
#else
    outColor = vec4(direction * 0.5 + 0.5, 1.0);
#endif
#endif
#else
    vec4 value = texture(DebugTexture, inUv);
#if defined(ALPHA)
    outColor = vec4(value.aaa, 1.0);
#elif defined(DEPTH)
    outColor = vec4(vec3(pow(value.r, 0.1)), 1.0);
#else
    outColor = vec4(value.rgb, 1.0);
#endif
#endif
}
#endif
