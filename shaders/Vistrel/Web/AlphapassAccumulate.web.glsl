// The web path's transparent surfaces, accumulated order-independently: each fragment is shaded
// as the desktop path shades a transparent layer (AlphaShading.glsl: its premultiplied colour and
// what it lets through) and adds, weighted by its depth, its colour to target 0's RGB and its
// coverage to target 1; target 0's alpha keeps the product of what the fragments let through
// (the blend state multiplies it by one minus the alpha written). The assembly divides the two
// sums, so the weights cancel for a single layer.
#define SHADED_GEOMETRY
#define WEB_MATERIAL_BINDING 20
#define WEB_MODEL_MATRICES_BINDING 21
#define WEB_NORMAL_MATRICES_BINDING 22
#include "../Transparency/AlphaVertex.glsl"

#if defined(_FRAGMENT_)
#include "../Transparency/AlphaCommon.glsl"
#include "../Transparency/AlphaShading.glsl"
#include "AlphapassSection.glsl"

// The weight's scale and power (r_alphaWebScale, r_alphaWebPower).
layout(std140, set = 0, binding = 23) uniform OitParamsBlock
{
    vec2 scaleAndPower;
} OitParams;

layout(location = 0) in vec3 inWorldPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec2 inUv;
layout(location = 3) flat in uint inMaterial;

layout(location = 0) out vec4 outAccumulation;
layout(location = 1) out vec4 outCoverage;

void main()
{
    if (cutBySectionPlane(inWorldPosition)) {
        discard;
    }
    LayerShading shading = shadeLayer(inMaterial, inNormal, inWorldPosition);
    // The coverage is the material's opacity (its tint goes through the modulation buffer).
#if defined(WEB_MODELS)
    float coverage = webMaterialOpacity();
#else
    float coverage = unpackUnorm4x8(materialWords[inMaterial * 6u]).a;
#endif
    // Reversed depth: nearer fragments weigh more.
    float weight = clamp(OitParams.scaleAndPower.x * pow(max(gl_FragCoord.z, 1.0e-6), OitParams.scaleAndPower.y),
                         1.0e-2, 3.0e3);
    outAccumulation = vec4(shading.colour * weight, coverage);
    outCoverage = vec4(coverage * weight, 0.0, 0.0, coverage);
}
#endif
