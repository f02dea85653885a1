// The panorama so far: the stitched colour sums divided by their weights; black where no slice
// has looked yet.
#include "../Frame/FullScreen.glsl"

#if defined(_FRAGMENT_)
layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

layout(set = 0, binding = 0) uniform sampler2D source;

void main()
{
    vec4 sum = texelFetch(source, ivec2(gl_FragCoord.xy), 0);
    outColor = sum.a > 0.0 ? vec4(sum.rgb / sum.a, 1.0) : vec4(0.0, 0.0, 0.0, 1.0);
}
#endif
