// One step of spreading the tiles' circle-of-confusion ranges ("cocTiles") to their neighbours:
// the largest radii of the 3 x 3 tiles around, the smallest of their smallest.
#include "../Frame/FullScreen.glsl"

#if defined(_FRAGMENT_)
layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

layout(set = 0, binding = 1) uniform sampler2D cocTiles;

void main()
{
    ivec2 size = textureSize(cocTiles, 0);
    ivec2 tile = ivec2(gl_FragCoord.xy);
    vec4 result = vec4(0.0, 0.0, 1e6, 0.0);
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            vec4 t = texelFetch(cocTiles, clamp(tile + ivec2(x, y), ivec2(0), size - 1), 0);
            result = vec4(max(result.xy, t.xy), min(result.z, t.z), 0.0);
        }
    }
    outColor = result;
}
#endif
