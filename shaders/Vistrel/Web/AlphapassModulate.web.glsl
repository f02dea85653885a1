// The web path's transparent surfaces' tint: each fragment writes one minus its material's tint,
// and the blend state (source + destination x (1 - source)) leaves one minus the product of the
// tints of all fragments over a pixel, which the assembly lays over the colour behind them. The web
// scene side's draws bring each material's tint (TintColor); the desktop scene side's instances
// name their material, whose record holds it (the grey of its luminance in the white-model modes).
#define WEB_MATERIAL_BINDING 20
#define WEB_MODEL_MATRICES_BINDING 21
#define WEB_NORMAL_MATRICES_BINDING 22
#if !defined(WEB_MODELS)
// The material of each instance comes with its instance stream, read beside the shaded streams.
#define SHADED_GEOMETRY
#endif
#include "../Transparency/AlphaVertex.glsl"

#if defined(_FRAGMENT_)
#include "../Frame/ColourEncoding.glsl"
#include "../Transparency/AlphaCommon.glsl"
#include "AlphapassSection.glsl"

#if defined(WEB_MODELS)
// The material's tint, sRGB.
layout(std140, set = 0, binding = 24) uniform TintColorBlock
{
    vec4 colour;
} TintColor;
#else
layout(std430, set = 0, binding = 2) readonly buffer MaterialsBuffer
{
    uint materialWords[];
};
#endif

layout(location = 0) in vec3 inWorldPosition;
layout(location = 3) flat in uint inMaterial;

layout(location = 0) out vec4 outModulation;

void main()
{
    if (cutBySectionPlane(inWorldPosition)) {
        discard;
    }
#if defined(WEB_MODELS)
    vec3 tint = srgbToLinear(clamp(TintColor.colour.rgb, 0.0, 1.0));
#else
    vec3 encoded = unpackUnorm4x8(materialWords[inMaterial * 6u + 1u]).rgb;
#if defined(WHITE_MODE)
    encoded = vec3(dot(encoded, vec3(0.299, 0.587, 0.114)));
#endif
    vec3 tint = srgbToLinear(encoded);
#endif
    outModulation = vec4(1.0 - tint, 0.0);
}
#endif
