// The marking of the focal plane over a final image: the pixels whose view distance (from
// "DepthTex" and the camera data) lies within a band around the focal distance of
// "DofIndicatorParams" (along the view axis) are tinted orange, the band's edges softened, the whole fading out over
// the last 0.3 of the second the marking shows. Blended by its alpha over the image.
#include "../Frame/CameraData.glsl"
#include "../Frame/FullScreen.glsl"
#include "ViewDepth.glsl"

#if defined(_FRAGMENT_)
layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

layout(set = 0, binding = 1) uniform sampler2D DepthTex;
layout(std140, set = 0, binding = 2) uniform DofIndicatorParamsBlock
{
    float focalDistance;
    float secondsSinceChange;
} DofIndicatorParams;

const vec3 Tint = vec3(1.0, 0.55, 0.1);

void main()
{
    ivec2 size = textureSize(DepthTex, 0);
    vec2 shaded = min(CameraDataUbo.shadingResolution, vec2(size));
    ivec2 pixel = min(ivec2(inUv * shaded), size - 1);
    float depth = texelFetch(DepthTex, pixel, 0).r;
    if (depth <= 0.0 && CameraDataUbo.projectionType != 1) {
        outColor = vec4(0.0);
        return;
    }
    float distance = viewAxisDistance(depth);
    float focus = DofIndicatorParams.focalDistance;
    float band = 0.03 * focus + 0.02;
    float inBand = 1.0 - smoothstep(0.5 * band, band, abs(distance - focus));
    float fade = 1.0 - smoothstep(0.7, 1.0, DofIndicatorParams.secondsSinceChange);
    outColor = vec4(Tint, 0.6 * inBand * fade);
}
#endif
