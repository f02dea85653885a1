// The web path's transparent surfaces' tint: each fragment writes one minus its material's tint
// (TintColor, which the draws of each material bring), and the blend state (source + destination
// x (1 - source)) leaves one minus the product of the tints of all fragments over a pixel, which
// the assembly lays over the colour behind them.
#define WEB_MATERIAL_BINDING 20
#define WEB_MODEL_MATRICES_BINDING 21
#define WEB_NORMAL_MATRICES_BINDING 22
#include "../Transparency/AlphaVertex.glsl"

#if defined(_FRAGMENT_)
#include "../Frame/ColourEncoding.glsl"
#include "../Transparency/AlphaCommon.glsl"
#include "AlphapassSection.glsl"

// The material's tint, sRGB.
layout(std140, set = 0, binding = 24) uniform TintColorBlock
{
    vec4 colour;
} TintColor;

layout(location = 0) in vec3 inWorldPosition;
layout(location = 3) flat in uint inMaterial;

layout(location = 0) out vec4 outModulation;

void main()
{
    if (cutBySectionPlane(inWorldPosition)) {
        discard;
    }
    vec3 tint = srgbToLinear(clamp(TintColor.colour.rgb, 0.0, 1.0));
    outModulation = vec4(1.0 - tint, 0.0);
}
#endif
