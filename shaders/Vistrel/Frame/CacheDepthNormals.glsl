// "LastDepthNormal": the depth as float bits in the first word and the G-buffer's shading-normal
// word as it is in the second (direction and roughness, decodeNormalWord and
// decodeNormalWordValue), for the lighting and the screen-space passes of the next frame.
#include "FullScreen.glsl"
#include "GBufferEncoding.glsl"
#include "WholeTexel.glsl"

#if defined(_FRAGMENT_)
layout(location = 0) in vec2 inUv;
layout(location = 0) out uvec2 outDepthNormal;
layout(set = 0, binding = 0) uniform sampler2D Depth;
layout(set = 0, binding = 1) uniform usampler2D Normals;

void main()
{
    ivec2 pixel = wholeTexel(gl_FragCoord.xy);
    outDepthNormal = uvec2(floatBitsToUint(texelFetch(Depth, pixel, 0).r), texelFetch(Normals, pixel, 0).r);
}
#endif
