// The transparent surfaces' shading. A fragment finds its stored layer among the depths of its
// pixel in "FragmentDepths" (the exact depth the cull pass stored; fragments of surfaces beyond
// the stored layers find none and are dropped).
// SINGLE_SHADING_PASS: every stored layer at once, into the per-layer images (same tiling as the
// depths); the composite pass blends them. Otherwise: only the fragments of layer
// REFLECTION_LAYER, blended over "BackgroundTexture" (the colour behind that layer) into
// "CurrentSceneBuffer" (BACKGROUND_IS_TARGET: the background is that image itself).
// SPEC_REQUEST_PASS: the nearest layer's fragments write their reflection request (their depth
// bits and their normal, turned to the eye, with the material's roughness) into
// "SpecRequestsFullres" instead.
#define SHADED_GEOMETRY
#include "AlphaVertex.glsl"

#if defined(_FRAGMENT_)
#if defined(SINGLE_SHADING_PASS)
layout(early_fragment_tests) in;
#endif
#include "AlphaCommon.glsl"
#include "AlphaShading.glsl"

layout(set = 0, binding = 14) uniform usampler2D FragmentDepths;
#if defined(SPEC_REQUEST_PASS)
layout(set = 0, binding = 20, rg32ui) uniform writeonly uimage2D SpecRequestsFullres;
#elif defined(SINGLE_SHADING_PASS)
layout(set = 0, binding = 15, rgba16f) uniform writeonly image2D AlphaShadingPerLayer;
layout(set = 0, binding = 16, rgba8) uniform writeonly image2D TintColorPerLayer;
layout(set = 0, binding = 17, rg16f) uniform writeonly image2D RefractionUvs;
#else
#if defined(BACKGROUND_IS_TARGET)
layout(set = 0, binding = 18, rgba16f) uniform image2D CurrentSceneBuffer;
#else
layout(set = 0, binding = 18, rgba16f) uniform writeonly image2D CurrentSceneBuffer;
layout(set = 0, binding = 19, rgba16f) uniform readonly image2D BackgroundTexture;
#endif
#endif

layout(location = 0) in vec3 inWorldPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec2 inUv;
layout(location = 3) flat in uint inMaterial;
#if defined(USE_ALPHA_OCCLUSION)
layout(location = 4) flat in uint inEntity;
#else
const uint inEntity = NoOcclusionRecord;
#endif

void main()
{
    if (dot(AlphaPassCommonParams.sectionPlane.xyz, AlphaPassCommonParams.sectionPlane.xyz) > 0.0
        && dot(AlphaPassCommonParams.sectionPlane.xyz, inWorldPosition - CameraDataUbo.eyePosition)
               > AlphaPassCommonParams.sectionPlane.w) {
        discard;
    }
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    ivec2 tiledSize = textureSize(FragmentDepths, 0);
    int layer = findStoredLayer(FragmentDepths, pixel, tiledSize, gl_FragCoord.z, uint(MAX_DEPTHVALUES));
#if defined(SPEC_REQUEST_PASS)
    if (layer != 0) {
        discard;
    }
    vec3 n = normalize(inNormal);
    if (dot(n, CameraDataUbo.eyePosition - inWorldPosition) < 0.0) {
        n = -n;
    }
    float roughness = unpackUnorm4x8(materialWords[inMaterial * 6u + 1u]).a;
    imageStore(SpecRequestsFullres, pixel, uvec4(floatBitsToUint(gl_FragCoord.z), encodeNormalWord(n, roughness), 0u, 0u));
#elif defined(SINGLE_SHADING_PASS)
    if (layer < 0) {
        discard;
    }
    LayerShading shading = shadeLayer(inMaterial, inNormal, inWorldPosition, inEntity);
    ivec2 texel = layerTexel(pixel, uint(layer), tiledSize);
    imageStore(AlphaShadingPerLayer, texel, vec4(shading.colour, 1.0));
    imageStore(TintColorPerLayer, texel, vec4(shading.transmittance, 1.0));
    imageStore(RefractionUvs, texel, vec4(0.0));
#else
    if (layer != REFLECTION_LAYER) {
        discard;
    }
    LayerShading shading = shadeLayer(inMaterial, inNormal, inWorldPosition, inEntity);
#if defined(BACKGROUND_IS_TARGET)
    vec3 behind = imageLoad(CurrentSceneBuffer, pixel).rgb;
#else
    vec3 behind = imageLoad(BackgroundTexture, pixel).rgb;
#endif
    imageStore(CurrentSceneBuffer, pixel, vec4(shading.colour + behind * shading.transmittance, 1.0));
#endif
}
#endif
