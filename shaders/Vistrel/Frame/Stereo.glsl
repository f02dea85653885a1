// The final images placed in the window: one image over the whole window, or with DUAL_RENDERING
// the left eye's image on the left half and the right eye's on the right half. With SAFE_FRAME
// (the view shown at a capture's aspect ratio, or a capture running) the image keeps its own
// aspect ratio, centred, with dark bars beside or above and below it. An image of the window's own
// size lies texel for pixel on it: each pixel takes its texel as it stands, one read instead of the
// filter's four.
#include "FullScreen.glsl"
#include "WholeTexel.glsl"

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

// Beside an image shown at its own aspect ratio.
const vec3 SafeFrameBars = vec3(0.02);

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
#elif defined(SAFE_FRAME)
    vec2 frame = vec2(textureSize(FrameL, 0));
    vec2 window = max(StereoParams.windowSize, vec2(1.0));
    float frameAspect = frame.x / max(frame.y, 1.0);
    float windowAspect = window.x / window.y;
    vec2 scale = frameAspect < windowAspect ? vec2(frameAspect / windowAspect, 1.0)
                                            : vec2(1.0, windowAspect / frameAspect);
    vec2 placed = (uv - 0.5) / scale + 0.5;
    if (any(lessThan(placed, vec2(0.0))) || any(greaterThan(placed, vec2(1.0)))) {
        outColor = vec4(SafeFrameBars, 1.0);
    } else {
        outColor = textureLod(FrameL, placed, 0.0);
    }
#else
    ivec2 size = textureSize(FrameL, 0);
    if (vec2(size) == StereoParams.windowSize) {
        // A window's image larger than the size it was reported at repeats the edges, as the
        // filtered reads clamped to them did.
        ivec2 texel = min(wholeTexel(gl_FragCoord.xy), size - 1);
        if (StereoParams.vulkan != 0u) {
            texel.y = size.y - 1 - texel.y;
        }
        outColor = texelFetch(FrameL, texel, 0);
    } else {
        outColor = textureLod(FrameL, uv, 0.0);
    }
#endif
}
#endif
