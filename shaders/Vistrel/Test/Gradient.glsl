// A full-screen gradient: both stages in one file, chosen by the stage markers.
#include "Common.glsl"

#if defined(_VERTEX_)
layout(location = 0) in vec3 inPosition;
layout(location = 0) out vec2 outUv;

void main()
{
    outUv = inPosition.xy * 0.5 + 0.5;
    gl_Position = vec4(inPosition.xy, 0.0, 1.0);
}
#endif

#ifdef _FRAGMENT_
layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

uniform layout(binding = 0) sampler2D uColor;

void main()
{
    vec4 tint = texture(uColor, inUv);
    outColor = scaledColor(vec4(inUv, 0.0, 1.0)) + tint * 0.0;
}
#endif
