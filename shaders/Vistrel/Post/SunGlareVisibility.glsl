// How much of the sun disc is visible: the share of taps over the disc (a ring of taps and its
// centre) where the depth buffer shows the far plane (reversed depth 0), written to one texel.
#include "../Frame/FullScreen.glsl"

#if defined(_FRAGMENT_)
layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

layout(set = 0, binding = 0) uniform sampler2D Depth;
layout(std140, set = 0, binding = 1) uniform SunGlareVisibilityParamsBlock
{
    vec2 sunPosition;
    float sunRadius;
    float padding;
    vec2 subsampleRatio;
} SunGlareVisibilityParams;

const int RingTaps = 12;

float open(vec2 uv)
{
    if (any(lessThan(uv, vec2(0.0))) || any(greaterThan(uv, SunGlareVisibilityParams.subsampleRatio))) {
        return 0.0;
    }
    return textureLod(Depth, uv, 0.0).r <= 0.0 ? 1.0 : 0.0;
}

void main()
{
    vec2 centre = SunGlareVisibilityParams.sunPosition;
    vec2 size = vec2(textureSize(Depth, 0));
    // At least a pixel around the centre, so a disc smaller than a pixel still sees its pixel.
    float radius = max(SunGlareVisibilityParams.sunRadius, 1.0 / size.x);
    vec2 radii = vec2(radius, radius * size.x / size.y);
    float visible = open(centre);
    for (int i = 0; i < RingTaps; ++i) {
        float angle = 6.2831853 * float(i) / float(RingTaps);
        visible += open(centre + vec2(cos(angle), sin(angle)) * radii);
    }
    outColor = vec4(visible / float(RingTaps + 1));
}
#endif
