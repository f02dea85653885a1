// One step of spreading the tiles' velocities ("velocity") to their neighbours: the longest of
// the 3 x 3 tiles around. The stored values are compared as stored (the same scale for all). Blue
// (whether a tile holds surfaces) spreads on its own: the largest of the 3 x 3; alpha (whether all
// velocities are at the largest radius or faster) too: the smallest of the 3 x 3.
#include "../Frame/FullScreen.glsl"
#include "../Frame/WholeTexel.glsl"

#if defined(_FRAGMENT_)
layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

layout(set = 0, binding = 1) uniform sampler2D velocity;

void main()
{
    ivec2 size = textureSize(velocity, 0);
    ivec2 tile = wholeTexel(gl_FragCoord.xy);
    vec4 best = texelFetch(velocity, min(tile, size - 1), 0);
    float bestLength = length(best.rg * 2.0 - 1.0);
    float surface = best.b;
    float fast = best.a;
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            vec4 t = texelFetch(velocity, clamp(tile + ivec2(x, y), ivec2(0), size - 1), 0);
            float l = length(t.rg * 2.0 - 1.0);
            surface = max(surface, t.b);
            fast = min(fast, t.a);
            if (l > bestLength) {
                best = t;
                bestLength = l;
            }
        }
    }
    outColor = vec4(best.rg, surface, fast);
}
#endif
