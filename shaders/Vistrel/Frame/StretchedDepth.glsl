// The view's reversed depth over a depth target of the final image's size: the part of "Source"
// that the frame shaded (the camera's shading resolution from the origin) stretched over the
// whole target, each pixel the texel under it, so that what is drawn over the image depth-tests
// against the scene where the image shows it.
#include "CameraData.glsl"
#include "FullScreen.glsl"

#if defined(_FRAGMENT_)
layout(location = 0) in vec2 inUv;
layout(set = 0, binding = 1) uniform sampler2D Source;

void main()
{
    ivec2 size = textureSize(Source, 0);
    vec2 shaded = min(CameraDataUbo.shadingResolution, vec2(size));
    gl_FragDepth = texelFetch(Source, min(ivec2(inUv * shaded), ivec2(shaded) - 1), 0).r;
}
#endif
