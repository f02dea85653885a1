// The transparent surfaces' shading. A fragment finds its stored layer among the depths of its
// pixel in "FragmentDepths" (the exact depth the cull pass stored; fragments of surfaces beyond
// the stored layers find none and are dropped).
// SINGLE_SHADING_PASS: every stored layer at once, into the per-layer images (same tiling as the
// depths); the composite pass blends them. With NUM_SPEC_LAYERS above 0 the reflective layers (the
// nearest ones) also write their tiled reflection requests and keep their light without the
// reflection, with the Fresnel term in the alpha channel, for the composite to add the traced
// reflection; the others keep their sky reflection (alpha 0). Otherwise: only the fragments of layer
// REFLECTION_LAYER, blended over "BackgroundTexture" (the colour behind that layer) into
// "CurrentSceneBuffer" (BACKGROUND_IS_TARGET: the background is that image itself).
// SPEC_REQUEST_PASS: the reflective layers' fragments write their reflection request (their depth
// bits and their normal, turned to the eye, with the material's roughness) instead: into
// "SpecRequestsTiled" at their layer's place of each 2 x 2 block (AlphaCommon.glsl), and with
// FULL_RES_SPEC the nearest layer's into "SpecRequestsFullres" at every pixel (not into the
// tiles). The shading of a layer takes its traced reflection (SPECULAR_RESULT) from the tiled
// result, or with FULL_RES_SPEC from its own pixel.
#define SHADED_GEOMETRY
#if defined(SCENE_TEXTURES) && SCENE_TEXTURES == 1
#extension GL_EXT_nonuniform_qualifier : require
#endif
#include "AlphaVertex.glsl"

#if defined(_FRAGMENT_)
#if defined(SINGLE_SHADING_PASS)
layout(early_fragment_tests) in;
#endif
#include "AlphaCommon.glsl"
#include "AlphaShading.glsl"

layout(set = 0, binding = 14) uniform usampler2D FragmentDepths;
#if defined(SPEC_REQUEST_PASS)
layout(set = 0, binding = 22, rg32ui) uniform writeonly uimage2D SpecRequestsTiled;
#if defined(FULL_RES_SPEC)
layout(set = 0, binding = 20, rg32ui) uniform writeonly uimage2D SpecRequestsFullres;
#endif
#elif defined(SINGLE_SHADING_PASS)
#if defined(NUM_SPEC_LAYERS) && NUM_SPEC_LAYERS > 0
layout(set = 0, binding = 22, rg32ui) uniform writeonly uimage2D SpecRequestsTiled;
#endif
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
    // The images' gradients, before the fragments of other layers leave.
    vec2 uvDx = dFdx(inUv);
    vec2 uvDy = dFdy(inUv);
    if (dot(AlphaPassCommonParams.sectionPlane.xyz, AlphaPassCommonParams.sectionPlane.xyz) > 0.0
        && dot(AlphaPassCommonParams.sectionPlane.xyz, inWorldPosition - CameraDataUbo.eyePosition)
               > AlphaPassCommonParams.sectionPlane.w) {
        discard;
    }
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    ivec2 tiledSize = textureSize(FragmentDepths, 0);
    int layer = findStoredLayer(FragmentDepths, pixel, tiledSize, gl_FragCoord.z, uint(MAX_DEPTHVALUES));
#if defined(SPEC_REQUEST_PASS)
#if defined(FULL_RES_SPEC)
    const int firstTiled = 1;
#else
    const int firstTiled = 0;
#endif
    bool tiled = writesTiledRequest(layer, pixel, NUM_SPEC_LAYERS, firstTiled);
    if (layer < 0 || (!tiled && !(firstTiled == 1 && layer == 0))) {
        discard;
    }
    vec3 n = normalize(inNormal);
    if (dot(n, CameraDataUbo.eyePosition - inWorldPosition) < 0.0) {
        n = -n;
    }
    float roughness = unpackUnorm4x8(materialWords[inMaterial * 6u + 1u]).a;
    uvec4 request = uvec4(floatBitsToUint(gl_FragCoord.z), encodeNormalWord(n, roughness), 0u, 0u);
    if (tiled) {
        imageStore(SpecRequestsTiled, pixel, request);
    }
#if defined(FULL_RES_SPEC)
    if (layer == 0) {
        imageStore(SpecRequestsFullres, pixel, request);
    }
#endif
#elif defined(SINGLE_SHADING_PASS)
    if (layer < 0) {
        discard;
    }
    LayerShading shading = shadeLayer(inMaterial, inNormal, inWorldPosition, inEntity, inUv, uvDx, uvDy);
    ivec2 texel = layerTexel(pixel, uint(layer), tiledSize);
#if defined(NUM_SPEC_LAYERS) && NUM_SPEC_LAYERS > 0
    if (layer < min(NUM_SPEC_LAYERS, 4)) {
        // A reflective layer asks for its reflection, which the composite adds by the Fresnel term
        // kept in the alpha channel.
        if (writesTiledRequest(layer, pixel, NUM_SPEC_LAYERS, 0)) {
            vec3 n = normalize(inNormal);
            if (dot(n, CameraDataUbo.eyePosition - inWorldPosition) < 0.0) {
                n = -n;
            }
            float roughness = unpackUnorm4x8(materialWords[inMaterial * 6u + 1u]).a;
            imageStore(SpecRequestsTiled, pixel,
                       uvec4(floatBitsToUint(gl_FragCoord.z), encodeNormalWord(n, roughness), 0u, 0u));
        }
        imageStore(AlphaShadingPerLayer, texel, vec4(shading.unreflected, shading.fresnel));
    } else {
        imageStore(AlphaShadingPerLayer, texel, vec4(shading.colour, 0.0));
    }
#else
    imageStore(AlphaShadingPerLayer, texel, vec4(shading.colour, 0.0));
#endif
    imageStore(TintColorPerLayer, texel, vec4(shading.transmittance, 1.0));
    imageStore(RefractionUvs, texel, vec4(0.0));
#else
    if (layer != REFLECTION_LAYER) {
        discard;
    }
    LayerShading shading = shadeLayer(inMaterial, inNormal, inWorldPosition, inEntity, inUv, uvDx, uvDy);
#if defined(BACKGROUND_IS_TARGET)
    vec3 behind = imageLoad(CurrentSceneBuffer, pixel).rgb;
#else
    vec3 behind = imageLoad(BackgroundTexture, pixel).rgb;
#endif
    imageStore(CurrentSceneBuffer, pixel, vec4(shading.colour + behind * shading.transmittance, 1.0));
#endif
}
#endif
