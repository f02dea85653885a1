/*
 * Sets up a group of renderer variables with their names, defaults, help texts, bounds and flags,
 * then hands out their addresses as CVarBase pointers so that one list can hold booleans, numbers,
 * strings and triggers alike. The constructor does all of the setup and appendCVars only reads
 * addresses, so it can be called as soon as the object is built. The variables live inside the
 * object and the list merely borrows them. A new variable therefore needs a declaration in the
 * class, an initializer in the constructor and an entry in appendCVars.
 */
#include "cvars/tables/CVarsDisplayLightStereoAndFrameLogging.h"

#include <limits>

namespace vistrel::renderer {

// Members are built in the order the class declares them, whatever the order here, so keep both
// the same. Arguments run name, default, help text, then minimum and maximum where there are
// bounds, then flags; the CVarVoid triggers take no default. A default of -1 lies below the first
// valid index and selects nothing. By its help text, r_rendererErrorSuppressLevel drops errors at
// or above its value: with 13, level 12 is still reported while 13 and 14 are ignored, so lowering
// it hides more. r_horizonPlateRotation counts full turns, so 0.25 means 90 degrees.
CVarsDisplayLightStereoAndFrameLogging::CVarsDisplayLightStereoAndFrameLogging()
    : r_drawModelEntity("r_drawModelEntity", -1, "Draw a model entity with a specific index", -1, 100000, CVarFlags::NoFlags)
    , r_drawIndexCollector("r_drawIndexCollector", -1, "Draw only a specific index collector when r_drawModelEntity is active", -1, 100000, CVarFlags::NoFlags)
    , r_miniMap("r_miniMap", false, "Show a minimap in the screen corner", CVarFlags::Public)
    , r_rendererErrorSuppressLevel("r_rendererErrorSuppressLevel", 13, "Renderer errors that are >= this level will be ignored", 1, 14, CVarFlags::NoFlags)
    , r_horizonPlate("r_horizonPlate", true, "Toggles the horizon plate", CVarFlags::Public)
    , r_horizonPlateTexture("r_horizonPlateTexture", "Razovavo/whiteGround.png", "Defines the HorizonPlate texture file", CVarFlags::Public)
    , r_horizonPlateRotation("r_horizonPlateRotation", 0.0f, "Rotation for the HorizonPlate: 1.0 equals 2PI", 0.0f, 1.0f, CVarFlags::Public)
    , r_stencilDebug("r_stencilDebug", 0, "Draws a certain stencil bit as a debug color", 0, 8, CVarFlags::NoFlags)
    , r_alphaLayerDebug("r_alphaLayerDebug", -1, "Debug draws depth value of specific alpha depth layer", -1, 8, CVarFlags::NoFlags)
    , r_backsideSkip("r_backsideSkip", false, "Skips backside rendering", CVarFlags::NoFlags)
    , r_stereoLightRecycler("r_stereoLightRecycler", true, "Recycles certain passes when stereo is active", CVarFlags::NoFlags)
    , r_viewThumbResolution("r_viewThumbResolution", glm::ivec2(320, 180), "Rendering resolution of the favorite view thumbs", glm::ivec2(1, 1), glm::ivec2(4096, 4096), CVarFlags::NoFlags)
    , r_viewThumbScreenshot("r_viewThumbScreenshot", "screenshot", "Saves the first view thumbnail, debug only.", CVarFlags::NoExport)
    , r_lightBrightness("r_lightBrightness", 1.0f, "Global light brightness level", 0.0f, std::numeric_limits<float>::max(), CVarFlags::Public)
    , r_lightRaycastDebug("r_lightRaycastDebug", false, "Draws debug lines for the light mesh adaption rays", CVarFlags::NoFlags)
    , r_lightRaycastForceRecalculation("r_lightRaycastForceRecalculation", false, "Forces recalculation of the light radius adjustment even for serialized content (use for light tests).", CVarFlags::NoFlags)
    , r_lightRaycastAttenuationFactor("r_lightRaycastAttenuationFactor", 1.45f, "The light source attenuation factor to hide the radius boundary", 0.1f, 10.0f, CVarFlags::NoFlags)
    , r_lightRaycastStartOffset("r_lightRaycastStartOffset", 0.15f, "The start offset to avoid light fixtures", 0.0f, 10.0f, CVarFlags::NoFlags)
    , r_lightRaycastPercentile("r_lightRaycastPercentile", 0.8f, "The percentage of rays to consider for depth calculation of lights.", 0.0f, 1.0f, CVarFlags::NoFlags)
    , r_lightRaycastMin("r_lightRaycastMin", 4, "The minimum number of rays to cast for light radius evaluation.", 1, 1000, CVarFlags::NoFlags)
    , r_lightRaycastSecondary("r_lightRaycastSecondary", 7, "The threshold below which biased secondary rays will be traced.", 0, 1000, CVarFlags::NoFlags)
    , r_lightRaycastNeighborhood("r_lightRaycastNeighborhood", true, "Also include radius adjustments of lights in vincinity after raycast.", CVarFlags::NoFlags)
    , r_lightRadiusIsHeight("r_lightRadiusIsHeight", false, "Use the height of the light as radius. This is used to create a reference to compare lighting area of effect algorithms against.", CVarFlags::NoFlags)
    , r_initialLightRadiusAdjustment("r_initialLightRadiusAdjustment", true, "Rescale light radii to match light intensity during loading.", CVarFlags::Public)
    , r_lightRadiusAdjustment("r_lightRadiusAdjustment", true, "Automatic adjustment of light radii to fit scene physics.", CVarFlags::Public)
    , r_lightDynamicShadows("r_lightDynamicShadows", true, "Continously update light's shadow map if dynamic objects are visible from it", CVarFlags::Public)
    , r_debugDynamicLights("r_debugDynamicLights", false, "Mark dynamic lights with red color.", CVarFlags::Public)
    , r_stereoDist("r_stereoDist", 0.08f, "Sets the distance between the eyes in meters", 0.0f, 1.0f, CVarFlags::Public)
    , r_alphaWebScale("r_alphaWebScale", 3000.0f, "The scale multiplier for the OIT compression", 0.001f, 100000.0f, CVarFlags::NoFlags)
    , r_alphaWebPower("r_alphaWebPower", 3.0f, "The power for the OIT compression", 0.001f, 100000.0f, CVarFlags::NoFlags)
    , r_stereoMode("r_stereoMode", 0, "0=Off, 1=Side by Side Stereo in half-width resolution, 2=Side by Side Stereo in full width resolution", 0, 2, CVarFlags::NoExport | CVarFlags::Public)
    , r_debugShadowMapCulling("r_debugShadowMapCulling", false, "Debug draws the culled shadowmap geometry for the closest light source. Trigger cvar to update closest light.", CVarFlags::NoFlags)
    , r_stereoModeNoCapture("r_stereoModeNoCapture", true, "By default, stereoMode is turned off when starting a capture. This behavior can be turned off to export the results of the eyes for testing.", CVarFlags::NoFlags)
    , r_logNextFrame("r_logNextFrame", "When triggered will log info about render operations in the next frame", CVarFlags::NoFlags)
    , r_logExecution("r_logExecution", false, "When triggered will log info about all render operations", CVarFlags::NoFlags)
    , r_graphNextFrame("r_graphNextFrame", "When triggered will create a render graph for the next frame and store it in a file (FrameGraph.gv)", CVarFlags::NoFlags)
    , r_detectInvalidValues("r_detectInvalidValues", false, "When set to true will detect NaNs and INFs in drawcalls performed by the RenderExecutor.", CVarFlags::NoFlags)
{
}

// Destroys the variables in reverse order of declaration, after which each pointer that
// appendCVars put into a list dangles, so such a list must be dropped or left unread by then.
// Being protected and not virtual, it runs as part of destroying a derived object; outside code
// cannot delete through a pointer to this class.
CVarsDisplayLightStereoAndFrameLogging::~CVarsDisplayLightStereoAndFrameLogging() = default;

// Adds to whatever the caller's list already holds and never clears it: a list of 10 pointers has
// 47 after one call. There is no check for duplicates, so a second call with the same list enters
// each variable twice. The pointers refer to this very object, not to a copy of it, and ownership
// stays here.
void CVarsDisplayLightStereoAndFrameLogging::appendCVars(std::vector<CVarBase*>& list)
{
    // The braced list becomes an initializer list of CVarBase pointers, which is why variables of
    // different types can stand side by side. Nothing ties it to the constructor: a variable
    // forgotten here still compiles and works as a member, but is absent from the list. The insert
    // may reallocate the vector, so iterators the caller took earlier can become invalid, while
    // the variables themselves do not move.
    list.insert(list.end(), {
        &r_drawModelEntity,
        &r_drawIndexCollector,
        &r_miniMap,
        &r_rendererErrorSuppressLevel,
        &r_horizonPlate,
        &r_horizonPlateTexture,
        &r_horizonPlateRotation,
        &r_stencilDebug,
        &r_alphaLayerDebug,
        &r_backsideSkip,
        &r_stereoLightRecycler,
        &r_viewThumbResolution,
        &r_viewThumbScreenshot,
        &r_lightBrightness,
        &r_lightRaycastDebug,
        &r_lightRaycastForceRecalculation,
        &r_lightRaycastAttenuationFactor,
        &r_lightRaycastStartOffset,
        &r_lightRaycastPercentile,
        &r_lightRaycastMin,
        &r_lightRaycastSecondary,
        &r_lightRaycastNeighborhood,
        &r_lightRadiusIsHeight,
        &r_initialLightRadiusAdjustment,
        &r_lightRadiusAdjustment,
        &r_lightDynamicShadows,
        &r_debugDynamicLights,
        &r_stereoDist,
        &r_alphaWebScale,
        &r_alphaWebPower,
        &r_stereoMode,
        &r_debugShadowMapCulling,
        &r_stereoModeNoCapture,
        &r_logNextFrame,
        &r_logExecution,
        &r_graphNextFrame,
        &r_detectInvalidValues,
    });
}

} // namespace vistrel::renderer
