// The web path's transparent surfaces' tint: each fragment writes one minus its material's tint,
// and the blend state (source + destination x (1 - source)) leaves one minus the product of the
// tints of all fragments over a pixel, which the assembly lays over the colour behind them.
#define WEB_MATERIAL_BINDING 20
#define WEB_MODEL_MATRICES_BINDING 21
#define WEB_NORMAL_MATRICES_BINDING 22
#include "../Transparency/AlphaVertex.glsl"

#if defined(_FRAGMENT_)
#include "../Frame/ColourEncoding.glsl"
#include "../Transparency/AlphaCommon.glsl"
#include "AlphapassSection.glsl"

layout(std430, set = 0, binding = 2) readonly buffer MaterialsBuffer
{
    uint materialWords[];
};

layout(location = 0) in vec3 inWorldPosition;
layout(location = 3) flat in uint inMaterial;

layout(location = 0) out vec4 outModulation;

void main()
{
    if (cutBySectionPlane(inWorldPosition)) {
        discard;
    }
    vec3 tint = srgbToLinear(unpackUnorm4x8(materialWords[inMaterial * 6u + 1u]).rgb);
    outModulation = vec4(1.0 - tint, 0.0);
}
#endif
