// The fog of the frame laid over the transparency pass in two parts. The fog target holds, per
// pixel, the fog's colour and its opacity up to the opaque surface; its transmittance T = 1 - a
// is split at the nearest stored transparent layer in proportion to the linear depths, so that
// T = T_front x T_back with T_front = T^f, f = layer distance / opaque distance.
// BEHIND_FIRST_LAYER (blended ONE, SRC_ALPHA over the scene, stencil-selected pixels): the part
// behind the layer. ON_TOP_OF_ALL (every pixel): the part in front of the layer over
// "Background", or all of the fog where no layer is stored; with WITHOUT_LAYERS (a frame with
// nothing transparent) all of the fog everywhere, no layer depths read.
#include "../Frame/FullScreen.glsl"

#if defined(_FRAGMENT_)
#if !defined(WITHOUT_LAYERS)
#include "../Frame/CameraData.glsl"
#include "AlphaCommon.glsl"
#endif

layout(set = 0, binding = 1) uniform sampler2D FogTex;
layout(std140, set = 0, binding = 2) uniform FogAlphaBlendParamsBlock
{
    vec3 renderPosition;
    uint frameSample;
    vec2 heights;
} FogAlphaBlendParams;
#if defined(ON_TOP_OF_ALL)
layout(set = 0, binding = 3, rgba16f) uniform readonly image2D Background;
#endif
layout(location = 0) out vec4 outColor;

#if defined(WITHOUT_LAYERS)
float frontShare(ivec2 pixel)
{
    return -1.0;
}
#else
layout(set = 0, binding = 4, r32ui) uniform readonly uimage2D FragmentDepths;
layout(set = 0, binding = 5) uniform sampler2D DepthBuffer;

float linearDepth(float depth)
{
    return CameraDataUbo.depthToPos.x / (depth + CameraDataUbo.depthToPos.y);
}

// The share of the fog's path that lies in front of the nearest stored layer; -1 without one.
float frontShare(ivec2 pixel)
{
    uint layer = imageLoad(FragmentDepths, pixel).r;
    if (layer == 0u) {
        return -1.0;
    }
    float opaque = texelFetch(DepthBuffer, pixel, 0).r;
    if (opaque <= 0.0) {
        return 0.0;
    }
    return clamp(linearDepth(uintBitsToFloat(layer)) / linearDepth(opaque), 0.0, 1.0);
}
#endif

void main()
{
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    vec4 fog = texelFetch(FogTex, pixel, 0);
    float transmittance = clamp(1.0 - fog.a, 0.0, 1.0);
    float share = frontShare(pixel);
#if defined(BEHIND_FIRST_LAYER)
    float behind = share < 0.0 ? 0.0 : 1.0 - pow(transmittance, 1.0 - share);
    outColor = vec4(fog.rgb * behind, 1.0 - behind);
#else
    float front = share < 0.0 ? 1.0 - transmittance : 1.0 - pow(transmittance, share);
    outColor = vec4(mix(imageLoad(Background, pixel).rgb, fog.rgb, front), 1.0);
#endif
}
#endif
