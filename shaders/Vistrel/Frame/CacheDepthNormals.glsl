// "LastDepthNormal": the depth as float bits in the first word and the G-buffer's shading normal
// in the second (as a 16-bit octahedral word, decodeDirection), for the lighting and the
// screen-space passes of the next frame.
#include "FullScreen.glsl"
#include "GBufferEncoding.glsl"

#if defined(_FRAGMENT_)
layout(location = 0) in vec2 inUv;
layout(location = 0) out uvec2 outDepthNormal;
layout(set = 0, binding = 0) uniform sampler2D Depth;
layout(set = 0, binding = 1) uniform usampler2D Normals;

void main()
{
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    vec3 normal = decodeNormalWord(texelFetch(Normals, pixel, 0).r);
    outDepthNormal = uvec2(floatBitsToUint(texelFetch(Depth, pixel, 0).r), encodeDirection(normal));
}
#endif
