// Carries the colour of the pixels that layer CURRENT_LAYER does not cover from the previous
// target to the current one (the stencil selects them).
#include "../Frame/FullScreen.glsl"

#if defined(_FRAGMENT_)
layout(set = 0, binding = 1, rgba16f) uniform readonly image2D BackgroundTexture;
layout(set = 0, binding = 2, rgba16f) uniform writeonly image2D CurrentSceneBuffer;

void main()
{
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    imageStore(CurrentSceneBuffer, pixel, imageLoad(BackgroundTexture, pixel));
}
#endif
