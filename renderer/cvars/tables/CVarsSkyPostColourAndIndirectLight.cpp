/*
 * Defines the console variables for sky, post colour, the shadow-map budget and indirect light,
 * and hands their addresses to a list that the caller owns. The constructor builds the variables
 * from literal arguments, so their names, defaults, help texts, ranges and flags are fixed here.
 * appendCVars then publishes a base-class pointer to each one; the class itself never reads or
 * changes a value. The variables are members of the object, so the list refers to live storage:
 * construct first, append next, and drop the pointers before the object goes away. A new variable
 * needs a matching entry in the header, the initialiser list and appendCVars.
 */
#include "cvars/tables/CVarsSkyPostColourAndIndirectLight.h"

#include <limits>

namespace vistrel::renderer {

CVarsSkyPostColourAndIndirectLight::CVarsSkyPostColourAndIndirectLight()
    : r_skyBoxFromFile("r_skyBoxFromFile", false, "Use the API defined Sky file", CVarFlags::Public)
    , r_skyBoxFile("r_skyBoxFile", "", "The API defined Sky file", CVarFlags::Public)
    , r_skyBoxRotation("r_skyBoxRotation", 0.0f, "The rotation of a custom loaded Skybox in Degrees", 0.0f, 360.0f, CVarFlags::Public)
    , r_skyBoxUseSunSpot("r_skyBoxUseSunSpot", true, "Sets the sun position to the brightest spot in the skybox", CVarFlags::NoFlags)
    , r_postColorTemperature("r_postColorTemperature", 6600.0f, "The post color adjustment reference color temperature", 1500.0f, 15000.0f, CVarFlags::Public)
    , r_postColorTemperatureStrength("r_postColorTemperatureStrength", 0.7f, "Strength of the color adjustment blending", 0.0f, 1.0f, CVarFlags::Public)
    , r_postSaturation("r_postSaturation", 1.0f, "Enhancing or decreasing image saturation", 0.0f, 2.0f, CVarFlags::Public)
    , r_postAutoContrast("r_postAutoContrast", false, "Histogram adjustment to optimize contrast, as done in classic image processing", CVarFlags::Public)
    , r_softwareTextureFiltering("r_softwareTextureFiltering", false, "Use manual filtering for scene textures instead of hardware anisotropic.", CVarFlags::NoFlags)
    , r_textureLodBias("r_textureLodBias", -0.3f, "Offsetting the texture mip level. Makes textures appear sharper", -10.0f, 10.0f, CVarFlags::NoFlags)
    , r_maxShadowMapsPerFrame("r_maxShadowMapsPerFrame", 2, "How many shadow maps do we want to update per frame", 1, 255, CVarFlags::NoFlags)
    , r_shadowMapQualityLevels("r_shadowMapQualityLevels", 5, "Total number of quality levels", 1, 200, CVarFlags::NoFlags)
    , r_shadowMaxDownscaleStepsOnLowMemory("r_shadowMaxDownscaleStepsOnLowMemory", 3, "The maximum number of steps the quality will be decreased in low memory situations", 1, 200, CVarFlags::NoFlags)
    , r_baselineNumberOfShadowMaps("r_baselineNumberOfShadowMaps", 256, "Scaling threshold; fully utilize lower levels and apply scaling above", 4, 64000, CVarFlags::NoFlags)
    , r_scalingBeyondBaselineShadowMaps("r_scalingBeyondBaselineShadowMaps", 0.2f, "Scaling for requested number of shadow maps beyond baseline", 0.0f, 1.0f, CVarFlags::NoFlags)
    , r_minNumberOfShadowMaps("r_minNumberOfShadowMaps", 32, "Minimum number of shadowmaps; if this amount cannot be allocated, abort", 4, 64000, CVarFlags::NoFlags)
    , r_maxNumberOfShadowMaps("r_maxNumberOfShadowMaps", 512, "How many shadow maps do we allocate at maximum for a scene, this setting is limited by the OpenGL implementation", 4, 64000, CVarFlags::NoFlags)
    , r_updateAllCascades("r_updateAllCascades", false, "Force updates every cascade every frame", CVarFlags::NoFlags)
    , r_skyboxBrightnessCorrection("r_skyboxBrightnessCorrection", 15300.0f, "The average HDR cubemap brightness, applied after loading. 0 = no correction", 0.0f, 1000000.0f, CVarFlags::NoFlags)
    , r_skyboxUpdateInterval("r_skyboxUpdateInterval", 0.03f, "Fraction of a second that has to pass until a next skyupdate occurs", 0.0f, 1.0f, CVarFlags::NoFlags)
    , r_cubeGenerateLookups("r_cubeGenerateLookups", "Generate the shader include vectors for the cubemap convolution.", CVarFlags::NoFlags)
    , r_freezeLastCamera("r_freezeLastCamera", false, "Freezes the last camera in RenderInstance for debugging.", CVarFlags::NoFlags)
    , r_histogramDebug("r_histogramDebug", false, "Draws a debug histogram", CVarFlags::NoFlags)
    , r_debugDecalFaces("r_debugDecalFaces", false, "Draws Decal Faces as red wireframe", CVarFlags::NoFlags)
    , r_grass("r_grass", true, "Draw grass", CVarFlags::Public)
    , r_ssaoFilterMode("r_ssaoFilterMode", 2, "SSAO filtering. 0 = off, 1 = spatial only, 2 = spatial and temporal", 0, 2, CVarFlags::NoFlags)
    , r_giAmbientAmount("r_giAmbientAmount", 0.5f, "Ambient amount for BVH hits", 0.0f, 1.0f, CVarFlags::Public)
    , r_alphaMinIblBrightness("r_alphaMinIblBrightness", 0.15f, "Min ambient amount for diffuse shading of semi transparent alpha surfaces. Value is combined with r_giAmbientBrightness for final value", 0.0f, 1.0f, CVarFlags::NoFlags)
    , r_giRecalculateDiffuse("r_giRecalculateDiffuse", false, "Recalculate all diffuse rays every frame (for debug)", CVarFlags::NoFlags)
    , r_giWaveletIterationScale("r_giWaveletIterationScale", 1.0f, "Scales number of SVGF passes for filtering", 0.0f, 10.0f, CVarFlags::NoFlags)
    , r_giSkipShadows("r_giSkipShadows", false, "For debug: Skip shadowed vertex shading", CVarFlags::NoFlags)
    , r_giTraversalCost("r_giTraversalCost", 10.0f, "cost of node traversal vs triangle intersection", 0.0f, 100.0f, CVarFlags::NoFlags)
    , r_giSunChangeSpeed("r_giSunChangeSpeed", 200.0f, "Relation between sun direction change and GI buffer trash", 0.0f, 1000.0f, CVarFlags::NoFlags)
    , r_giDistanceWeight("r_giDistanceWeight", 0.03f, "Weighting of the index collector/meshlet's distance to the spectator during Bvh culling.", 0.0f, 1000.0f, CVarFlags::NoFlags)
    , r_giSurfaceAreaWeight("r_giSurfaceAreaWeight", 300.0f, "Weighting of the surface area during Bvh culling.", 0.001f, 1000.0f, CVarFlags::NoFlags)
    , r_giEmissiveImportance("r_giEmissiveImportance", 10.0f, "Multiple of normal importance used for emissive", 1.0f, 1000.0f, CVarFlags::NoFlags)
    , r_giEmissiveProximityDistance("r_giEmissiveProximityDistance", 0.05f, "Max distance to emissive surface to give proximity boost to non-emissive surface, use any negative value to disable", CVarFlags::NoFlags)
    , r_giForceSsRaysOnly("r_giForceSsRaysOnly", false, "Force no bvh rays (for debugging)", CVarFlags::NoFlags)
    , r_giViewAngleRatio("r_giViewAngleRatio", 0.05f, "Defines minimum view angle for cull test", 0.0f, 1.0f, CVarFlags::NoFlags)
    , r_giCullEarlyOutThreshold("r_giCullEarlyOutThreshold", -10.0f, "When falling below this threshold we cull this geometry before sorting", -1000.0f, 1000.0f, CVarFlags::NoFlags)
    , r_giMaxTriangleCount("r_giMaxTriangleCount", 100000, "Max allowed triangle count in Bvh structure.", 100, 100000000, CVarFlags::NoFlags)
    , r_giPathTraceMaxMegaRayCount("r_giPathTraceMaxMegaRayCount", 2.0f, "How many rays (in millions) are traced against the BVH in a single dispatch call", 0.25f, 100.0f, CVarFlags::NoFlags)
    , r_giFlushAfterPathTrace("r_giFlushAfterPathTrace", true, "Call gl flush after each PT (sub)pass (when in HQ capturing or BVH only frame)", CVarFlags::NoFlags)
    , r_aftermathEnable("r_aftermathEnable", false, "Enable nVidia Aftermath GPU crash dumps", CVarFlags::NoFlags)
    , r_aftermathAutomaticCheckpoints("r_aftermathAutomaticCheckpoints", false, "Enable nVidia Aftermath automatic checkpoint capture (slow)", CVarFlags::NoFlags)
    , r_giViewAngleRatioRTX("r_giViewAngleRatioRTX", 0.05f, "Defines minimum view angle for cull test (RTX only)", 0.0f, 1.0f, CVarFlags::NoFlags)
    , r_giCullEarlyOutThresholdRTX("r_giCullEarlyOutThresholdRTX", -800.0f, "When falling below this threshold we cull this geometry before sorting (RTX only)", -1000.0f, 1000.0f, CVarFlags::NoFlags)
    , r_giMaxTriangleCountRTX("r_giMaxTriangleCountRTX", 400000, "Max allowed triangle count in Bvh structure (RTX only).", 100, 100000000, CVarFlags::NoFlags)
    , r_giForceDefaultParamsForRTX("r_giForceDefaultParamsForRTX", false, "If this is set to true, the non-RTX BVH params will be used even in RTX mode (useful for tests).", CVarFlags::NoFlags)
    , r_giMinMaxBvhEdgeLengthLit("r_giMinMaxBvhEdgeLengthLit", glm::vec2(2.0f, 20.0f), "If index collector/meshlet is lit, the target edge length is inter/extrapolated between these values, valid for 0 and 50m distance from the camera, respectively.", glm::vec2(0.1f, 0.1f), glm::vec2(1000.0f, 1000.0f), CVarFlags::NoFlags)
    , r_giMinMaxBvhEdgeLengthUnlit("r_giMinMaxBvhEdgeLengthUnlit", glm::vec2(20.0f, 50.0f), "If index collector/meshlet is _not_ lit, the target edge length is inter/extrapolated between these values, valid for 0 and 50m distance from the camera, respectively.", glm::vec2(0.1f, 0.1f), glm::vec2(1000.0f, 1000.0f), CVarFlags::NoFlags)
    , r_giMapletAutomaticArrayResizeEnabled("r_giMapletAutomaticArrayResizeEnabled", true, "Enabled automatic resizing of maplet arrays due to fillrate thresholds.", CVarFlags::NoFlags)
    , r_giMapletAutomaticSizeBiasEnabled("r_giMapletAutomaticSizeBiasEnabled", true, "Enabled automatic bias to size of individual maplets in case we cannot increase the array size and the fill rate is too high.", CVarFlags::NoFlags)
    , r_giMapletFillHighWatermark("r_giMapletFillHighWatermark", 0.95f, "Fraction of maplet array that must be filled for the array to be extended automatically.", 0.0f, 1.0f, CVarFlags::NoFlags)
    , r_giMapletFailedRequestsThreshold("r_giMapletFailedRequestsThreshold", 0.75f, "Percentage of request failed above which we will try to extend the array size.", 0.0f, 1.0f, CVarFlags::NoFlags)
    , r_giMapletFillLowWatermark("r_giMapletFillLowWatermark", 0.2f, "If less than r_giMapletFillLowWatermark (fraction) of maplet array is filled for r_giMapletFillLowWatermarkProcessCount process calls, the array size is decreased automatically.", 0.0f, 1.0f, CVarFlags::NoFlags)
    , r_giMapletFillLowWatermarkProcessCount("r_giMapletFillLowWatermarkProcessCount", 20, "If less than r_giMapletFillLowWatermark (fraction) of maplet array is filled for r_giMapletFillLowWatermarkProcessCount process calls, the array size is decreased automatically.", 1, 1000, CVarFlags::NoFlags)
    , r_giMapletMaximalSizeBias("r_giMapletMaximalSizeBias", 1.0f, "Maximal size bias we want to apply to keep the fill rate below the high watermark threshold if we cannot increase the array size.", 0.0f, 4.0f, CVarFlags::NoFlags)
    , r_giMapletSizeBiasStep("r_giMapletSizeBiasStep", 0.5f, "The increment we use to increase the size each time the requirements are met.", 0.0f, 4.0f, CVarFlags::NoFlags)
    , r_giMapletScreenPixelMaxResolution("r_giMapletScreenPixelMaxResolution", glm::ivec2(2560, 1440), "Max camera resolution we clamp to for the uv per screen pixel estimation in MapletSizeCalculatorBase.", glm::ivec2(1, 1), glm::ivec2(16384, 16384), CVarFlags::NoFlags)
    , r_rtSunMaxTriangleCount("r_rtSunMaxTriangleCount", -1, "Max allowed triangle count in Bvh structure.", -1, 100000000, CVarFlags::NoFlags)
    , r_rtSunMaxTriangleCountRTX("r_rtSunMaxTriangleCountRTX", -1, "Max allowed triangle count in Bvh structure.", -1, 100000000, CVarFlags::NoFlags)
    , r_rtNumBlases("r_rtNumBlases", 4, "The number of BLASes that will be created for opaque and alpha meshlets. Value of 0 indicates automatic scheduling.", 0, 128, CVarFlags::NoFlags)
{
}

// The variables are destroyed in reverse declaration order, and a pointer that appendCVars put in
// a list dangles from then on, with nothing here to remove it. The header makes this destructor
// protected and non-virtual: a derived class can destroy its base part, but outside code can't
// delete an object through a pointer to this type. Declaring it also stops the compiler from
// generating a move constructor, so moving this base falls back to copying where the members allow
// that. The new object's variables would then have new addresses, while lists filled earlier would
// still point at the old ones.
CVarsSkyPostColourAndIndirectLight::~CVarsSkyPostColourAndIndirectLight() = default;

// Takes the list by reference and adds to it, so several tables can be collected in the same
// vector: a list that already holds 10 pointers keeps them at indices 0 to 9 and gets
// r_skyBoxFromFile at index 10. Nothing checks for duplicates, so a second call on the same object
// adds the same addresses again. The pointers are non-const, so whoever holds the list can change
// variables through it. Ownership stays with this object, and holders of the list must not delete
// the entries. The method is protected, which leaves the call to a derived class.
void CVarsSkyPostColourAndIndirectLight::appendCVars(std::vector<CVarBase*>& list)
{
    // The braces form an initializer_list of CVarBase*, so each address converts from its concrete
    // type to the base, which requires that type to derive accessibly from CVarBase. Inserting the
    // whole batch at end() lets the vector grow at most once. That growth invalidates iterators
    // and references into the list that a caller still holds, but the variables themselves don't
    // move. A member left out of these braces still compiles and keeps its default, yet code that
    // walks the list won't meet it. Keep the entries in header order, since the header promises
    // that order.
    list.insert(list.end(), {
        &r_skyBoxFromFile,
        &r_skyBoxFile,
        &r_skyBoxRotation,
        &r_skyBoxUseSunSpot,
        &r_postColorTemperature,
        &r_postColorTemperatureStrength,
        &r_postSaturation,
        &r_postAutoContrast,
        &r_softwareTextureFiltering,
        &r_textureLodBias,
        &r_maxShadowMapsPerFrame,
        &r_shadowMapQualityLevels,
        &r_shadowMaxDownscaleStepsOnLowMemory,
        &r_baselineNumberOfShadowMaps,
        &r_scalingBeyondBaselineShadowMaps,
        &r_minNumberOfShadowMaps,
        &r_maxNumberOfShadowMaps,
        &r_updateAllCascades,
        &r_skyboxBrightnessCorrection,
        &r_skyboxUpdateInterval,
        &r_cubeGenerateLookups,
        &r_freezeLastCamera,
        &r_histogramDebug,
        &r_debugDecalFaces,
        &r_grass,
        &r_ssaoFilterMode,
        &r_giAmbientAmount,
        &r_alphaMinIblBrightness,
        &r_giRecalculateDiffuse,
        &r_giWaveletIterationScale,
        &r_giSkipShadows,
        &r_giTraversalCost,
        &r_giSunChangeSpeed,
        &r_giDistanceWeight,
        &r_giSurfaceAreaWeight,
        &r_giEmissiveImportance,
        &r_giEmissiveProximityDistance,
        &r_giForceSsRaysOnly,
        &r_giViewAngleRatio,
        &r_giCullEarlyOutThreshold,
        &r_giMaxTriangleCount,
        &r_giPathTraceMaxMegaRayCount,
        &r_giFlushAfterPathTrace,
        &r_aftermathEnable,
        &r_aftermathAutomaticCheckpoints,
        &r_giViewAngleRatioRTX,
        &r_giCullEarlyOutThresholdRTX,
        &r_giMaxTriangleCountRTX,
        &r_giForceDefaultParamsForRTX,
        &r_giMinMaxBvhEdgeLengthLit,
        &r_giMinMaxBvhEdgeLengthUnlit,
        &r_giMapletAutomaticArrayResizeEnabled,
        &r_giMapletAutomaticSizeBiasEnabled,
        &r_giMapletFillHighWatermark,
        &r_giMapletFailedRequestsThreshold,
        &r_giMapletFillLowWatermark,
        &r_giMapletFillLowWatermarkProcessCount,
        &r_giMapletMaximalSizeBias,
        &r_giMapletSizeBiasStep,
        &r_giMapletScreenPixelMaxResolution,
        &r_rtSunMaxTriangleCount,
        &r_rtSunMaxTriangleCountRTX,
        &r_rtNumBlases,
    });
}

} // namespace vistrel::renderer
