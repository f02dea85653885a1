/*
 * Builds one group of renderer settings and hands their addresses to a caller-supplied list. Each
 * setting is a member object, so its default, help text, limits and flags are fixed when the
 * owning object is constructed, before any pointer to it can be handed out. The append step copies
 * no settings: the list and the object then refer to the same variables, and a change made through
 * either is seen by both. The list is therefore usable only while the object lives. A setting has
 * to be present in the class declaration, the constructor and the append list to be reachable
 * through that list.
 */
#include "cvars/tables/CVarsShadingDeviceTextureAndVideo.h"

#include <limits>

namespace vistrel::renderer {

// Arguments run name, default, help text, optional lower and upper limit, then flags;
// r_resetAllVideoTextures has no default because it is an action without a value. Several defaults
// of -1 mean "no override" and lie outside the useful values, so the lower limit of r_forceLOD
// must stay at -1. r_textureBaseResolutionExponent is a power of two: 9 gives 512, and its limits
// 2 and 16 give 4 and 65536. r_textureDownscaleThreshold is a ratio: for a 2048 texture, a
// required 1500 gives about 0.73, below 0.75, so it is downscaled, while 1600 gives about 0.78 and
// is not.
CVarsShadingDeviceTextureAndVideo::CVarsShadingDeviceTextureAndVideo()
    : r_showNaNs("r_showNaNs", 0, "When r_detectInvalidValues is active and NaNs were found, show the nth pass in which NaNs occur as a debug texture at the corner of the screen.", CVarFlags::NoFlags)
    , r_showINFs("r_showINFs", 0, "When r_detectInvalidValues is active and INFs were found, show the nth pass in which INFs occur as a debug texture at the corner of the screen.", CVarFlags::NoFlags)
    , r_sharpening("r_sharpening", 0.6f, "Sharpening amount to counter TAA", 0.0f, 10.0f, CVarFlags::NoFlags)
    , r_dithering("r_dithering", true, "Dithering for our 8Bit output Rendertarget", CVarFlags::NoFlags)
    , r_sunShadowOffsetFactor("r_sunShadowOffsetFactor", -1.15f, "Polygon Offset Factor for sun shadow maps", -1000.0f, 1000.0f, CVarFlags::NoFlags)
    , r_sunShadowOffsetUnits("r_sunShadowOffsetUnits", -10.0f, "Polygon Offset Units for sun shadow maps", -100000.0f, 100000.0f, CVarFlags::NoFlags)
    , r_shadowOffsetFactor("r_shadowOffsetFactor", 1.0f, "Polygon Offset Factor for artificial light shadow maps", -1000.0f, 1000.0f, CVarFlags::NoFlags)
    , r_shadowOffsetUnits("r_shadowOffsetUnits", 16.0f, "Polygon Offset Units for artificial light shadow maps", -100000.0f, 100000.0f, CVarFlags::NoFlags)
    , r_shadowOffsetDynamic("r_shadowOffsetDynamic", 0.1f, "Vertex offset applied to frequently moving geometry", 0.0f, 1.0f, CVarFlags::NoFlags)
    , r_shadowOffsetFactorWeb("r_shadowOffsetFactorWeb", 2.0f, "Polygon Offset Factor for artificial light shadow maps in Angle/Web (different precision due to REVERSE_Z)", -1000.0f, 1000.0f, CVarFlags::NoFlags)
    , r_shadowOffsetUnitsWeb("r_shadowOffsetUnitsWeb", 48.0f, "Polygon Offset Units for artificial light shadow maps in Angle/Web (different precision due to REVERSE_Z)", -100000.0f, 100000.0f, CVarFlags::NoFlags)
    , r_sceneTextureMaxSize("r_sceneTextureMaxSize", 16384, "Maximal side size of a scene texture", 128, 32768, CVarFlags::NoFlags)
    , r_sunShadowSharpness("r_sunShadowSharpness", 0.5f, "This value controls shadow strength", 0.0f, 1.0f, CVarFlags::Public)
    , r_noesisSpeedup("r_noesisSpeedup", 1.0f, "Factor to speedup or slowdown of Noesis GUI animations.", 0.0f, 100000.0f, CVarFlags::NoFlags)
    , r_forceLOD("r_forceLOD", -1, "Force the LOD level. (-1 to disable)", -1, 255, CVarFlags::NoFlags)
    , r_lodTransitions("r_lodTransitions", glm::vec2(0.75f, 0.25f), "LOD transition values.", glm::vec2(0.0f, 0.0f), glm::vec2(2.0f, 2.0f), CVarFlags::NoFlags)
    , r_lodFade("r_lodFade", glm::vec2(0.2f, 0.1f), "Amount of fade in/out for each LOD", glm::vec2(0.0f, 0.0f), glm::vec2(2.0f, 2.0f), CVarFlags::NoFlags)
    , r_bvhLod("r_bvhLod", 2, "The geometry LOD to construct the BVH", 0, 2, CVarFlags::NoFlags)
    , r_tiledLightShading("r_tiledLightShading", true, "Use tiled shading for artificial lighting", CVarFlags::NoFlags)
    , r_tiledShadingTileSize("r_tiledShadingTileSize", 64, "Size in pixels of one cluster tile", 1, 512, CVarFlags::NoFlags)
    , r_tiledOverflowpass("r_tiledOverflowpass", true, "Render 2nd pass for tiles with overflowing lights (>256)", CVarFlags::NoFlags)
    , r_tiledLightCountDebug("r_tiledLightCountDebug", 0, "Debug render the lightcount per tile (1) or cluster (2)", 0, 3, CVarFlags::NoFlags)
    , r_tiledLightCullingDebug("r_tiledLightCullingDebug", -1, "Debug rasterization based tile culling per light type: 0= point lights, 1=spot lights, 2=hemi lights", -1, 2, CVarFlags::NoFlags)
    , r_tiledLightCullingMaxScale("r_tiledLightCullingMaxScale", 5.0f, "For lightculling into tiles, the light proxies are scaled up. We want them as small as possible, without missing a light source of a tile. This defines the upper limit for the scaling (so that we don't scale up small lights far away infinitely).", 1.0f, 100.0f, CVarFlags::NoFlags)
    , r_vkSnapshot("r_vkSnapshot", false, "Create Vulkan memory allocation snapshot.", CVarFlags::NoFlags)
    , r_vkCompareSnapshot("r_vkCompareSnapshot", false, "Compare current Vulkan allocations to snapshot and log results.", CVarFlags::NoFlags)
    , r_vkLogAllocation("r_vkLogAllocation", false, "Log currently allocated Vulkan memory", CVarFlags::NoFlags)
    , r_vkEnableValidationLayers("r_vkEnableValidationLayers", -1, "-1= Auto (Off for Release, On for Profile/Debug), 0= Force Off, 1= Force On", -1, 1, CVarFlags::NoFlags)
    , r_vkPreferGlobalBarriers("r_vkPreferGlobalBarriers", true, "Use global barrier if no image layout transition and no queue change is needed.", CVarFlags::NoFlags)
    , r_vkCacheStableArrays("r_vkCacheStableArrays", true, "Try to minimize processing on stable arrays thus increase performance for many (bindless) textures. Only works if r_enableDescriptorSetCaching is also active.", CVarFlags::NoFlags)
    , r_vkDeviceSelectionOverride("r_vkDeviceSelectionOverride", -1, "-1 = Auto; All other values = select device at given index", -1, 255, CVarFlags::NoFlags)
    , r_vkResolveLayerConflicts("r_vkResolveLayerConflicts", true, "Disable implicit layers that are known to conflict with each other.", CVarFlags::NoFlags)
    , r_vkMaxFramesInQueue("r_vkMaxFramesInQueue", 1, "Maximum number of frames in command queue when swapchain is in mailbox mode (-1: unlimited; 0: only current frame; >0: number of past frames allowed in queue", CVarFlags::NoFlags)
    , r_vkEnablePushConstants("r_vkEnablePushConstants", true, "Enable push constants for PARAMETER_STRUCTs. Explicit per-DrawCall and per-shader settings may overwrite this global setting.", CVarFlags::NoFlags)
    , r_vkForcePushConstantsShaderList("r_vkForcePushConstantsShaderList", "", "Comma-separated list of shaders that should use push constants for PARAMETER_STRUCTs, even if they are disabled by other means. Takes precedence over any other push constant setting.", CVarFlags::NoFlags)
    , r_vkDisablePushConstantsShaderList("r_vkDisablePushConstantsShaderList", "", "Comma-separated list of shaders that should use UBOs over push constants for PARAMETER_STRUCTs. Takes precedence over any other push constant setting (except r_vkForcePushConstantsShaderList).", CVarFlags::NoFlags)
    , r_vkPageableDeviceLocalMemory("r_vkPageableDeviceLocalMemory", true, "Enables VK_EXT_pageable_device_local_memory as an optional extension (hardware support varies) which should automatically page device-local memory to RAM when needed and possible", CVarFlags::NoExport)
    , r_mitsubaExport("r_mitsubaExport", "mitsubaexport.xml", "Export scene geometry to Mitsuba format.", CVarFlags::NoFlags)
    , r_sunOcclusion("r_sunOcclusion", true, "Toggle drawing sun occlusion.", CVarFlags::NoFlags)
    , r_forceMaterialType("r_forceMaterialType", -1, "Shade all materials as if they were the given material type.", CVarFlags::NoFlags)
    , r_forceRoughness("r_forceRoughness", -1.0f, "Shade all materials with the given perceptual roughness. Disabled if set to -1, valid range is 0 to 1.", CVarFlags::NoFlags)
    , r_areaLightShading("r_areaLightShading", 1, "How to shade area lights: (0) nearest point, (1) linearly transformed cosines (for selected emit shapes, nearest point otherwise), (2) stochastic reference.", 0, 2, CVarFlags::NoFlags)
    , r_opacityDitherZSeed("r_opacityDitherZSeed", true, "Z dependant seed for gBuffer opacity dither. Required for multi layer, but instable in tests.", CVarFlags::NoFlags)
    , r_textureArrayOverallocation("r_textureArrayOverallocation", 16, "Number of scene texture array layers to overallocate", 0, 1000, CVarFlags::NoFlags)
    , r_bindlessTextures("r_bindlessTextures", true, "Use bindless textures extension for scene textures.", CVarFlags::NoFlags)
    , r_textureClassificationDebug("r_textureClassificationDebug", 0, "Visualize worldspace area per Uv classification of scene textures.", 0, 2, CVarFlags::NoFlags)
    , r_textureBaseResolutionExponent("r_textureBaseResolutionExponent", 9, "Minimum enforced scene texture resolution power of two. Default is 9, meaning 512", 2, 16, CVarFlags::NoFlags)
    , r_textureDownscaleThreshold("r_textureDownscaleThreshold", 0.75f, "Downscale texture if it's calculated required resolution is below this threshold compared to the original resolution", 0.01f, 1.0f, CVarFlags::NoFlags)
    , r_assertLocalization("r_assertLocalization", false, "If true, throw assertion failure when localization string does not exist, if false, return default error string for missing localization strings.", CVarFlags::NoFlags)
    , r_annotationIconScreenSpaceSizeLimits("r_annotationIconScreenSpaceSizeLimits", glm::vec2(0.05f, 100000.0f), "Minimum + maximum sizes icons should have on screen (in [0, 1] screenspace).", glm::vec2(0.0f, 0.0f), glm::vec2(100000.0f, 100000.0f), CVarFlags::NoFlags)
    , r_forceBBoxRecalculation("r_forceBBoxRecalculation", false, "Forces recalculation of mesh bounding boxes for serialized maps.", CVarFlags::NoFlags)
    , r_forceSoftwareVideoDecoding("r_forceSoftwareVideoDecoding", false, "Force software decoding for video textures even when hardware decoding available.", CVarFlags::NoFlags)
    , r_enableVerboseVideoLogging("r_enableVerboseVideoLogging", false, "If set to true, log everything about video file when it is loaded.", CVarFlags::NoFlags)
    , r_resetAllVideoTextures("r_resetAllVideoTextures", "Resets all video textures to start playing from the beginning.", CVarFlags::NoFlags)
    , r_enableAmdHardwareDecoding("r_enableAmdHardwareDecoding", false, "Enables using AMF hw decoding on GPUs that support it [WARNING: very slow!].", CVarFlags::NoFlags)
    , r_forceVideoTimeInMilliseconds("r_forceVideoTimeInMilliseconds", -1, "If set > 0, the internal time of each video texture will be forced to this point. Used in tests or debugging.", CVarFlags::NoFlags)
    , r_forceVideoResponsive("r_forceVideoResponsive", false, "If enabled, main thread will wait for decoder thread to finish frame", CVarFlags::NoFlags)
{
}

// Destroys the settings in reverse order of their declaration. Nothing here removes their
// addresses from a list filled by appendCVars, so such a list must not be dereferenced once this
// has run. The destructor is protected and not virtual: the class is meant to be a base whose
// derived object controls the lifetime, and outside code can neither delete through a pointer to
// this type nor create a standalone instance. Defaulting it here rather than in the header keeps
// the teardown of all members in this one translation unit.
CVarsShadingDeviceTextureAndVideo::~CVarsShadingDeviceTextureAndVideo() = default;

// Adds to whatever the list already holds, so several groups can be collected into one list by
// successive calls, and the order of those calls decides the order of the groups. There is no
// check for duplicates: a second call with the same list enters every pointer again. The stored
// addresses belong to this particular object, so a copy of it would have different ones and would
// need its own call. The caller keeps ownership of the list, and must not delete the pointers,
// because they refer to members and not to separate heap allocations.
void CVarsShadingDeviceTextureAndVideo::appendCVars(std::vector<CVarBase*>& list)
{
    // The braces form an initializer list of base pointers, which is how variables of different
    // value types fit into one vector. Inserting at end() also works for an empty list and leaves
    // earlier entries in place; with 5 entries present, r_showNaNs lands at index 5 and
    // r_forceVideoResponsive at index 61, for a new size of 62. The vector may reallocate, so
    // iterators or references into it taken before the call must not be used afterwards. Keep the
    // sequence equal to the member declarations, as the header promises. An omitted entry still
    // compiles, but that variable is then missing from the list.
    list.insert(list.end(), {
        &r_showNaNs,
        &r_showINFs,
        &r_sharpening,
        &r_dithering,
        &r_sunShadowOffsetFactor,
        &r_sunShadowOffsetUnits,
        &r_shadowOffsetFactor,
        &r_shadowOffsetUnits,
        &r_shadowOffsetDynamic,
        &r_shadowOffsetFactorWeb,
        &r_shadowOffsetUnitsWeb,
        &r_sceneTextureMaxSize,
        &r_sunShadowSharpness,
        &r_noesisSpeedup,
        &r_forceLOD,
        &r_lodTransitions,
        &r_lodFade,
        &r_bvhLod,
        &r_tiledLightShading,
        &r_tiledShadingTileSize,
        &r_tiledOverflowpass,
        &r_tiledLightCountDebug,
        &r_tiledLightCullingDebug,
        &r_tiledLightCullingMaxScale,
        &r_vkSnapshot,
        &r_vkCompareSnapshot,
        &r_vkLogAllocation,
        &r_vkEnableValidationLayers,
        &r_vkPreferGlobalBarriers,
        &r_vkCacheStableArrays,
        &r_vkDeviceSelectionOverride,
        &r_vkResolveLayerConflicts,
        &r_vkMaxFramesInQueue,
        &r_vkEnablePushConstants,
        &r_vkForcePushConstantsShaderList,
        &r_vkDisablePushConstantsShaderList,
        &r_vkPageableDeviceLocalMemory,
        &r_mitsubaExport,
        &r_sunOcclusion,
        &r_forceMaterialType,
        &r_forceRoughness,
        &r_areaLightShading,
        &r_opacityDitherZSeed,
        &r_textureArrayOverallocation,
        &r_bindlessTextures,
        &r_textureClassificationDebug,
        &r_textureBaseResolutionExponent,
        &r_textureDownscaleThreshold,
        &r_assertLocalization,
        &r_annotationIconScreenSpaceSizeLimits,
        &r_forceBBoxRecalculation,
        &r_forceSoftwareVideoDecoding,
        &r_enableVerboseVideoLogging,
        &r_resetAllVideoTextures,
        &r_enableAmdHardwareDecoding,
        &r_forceVideoTimeInMilliseconds,
        &r_forceVideoResponsive,
    });
}

} // namespace vistrel::renderer
