/*
 * Defines the defaults and limits for a group of view and shadow settings, then exposes them as
 * base pointers through a list the caller provides. The constructor creates the variables in
 * place, and the append method only publishes their addresses, so construction must come first and
 * the object must outlive every use of the list. Several settings are read together, such as a
 * mode switch and the sizes or scales that matter only in that mode, so a changed default should
 * be checked against its neighbours.
 */
#include "cvars/tables/CVarsShadowCameraAndStyle.h"

#include <limits>

namespace vistrel::renderer {

// Some values depend on others for their meaning. r_globalShadowMapMinDistance is relative to the
// box size: 0.2 of a 5000-unit box is 1000 units. Height growth starts 50 units above the global
// minimum and proceeds in steps of 50. For both r_lightViewScaleMin and r_lightViewScaleMax, 0
// selects automatic scaling and is not a literal limit. r_fovType is a float although its help
// text defines only 0 and 1. The light view settings combine two flags with a bitwise or, so both
// apply.
CVarsShadowCameraAndStyle::CVarsShadowCameraAndStyle()
    : r_chromaticAberration("r_chromaticAberration", 0.0f, "Creates Wavelength aberrations at the screen edges", 0.0f, 1.0f, CVarFlags::Public)
    , r_cascadeScale("r_cascadeScale", 0.85f, "Cascade distance scale. 0=pure logarithmic, 1=linear", 0.0f, 1.0f, CVarFlags::NoFlags)
    , r_cascadeMinUsage("r_cascadeMinUsage", 0.9f, "Min Shadow map usage before resize", 0.01f, 0.99f, CVarFlags::NoFlags)
    , r_cascadeVisualization("r_cascadeVisualization", false, "Visualize cascades with color", CVarFlags::NoFlags)
    , r_cascadeRangeScale("r_cascadeRangeScale", 0.3f, "Ratio of global AABB Size to Cascade Range", 0.00001f, 1.0f, CVarFlags::NoFlags)
    , r_cascadeRange("r_cascadeRange", 160.0f, "The absolute maximum view distance of the cascades", 1.0f, 1000.0f, CVarFlags::NoFlags)
    , r_cascadeShowFrusta("r_cascadeShowFrusta", false, "Draw frusta of sun shadow map cascades and the global sun shadow map.", CVarFlags::NoFlags)
    , r_cascadeShowMaps("r_cascadeShowMaps", false, "Shows the cascaded sun lightmaps", CVarFlags::NoFlags)
    , r_cascadeSafeZone("r_cascadeSafeZone", 0.3f, "Enlargement of the sun maps in tightfit to allow pixel snapping & edge aware redraw", 0.0f, 1.0f, CVarFlags::NoFlags)
    , r_cascadeRangeCompression("r_cascadeRangeCompression", 20.0f, "Compression for distance values in 16F", 0.01f, 1000.0f, CVarFlags::NoFlags)
    , r_cascadeTightFitForCapturing("r_cascadeTightFitForCapturing", true, "Uses readback based tightfit for capturings", CVarFlags::NoFlags)
    , r_filteredShadows("r_filteredShadows", true, "Filter shadows", CVarFlags::NoFlags)
    , r_sunShadowResolution("r_sunShadowResolution", 1024, "Sun shadow resolution", 4, 4096, CVarFlags::NoFlags)
    , r_saveSunmaps("r_saveSunmaps", "sunmaps", "Save the sun shadow maps.", CVarFlags::NoFlags)
    , r_fov("r_fov", 90.0f, "The camera's field of view", 1.0f, 179.0f, CVarFlags::Public)
    , r_fovType("r_fovType", 0.0f, "Field of view kind: 0 for horizontal, 1 for vertical.", 0.0f, 1.0f, CVarFlags::Public)
    , r_farClippingDistance("r_farClippingDistance", 17000.0f, "The far clipping plane distance. Increases view range but decreases Z precision.", 10.0f, 100000.0f, CVarFlags::NoFlags)
    , r_useGlobalShadowMap("r_useGlobalShadowMap", false, "Uses the global shadow map instead of cascaded ones", CVarFlags::NoFlags)
    , r_globalShadowMapMaxSize("r_globalShadowMapMaxSize", 5000.0f, "Maximum world space edge length of the bounding box for the global shadow map", 10.0f, 100000.0f, CVarFlags::NoFlags)
    , r_globalShadowMapMinDistance("r_globalShadowMapMinDistance", 0.2f, "At which minimum distance of the spectator to the global shadow map is the GSM moved and redrawn. This distance is relative to the bounding box size", 0.0f, 1.0f, CVarFlags::NoFlags)
    , r_globalShadowMapHeightAdaptionStart("r_globalShadowMapHeightAdaptionStart", 50.0f, "At which height (in scene units above the global bounding box minimum) does the size of the global shadow map start to grow beyond r_globalShadowMapMaxSize.", 0.0f, 100000.0f, CVarFlags::NoFlags)
    , r_globalShadowMapHeightAdaptionStep("r_globalShadowMapHeightAdaptionStep", 50.0f, "height steps at which the global shadow map grows (steps start at r_globalShadowMapHeightAdaptionStart).", 0.0f, 100000.0f, CVarFlags::NoFlags)
    , r_restmode("r_restmode", 2, "0 = deactivated, 1 = rest only when window not in focus, 2 = enter restmode when not moving", 0, 2, CVarFlags::NoFlags)
    , r_captureRecacheFrames("r_captureRecacheFrames", 16, "Number of frames that are rendered before completing a (video) capture frame in case of a flush temporal buffers event.", 0, 128, CVarFlags::NoFlags)
    , r_rollingAverageConvergenceFrames("r_rollingAverageConvergenceFrames", 16, "Number of frames that are accumulated via rolling average before convergence is complete", 0, 1024, CVarFlags::NoFlags)
    , r_forceQualityMode("r_forceQualityMode", -1, "-1= Automatically adjust, 0= Force DEFAULT, 1= Force HQ, 2= Force HQ_CAPTURING", -1, 2, CVarFlags::Public)
    , r_paperModelMode("r_paperModelMode", false, "White surfaces for stylized mode.", CVarFlags::Public)
    , r_polystyrolMode("r_polystyrolMode", false, "SSS and no specular.", CVarFlags::Public)
    , r_whiteBackground("r_whiteBackground", false, "Replaces the background with no impact on reflections", CVarFlags::Public)
    , r_polystyrolTransmission("r_polystyrolTransmission", 0.5f, "The subsurface transmission intensity", 0.0f, 1.0f, CVarFlags::Public)
    , r_emissive("r_emissive", true, "Draw emissive materials as glowing", CVarFlags::NoFlags)
    , r_outlines("r_outlines", 0.0f, "Outline Linethickness", 0.0f, 1.0f, CVarFlags::Public)
    , r_water("r_water", true, "Enable the rendering of water", CVarFlags::NoFlags)
    , r_twoPointProj("r_twoPointProj", false, "Use a two point projection for architecture", CVarFlags::Public)
    , r_projectionType("r_projectionType", 0, "Set projection type used in camera. Values must have same meanings as in shaderlib. 0 = Perspective, 1 = Orthographic", 0, 1, CVarFlags::Public)
    , r_orthoWindow("r_orthoWindow", glm::vec4(0.0f, 0.0f, 0.0f, 0.0f), "Sets the active ortho window", CVarFlags::Public)
    , r_orthoWindowZoomMinimumSize("r_orthoWindowZoomMinimumSize", 0.5f, "Minimum size a dimension of the ortho window can have when zooming via the mouse wheel.", CVarFlags::Public)
    , r_lightView("r_lightView", false, "Shows the luminance in cd/m2", CVarFlags::Public | CVarFlags::NoWebExport)
    , r_lightViewScaleMin("r_lightViewScaleMin", 0.0f, "Specifies the lightView min. scale, 0 = Automatic.", 0.0f, 1000000000.0f, CVarFlags::Public | CVarFlags::NoWebExport)
    , r_lightViewScaleMax("r_lightViewScaleMax", 0.0f, "Specifies the lightView max. scale, 0 = Automatic.", 0.0f, 1000000000.0f, CVarFlags::Public | CVarFlags::NoWebExport)
{
}

// Ends the lifetime of every setting in the group. Pointers handed out earlier by appendCVars are
// not withdrawn and dangle from here on, so whoever holds the list has to drop it or stop using it
// first.
CVarsShadowCameraAndStyle::~CVarsShadowCameraAndStyle() = default;

// Appends without clearing, so entries from other groups survive and call order determines where
// this group sits. Calling it twice on one list duplicates the whole group, since nothing compares
// against existing entries. The pointers are non-owning and lead to the live variables, so a write
// through the list changes the setting in this object.
void CVarsShadowCameraAndStyle::appendCVars(std::vector<CVarBase*>& list)
{
    // Each address converts to a base pointer, letting float, bool, vector and string settings
    // share one list. With 10 entries already present, r_chromaticAberration takes index 10 and
    // r_lightViewScaleMax index 49, giving 50 in total. A new variable needs its own line here,
    // because the compiler does not report one that was left out. Reordering lines changes the
    // position at which code walking the list meets each setting.
    list.insert(list.end(), {
        &r_chromaticAberration,
        &r_cascadeScale,
        &r_cascadeMinUsage,
        &r_cascadeVisualization,
        &r_cascadeRangeScale,
        &r_cascadeRange,
        &r_cascadeShowFrusta,
        &r_cascadeShowMaps,
        &r_cascadeSafeZone,
        &r_cascadeRangeCompression,
        &r_cascadeTightFitForCapturing,
        &r_filteredShadows,
        &r_sunShadowResolution,
        &r_saveSunmaps,
        &r_fov,
        &r_fovType,
        &r_farClippingDistance,
        &r_useGlobalShadowMap,
        &r_globalShadowMapMaxSize,
        &r_globalShadowMapMinDistance,
        &r_globalShadowMapHeightAdaptionStart,
        &r_globalShadowMapHeightAdaptionStep,
        &r_restmode,
        &r_captureRecacheFrames,
        &r_rollingAverageConvergenceFrames,
        &r_forceQualityMode,
        &r_paperModelMode,
        &r_polystyrolMode,
        &r_whiteBackground,
        &r_polystyrolTransmission,
        &r_emissive,
        &r_outlines,
        &r_water,
        &r_twoPointProj,
        &r_projectionType,
        &r_orthoWindow,
        &r_orthoWindowZoomMinimumSize,
        &r_lightView,
        &r_lightViewScaleMin,
        &r_lightViewScaleMax,
    });
}

} // namespace vistrel::renderer
