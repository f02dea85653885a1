// The virtual view finder's colour straight from the G-buffer: the normal shaded by a fixed light
// along world +Z, white where nothing was drawn, and black outside the shutter circle
// ("VirtualCameraParams": its radius in pixels around the image centre).
#include "FullScreen.glsl"
#include "GBufferEncoding.glsl"

#if defined(_FRAGMENT_)
layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;
layout(set = 0, binding = 0) uniform sampler2D DepthTexture;
layout(set = 0, binding = 1) uniform usampler2D NormalTexture;
layout(std140, set = 0, binding = 2) uniform VirtualCameraParamsBlock
{
    float shutterRadius;
} VirtualCameraParams;

void main()
{
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    vec2 centre = vec2(textureSize(DepthTexture, 0)) * 0.5;
    if (length(gl_FragCoord.xy - centre) > VirtualCameraParams.shutterRadius) {
        outColor = vec4(0.0, 0.0, 0.0, 1.0);
        return;
    }
    float depth = texelFetch(DepthTexture, pixel, 0).r;
    if (depth <= 0.0) {
        outColor = vec4(1.0);
        return;
    }
    vec3 normal = decodeNormalWord(texelFetch(NormalTexture, pixel, 0).r);
    float light = 0.35 + 0.65 * abs(normal.z);
    outColor = vec4(vec3(light), 0.0);
}
#endif
