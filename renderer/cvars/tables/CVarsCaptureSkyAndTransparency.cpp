/*
 * Defines the names, defaults, ranges and flags of the capture, sky and transparency variables and
 * hands out their addresses. The constructor builds each variable in place as a member, and
 * appendCVars then adds pointers to those members to a list owned by the caller. Renderer code can
 * thus use a member directly while code holding the list reaches the same object through CVarBase.
 * A new variable needs three matching entries: the declaration in the class, the initializer and
 * the line in appendCVars.
 */
#include "cvars/tables/CVarsCaptureSkyAndTransparency.h"

#include <limits>

namespace vistrel::renderer {

// Bounded entries take default, description, minimum, maximum and flags in that order;
// r_cameraCopy and r_updateShadowMaps are commands and take no default. r_sectionPlane passes no
// bounds, so its coefficients may be negative: "0 1 0 2.5" reads as the plane y = 2.5, while "0 1
// 0" has one word too few and is refused. The capture resolution's lower bound of (1, 1) excludes
// an empty image; clamping (40000, 0) to its bounds gives (32768, 1). By their descriptions,
// r_cloudHeight and r_cloudRange add up, so the defaults place the clouds from 1000 to 1500.
CVarsCaptureSkyAndTransparency::CVarsCaptureSkyAndTransparency()
    : r_showCaptureSafeFrame("r_showCaptureSafeFrame", false, "Render with the aspect ratio of configured capture resolution", CVarFlags::NoExport | CVarFlags::Public)
    , r_screenshot("r_screenshot", "screenshot", "Take a screenshot and save it to the data directory", CVarFlags::NoExport)
    , r_unscaledscreenshot("r_unscaledscreenshot", "screenshot", "Take a screenshot and save it to the data directory (without scaling the values)", CVarFlags::NoExport)
    , r_screenshotInstance("r_screenshotInstance", 0, "Set render instance ID for which the screenshot will be captured", 0, 1, CVarFlags::NoFlags)
    , r_screenshotBatch("r_screenshotBatch", "directory/filename*.extension", "Take a screenshot for each favorite view and save it to the directory in 'extension' format, replacing * with the view name", CVarFlags::NoExport)
    , r_screenshotLayered("r_screenshotLayered", false, "Save additional layers for the screenshot: materials, object IDs and depth.", CVarFlags::Public)
    , r_screenshotLayeredDepthRange("r_screenshotLayeredDepthRange", 10.0f, "Distance for the depth layer output.", 0.01f, 1000000000.0f, CVarFlags::Public)
    , r_screenshotApplyAlphaMask("r_screenshotApplyAlphaMask", false, "Apply the alpha layer in the image (if supported).", CVarFlags::Public)
    , r_captureOriginalRes("r_captureOriginalRes", false, "If true, the current screen resolution is taken for captures.", CVarFlags::Public)
    , r_captureResolution("r_captureResolution", glm::ivec2(1920, 1080), "Screenshot or Video resolution", glm::ivec2(1, 1), glm::ivec2(32768, 32768), CVarFlags::Public)
    , r_forceCaptureFinishOnClose("r_forceCaptureFinishOnClose", false, "If true, do not abort active captures when closing the renderer and wait until they are finished.", CVarFlags::NoFlags)
    , r_screenText("r_screenText", true, "enables / disables printing text to the screen", CVarFlags::NoFlags)
    , r_screenTextScale("r_screenTextScale", 1.0f, "The scale at which the screen text ist rendered.", 0.0f, 10.0f, CVarFlags::NoFlags)
    , r_camera("r_camera", "", "Sets the camera position and direction. Format: x_y_z or x_y_z_x_y_z_x_y_z", CVarFlags::Public)
    , r_cameraCopy("r_cameraCopy", "Copies the current camera position and view direction into the clipboard in the format needed by r_camera.", CVarFlags::NoFlags)
    , r_shadowMapResProj("r_shadowMapResProj", 256, "Sets the shadowmap resolution for projected- or pointlights", 16, 4096, CVarFlags::NoFlags)
    , r_forceShadowLights("r_forceShadowLights", true, "Sets all Pointlights to shadowcasters by default", CVarFlags::NoFlags)
    , r_cloudDensity("r_cloudDensity", 0.5f, "Defines the cloud density on the sky", 0.0f, 1.0f, CVarFlags::Public)
    , r_cloudVariety("r_cloudVariety", 0.5f, "The amount of non-local cloud placements", 0.0f, 1.0f, CVarFlags::Public)
    , r_cloudCirrusAmount("r_cloudCirrusAmount", 0.25f, "Defines the cloud cirrus Amount", 0.0f, 1.0f, CVarFlags::Public)
    , r_cloudHeight("r_cloudHeight", 1000.0f, "The height where the clouds start", 500.0f, 2000.0f, CVarFlags::Public)
    , r_cloudRange("r_cloudRange", 500.0f, "The cloud range from start to end", 250.0f, 6000.0f, CVarFlags::Public)
    , r_cloudOffsetX("r_cloudOffsetX", 5000.0f, "Cloud offset in X axis", 0.0f, 10000.0f, CVarFlags::NoFlags)
    , r_cloudOffsetZ("r_cloudOffsetZ", 5000.0f, "Cloud offset in Y axis", 0.0f, 10000.0f, CVarFlags::NoFlags)
    , r_cloudShadowmap("r_cloudShadowmap", true, "Cloud long distance shadows", CVarFlags::NoFlags)
    , r_cloudContrails("r_cloudContrails", 2, "Number of contrails in the high sky", 0, 150, CVarFlags::Public)
    , r_starBrightness("r_starBrightness", 1.0f, "Star brightness multiplier", 0.0f, 300.0f, CVarFlags::Public)
    , r_moonSize("r_moonSize", 1.0f, "Moon size multiplier", 0.0f, 10.0f, CVarFlags::Public)
    , r_sectionPlane("r_sectionPlane", glm::vec4(0.0f, 0.0f, 0.0f, 0.0f), "Sets the active section plane. Format: 'a b c d' for a plane with equation ax+by+cz=d, zero vector to disable", CVarFlags::Public)
    , r_lensFlare("r_lensFlare", 0.5f, "Lensflare Amount", 0.0f, 1.0f, CVarFlags::Public)
    , r_vignette("r_vignette", 0.0f, "Amount of vignetting", 0.0f, 1.0f, CVarFlags::Public)
    , r_skipSunUpdate("r_skipSunUpdate", false, "Skips the shadow map update for the cascaded shadow maps per frame", CVarFlags::NoFlags)
    , r_skipLighting("r_skipLighting", false, "Skips deferred lights", CVarFlags::NoFlags)
    , r_skipAlpha("r_skipAlpha", false, "Skip alpha pass", CVarFlags::NoFlags)
    , r_alphaMaxLayerCount("r_alphaMaxLayerCount", 4, "Max numbers of alpha layers for main camera rendering", 1, 6, CVarFlags::NoFlags)
    , r_alphaForceHighPerformancePass("r_alphaForceHighPerformancePass", false, "Force alpha high performance code path", CVarFlags::NoFlags)
    , r_alphaClearCoat("r_alphaClearCoat", true, "Render clear coat in alpha pass instead of stochastic clear coat in gi.", CVarFlags::Public)
    , r_forceAlphaFullResReflection("r_forceAlphaFullResReflection", false, "Force the top layer reflections to be calculated in full resolution.", CVarFlags::Public)
    , r_alphaInReflections("r_alphaInReflections", true, "Show alpha material in reflections", CVarFlags::NoFlags)
    , r_waterFallbackLayer("r_waterFallbackLayer", true, "Draw always water as last alpha layer", CVarFlags::NoFlags)
    , r_skipCullUpdate("r_skipCullUpdate", false, "Skip scene culling update", CVarFlags::NoFlags)
    , r_preZGBuffer("r_preZGBuffer", true, "Do early zPass before filling GBuffer", CVarFlags::NoFlags)
    , r_gBufferImageStore("r_gBufferImageStore", true, "Use imagestore to write to GBuffer targets (only works with preZ enabled", CVarFlags::NoFlags)
    , r_updateShadowMaps("r_updateShadowMaps", "Updates the shadow maps", CVarFlags::NoFlags)
    , r_defaultFontSize("r_defaultFontSize", 13.0f, "Font pixel size for screen texts", 1.0f, 50.0f, CVarFlags::NoFlags)
{
}

// The variables are members and end with this object, in reverse order of declaration. Pointers
// handed out by appendCVars dangle from then on, so whoever keeps the list must stop using it
// before this runs.
CVarsCaptureSkyAndTransparency::~CVarsCaptureSkyAndTransparency() = default;

// Adds to the end and leaves what the list already holds, so several tables can fill one list in
// turn. Nothing checks for repeats: a second call on the same list enters every variable twice.
// The pointers carry no ownership and must not be deleted; they also refer to this very object, so
// a copy of the table would need its own call.
void CVarsCaptureSkyAndTransparency::appendCVars(std::vector<CVarBase*>& list)
{
    // The addresses have different types, such as CVarBool* and CVarVec4*, and each converts to
    // CVarBase* as the braced list is built. The order written here is the order in the caller's
    // list, and it follows the declarations in the class. A variable left out still compiles and
    // works as a member, but code that goes through the list will not find it.
    list.insert(list.end(), {
        &r_showCaptureSafeFrame,
        &r_screenshot,
        &r_unscaledscreenshot,
        &r_screenshotInstance,
        &r_screenshotBatch,
        &r_screenshotLayered,
        &r_screenshotLayeredDepthRange,
        &r_screenshotApplyAlphaMask,
        &r_captureOriginalRes,
        &r_captureResolution,
        &r_forceCaptureFinishOnClose,
        &r_screenText,
        &r_screenTextScale,
        &r_camera,
        &r_cameraCopy,
        &r_shadowMapResProj,
        &r_forceShadowLights,
        &r_cloudDensity,
        &r_cloudVariety,
        &r_cloudCirrusAmount,
        &r_cloudHeight,
        &r_cloudRange,
        &r_cloudOffsetX,
        &r_cloudOffsetZ,
        &r_cloudShadowmap,
        &r_cloudContrails,
        &r_starBrightness,
        &r_moonSize,
        &r_sectionPlane,
        &r_lensFlare,
        &r_vignette,
        &r_skipSunUpdate,
        &r_skipLighting,
        &r_skipAlpha,
        &r_alphaMaxLayerCount,
        &r_alphaForceHighPerformancePass,
        &r_alphaClearCoat,
        &r_forceAlphaFullResReflection,
        &r_alphaInReflections,
        &r_waterFallbackLayer,
        &r_skipCullUpdate,
        &r_preZGBuffer,
        &r_gBufferImageStore,
        &r_updateShadowMaps,
        &r_defaultFontSize,
    });
}

} // namespace vistrel::renderer
