// The final images placed in the window: one image over the whole window, or with DUAL_RENDERING
// the left eye's image on the left half and the right eye's on the right half.
#include "FullScreen.glsl"

#if defined(_FRAGMENT_)
layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

layout(set = 0, binding = 0) uniform sampler2D FrameL;
#if defined(DUAL_RENDERING)
layout(set = 0, binding = 1) uniform sampler2D FrameR;
#endif
layout(std140, set = 0, binding = 2) uniform StereoParamsBlock
{
    vec2 windowSize;
    uint vulkan;
} StereoParams;

void main()
{
    vec2 uv = gl_FragCoord.xy / max(StereoParams.windowSize, vec2(1.0));
    // The final images keep their first row at the bottom; Vulkan's window counts rows from the top.
    if (StereoParams.vulkan != 0u) {
        uv.y = 1.0 - uv.y;
    }
#if defined(DUAL_RENDERING)
    if (uv.x < 0.5) {
        outColor = textureLod(FrameL, vec2(uv.x * 2.0, uv.y), 0.0);
    } else {
        outColor = textureLod(FrameR, vec2(uv.x * 2.0 - 1.0, uv.y), 0.0);
    }
#else
    outColor = textureLod(FrameL, uv, 0.0);
#endif
}
#endif
