// The depths of the transparent surfaces. SINGLE_LAYER: the nearest one, into the depth target
// alone. Otherwise: every fragment in front of the opaque surface (the depth test runs first, and
// the stencil counts it) is inserted into the sorted list of the MAX_DEPTHVALUES nearest depths
// of its pixel in the layer tiles "FragmentMinDepths", by a chain of atomic maxima.
// "MaxLayersPassTypeParam".x limits how many of the stored layers a draw may take (water takes
// only the nearest place when it is drawn first; later fragments push it back).
#include "AlphaVertex.glsl"

#if defined(_FRAGMENT_)
#if !defined(SINGLE_LAYER)
layout(early_fragment_tests) in;
#include "AlphaCommon.glsl"
layout(set = 0, binding = 9, r32ui) uniform coherent uimage2D FragmentMinDepths;
layout(std140, set = 0, binding = 10) uniform MaxLayersPassTypeParamBlock
{
    uvec2 limits;
} MaxLayersPassTypeParam;
#endif
#if defined(SECTION_PLANE)
layout(std140, set = 0, binding = 11) uniform AlphaPassSectionPlaneBlock
{
    vec4 plane;
} AlphaPassSectionPlane;
#endif
layout(location = 0) in vec3 inWorldPosition;

void main()
{
#if defined(SECTION_PLANE)
    if (dot(AlphaPassSectionPlane.plane.xyz, inWorldPosition - CameraDataUbo.eyePosition) > AlphaPassSectionPlane.plane.w) {
        discard;
    }
#endif
#if !defined(SINGLE_LAYER)
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    ivec2 tiledSize = imageSize(FragmentMinDepths);
    uint layers = min(min(MaxLayersPassTypeParam.limits.x, uint(MAX_DEPTHVALUES)), AlphaPassCommonParams.tileGrid.x * AlphaPassCommonParams.tileGrid.y);
    uint carried = floatBitsToUint(max(gl_FragCoord.z, 1.0e-30));
#if defined(FORCE_WATER_LAYER)
    // Water under more transparent fragments than stored layers takes the farthest stored place:
    // the first draw (second limit 1) frees that place where this water is not stored, the
    // second (second limit 0) puts the nearest water that is not stored elsewhere into it.
    uint last = layers - 1u;
    uint searched = MaxLayersPassTypeParam.limits.y == 1u ? layers : last;
    for (uint k = 0u; k < searched; ++k) {
        if (imageLoad(FragmentMinDepths, layerTexel(pixel, k, tiledSize)).r == carried) {
            return;
        }
    }
    if (MaxLayersPassTypeParam.limits.y == 1u) {
        imageAtomicExchange(FragmentMinDepths, layerTexel(pixel, last, tiledSize), 0u);
    } else {
        imageAtomicMax(FragmentMinDepths, layerTexel(pixel, last, tiledSize), carried);
    }
#else
    for (uint k = 0u; k < layers && carried != 0u; ++k) {
        uint previous = imageAtomicMax(FragmentMinDepths, layerTexel(pixel, k, tiledSize), carried);
        carried = min(previous, carried);
    }
#endif
#endif
}
#endif
