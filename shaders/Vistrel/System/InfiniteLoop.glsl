// A debugging aid that loses the GPU: a full-screen pass whose fragments never end their loop.
// The value grows without bound and the loop only ends below zero, which it never reaches; the
// compiler cannot prove it and so keeps the loop. InfiniteLoopVk.glsl is the same for the Vulkan
// device-loss command.
#include "../Frame/FullScreen.glsl"

#if defined(_FRAGMENT_)
layout(location = 0) out vec4 outColor;

void main()
{
    float value = gl_FragCoord.x + 1.0;
    while (true) {
        value = value * 1.0001 + 1.0;
        if (value < -1.0) {
            break;
        }
    }
    outColor = vec4(value);
}
#endif
