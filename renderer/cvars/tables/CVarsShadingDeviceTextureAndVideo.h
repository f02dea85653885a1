#pragma once

// Shading, device, textures and video: invalid-value display, sharpening and dithering,
// shadow offsets, levels of detail, tiled light shading, the Vulkan device settings, export,
// forced materials, scene texture arrays, annotation icons and video textures.

#include "cvars/CVarSystem.h"

#include <vector>

namespace vistrel::renderer {

class CVarsShadingDeviceTextureAndVideo {
public:
    // Invalid-value display, image and shadow settings
    CVarInt r_showNaNs;
    CVarInt r_showINFs;
    CVarFloat r_sharpening;
    CVarBool r_dithering;
    CVarFloat r_sunShadowOffsetFactor;
    CVarFloat r_sunShadowOffsetUnits;
    CVarFloat r_shadowOffsetFactor;
    CVarFloat r_shadowOffsetUnits;
    CVarFloat r_shadowOffsetDynamic;
    CVarFloat r_shadowOffsetFactorWeb;
    CVarFloat r_shadowOffsetUnitsWeb;
    CVarInt r_sceneTextureMaxSize;
    CVarFloat r_sunShadowSharpness;
    CVarFloat r_noesisSpeedup;

    // Level of detail and tiled light shading
    CVarInt r_forceLOD;
    CVarVec2 r_lodTransitions;
    CVarVec2 r_lodFade;
    CVarInt r_bvhLod;
    CVarBool r_tiledLightShading;
    CVarInt r_tiledShadingTileSize;
    CVarBool r_tiledOverflowpass;
    CVarInt r_tiledLightCountDebug;
    CVarInt r_tiledLightCullingDebug;
    CVarFloat r_tiledLightCullingMaxScale;

    // Vulkan device settings
    CVarBool r_vkSnapshot;
    CVarBool r_vkCompareSnapshot;
    CVarBool r_vkLogAllocation;
    CVarInt r_vkEnableValidationLayers;
    CVarBool r_vkPreferGlobalBarriers;
    CVarBool r_vkCacheStableArrays;
    CVarInt r_vkDeviceSelectionOverride;
    CVarBool r_vkResolveLayerConflicts;
    CVarInt r_vkMaxFramesInQueue;
    CVarBool r_vkEnablePushConstants;
    CVarString r_vkForcePushConstantsShaderList;
    CVarString r_vkDisablePushConstantsShaderList;
    CVarBool r_vkPageableDeviceLocalMemory;

    // Export, shading, texture and annotation settings
    CVarString r_mitsubaExport;
    CVarBool r_sunOcclusion;
    CVarInt r_forceMaterialType;
    CVarFloat r_forceRoughness;
    CVarInt r_areaLightShading;
    CVarBool r_opacityDitherZSeed;
    CVarInt r_textureArrayOverallocation;
    CVarBool r_bindlessTextures;
    CVarInt r_textureClassificationDebug;
    CVarInt r_textureBaseResolutionExponent;
    CVarFloat r_textureDownscaleThreshold;
    CVarBool r_assertLocalization;
    CVarVec2 r_annotationIconScreenSpaceSizeLimits;
    CVarBool r_forceBBoxRecalculation;

    // Video textures
    CVarBool r_forceSoftwareVideoDecoding;
    CVarBool r_enableVerboseVideoLogging;
    CVarVoid r_resetAllVideoTextures;
    CVarBool r_enableAmdHardwareDecoding;
    CVarInt r_forceVideoTimeInMilliseconds;
    CVarBool r_forceVideoResponsive;

protected:
    CVarsShadingDeviceTextureAndVideo();
    ~CVarsShadingDeviceTextureAndVideo();

    // Appends the address of every variable above, in declaration order.
    void appendCVars(std::vector<CVarBase*>& list);
};

} // namespace vistrel::renderer
