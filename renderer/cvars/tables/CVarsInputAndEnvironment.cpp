/*
 * Gives a group of console variables their names, start values, help texts, bounds and flags, then
 * publishes them as CVarBase pointers. The constructor must have run before appendCVars is called
 * on the finished object, and the derived class does both, since these functions are protected.
 * After that the caller's list and the public members refer to the same variables, so a change
 * made through one is seen through the other. Nothing is copied, which ties the use of the list to
 * the lifetime of this object.
 */
#include "cvars/tables/CVarsInputAndEnvironment.h"

#include <limits>

namespace vistrel::renderer {

// Arguments run name, start value, help, optional lower and upper bound, flags; the CVarVoid
// commands have no start value. The name string repeats the member's identifier, and the compiler
// does not check that they agree, so rename both together. The bounds of g_hour use -max() because
// min() for float is the smallest positive normal number, not the most negative one. The bounds of
// g_sunVec apply per component, so they alone admit (1, 1, 1), whose length is about 1.73. By its
// help text, m_removeIesHashFromFileNames has no effect until m_generateUniqueFileNames, true by
// default, is switched off.
CVarsInputAndEnvironment::CVarsInputAndEnvironment()
    : i_mouseSensitivity("i_mouseSensitivity", 1.5f, "Mouse Sensitivity", 0.0f, 10.0f, CVarFlags::Public)
    , i_doubleclickTimeout("i_doubleclickTimeout", 250, "Time (in ms) during which the second click of a double click must happen to be recognized. Increasing this tinme increased the latency until a single click is detected. 0 means Windows setting is used (defauls to 500ms).", 0, 1000, CVarFlags::Public)
    , i_xboxControllerDeadZoneAdjust("i_xboxControllerDeadZoneAdjust", 1.0f, "Deadzone: Reduces Joystick input by constant offset to avoid floating with badly calibrated joysticks The adjustment is applied as a factor.", 0.0f, 3.0f, CVarFlags::Public)
    , i_spaceMouse("i_spaceMouse", true, "Use Space Mouse", CVarFlags::Public)
    , i_mouseInvertX("i_mouseInvertX", false, "Invert mouse x-axis", CVarFlags::Public)
    , i_mouseInvertY("i_mouseInvertY", false, "Invert mouse y-axis", CVarFlags::Public)
    , i_gamepadInvertY("i_gamepadInvertY", false, "Invert gamepad y-axis", CVarFlags::Public)
    , i_touch("i_touch", true, "Enable touch controls for web implementation", CVarFlags::NoFlags)
    , i_gyro("i_gyro", true, "Enable the gyro rotation for web imlementation", CVarFlags::NoFlags)
    , i_onlyFlyingControls("i_onlyFlyingControls", false, "Reduces keyboard input to flying navigation only", CVarFlags::NoFlags)
    , i_inputDeviceUsed("i_inputDeviceUsed", 0, "Returns which input device is currently in use. Read-only (setting it will not do anything). 0 = Keyboard/Mouse; 1 = Controller. Should follow VistrelInputDevice enum", CVarFlags::Public)
    , g_delay("g_delay", 0, "Adds delay every frame. In milliseconds.", 0, 10000, CVarFlags::NoFlags)
    , g_writeManual("g_writeManual", false, "Write the console manual to CMDManual.txt. Only public CVars available to 3rd party users are written if set to true.", CVarFlags::NoFlags)
    , g_dumpValues("g_dumpValues", "Write the current console values into CMDValues.txt.", CVarFlags::NoFlags)
    , g_hour("g_hour", 12.0f, "Set the current hour. Hour can over- and underflow into adjacent days.", -std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), CVarFlags::NoExport)
    , g_year("g_year", 2017, "", 0, 3000, CVarFlags::NoExport | CVarFlags::Public)
    , g_month("g_month", 8, "", 0, 12, CVarFlags::NoExport | CVarFlags::Public)
    , g_day("g_day", 1, "", 0, 31, CVarFlags::NoExport | CVarFlags::Public)
    , g_latitude("g_latitude", 49.0f, "", -90.0f, 90.0f, CVarFlags::NoExport | CVarFlags::Public)
    , g_longitude("g_longitude", 8.4f, "", -360.0f, 360.0f, CVarFlags::NoExport | CVarFlags::Public)
    , g_mouseSunSpeed("g_mouseSunSpeed", 0.002f, "", CVarFlags::Public)
    , g_sunVec("g_sunVec", glm::vec3(0.0f, 1.0f, 0.0f), "Set sun vector explicitly", glm::vec3(-1.0f, -1.0f, -1.0f), glm::vec3(1.0f, 1.0f, 1.0f), CVarFlags::NoExport | CVarFlags::Public)
    , g_sunPower("g_sunPower", 0.8f, "The sun intensity", 0.0f, 5.0f, CVarFlags::Public)
    , g_moonPower("g_moonPower", 1.0f, "The moon intensity. 1 equals the physical brightness.", 0.0f, 500.0f, CVarFlags::Public)
    , g_trueNorthRotationOffset("g_trueNorthRotationOffset", 0.0f, "The deviation between the cartesian north axis and the actual north direction", -6.28f, 6.28f, CVarFlags::Public)
    , g_timezone("g_timezone", 0.0f, "timezone", -12.0f, 15.0f, CVarFlags::NoExport | CVarFlags::Public)
    , g_displayLoadingScreen("g_displayLoadingScreen", true, "Defines if the loading screen is currently visible", CVarFlags::NoExport | CVarFlags::Public)
    , g_loadingScreenCustom("g_loadingScreenCustom", "", "Set the custom loading Screen Texture", CVarFlags::Public)
    , g_loadingScreenOverlayTipOfTheDay("g_loadingScreenOverlayTipOfTheDay", true, "Shows the Tip of the day graphic during loading.", CVarFlags::NoExport | CVarFlags::Public)
    , g_customOverlay("g_customOverlay", false, "enable customOverlay", CVarFlags::Public)
    , g_customOverlayTexture("g_customOverlayTexture", "", "customOverlay Texture Path, relative to TEXTURE_DIR", CVarFlags::Public)
    , g_customOverlayAnchor("g_customOverlayAnchor", 0, "customOverlay 0: Center, 1: Top, 2:Bottom, 3: Left, 4:Right, 5: TopLeft, 6:TopRight, 7:BottomLeft, 8:BottomRight", 0, 8, CVarFlags::Public)
    , g_customOverlayMarginX("g_customOverlayMarginX", 0, "Margin from Screen border (Left/Right)", CVarFlags::Public)
    , g_customOverlayMarginY("g_customOverlayMarginY", 0, "Margin from Screen border (Top/Bottom)", CVarFlags::Public)
    , g_freezeAnimationTime("g_freezeAnimationTime", false, "Freezes the animation time, so animated elements don't move", CVarFlags::NoFlags)
    , g_locale("g_locale", "en-US", "Specifies the language of localised UI strings", CVarFlags::NoExport | CVarFlags::Public)
    , g_windStrength("g_windStrength", 0.0f, "Controls wind strength", 0.0f, 16.0f, CVarFlags::NoFlags)
    , g_windDirection("g_windDirection", glm::vec3(1.0f, 0.0f, 0.0f), "Controls wind direction", CVarFlags::NoFlags)
    , g_windReset("g_windReset", "Reset wind scrolling to achieve deterministic test results", CVarFlags::NoFlags)
    , m_errorMaterials("m_errorMaterials", false, "if set to true, uses error materials instead of beautiful ones", CVarFlags::NoFlags)
    , m_generateUniqueFileNames("m_generateUniqueFileNames", true, "If set to true, filenames will be guaranteed to be collisionfree on export ", CVarFlags::NoFlags)
    , m_removeIesHashFromFileNames("m_removeIesHashFromFileNames", false, "If set to true, the hash added to IES files by the plugin will be removed on export. Useful to get original IES names in CADs that support them, like Sketchup. Only applied when m_generateUniqueFileNames is false.", CVarFlags::NoFlags)
    , m_loadTexturesAsync("m_loadTexturesAsync", true, "Declares whether textures should be loaded asynchronously or on the main thread", CVarFlags::NoFlags)
    , m_forceNoTextures("m_forceNoTextures", false, "If enabled no textures will be loaded anymore. Useful e.g. for quick debug iterations to save loading time.", CVarFlags::NoFlags)
    , m_compressAlbedo("m_compressAlbedo", 2, "Compress material textures: 0 - no compression, 1 - RGB-DXT1 compression, 2 - YCoCg-DXT5 compression.", 0, 2, CVarFlags::NoFlags)
    , fb_debugLog("fb_debugLog", "When triggered will log info about all Framebuffer rendertargets.", CVarFlags::NoFlags)
    , fb_stackLog("fb_stackLog", "When triggered will log info about all Framebuffer rendertargets, including stack traces of currently active references (if COLLECT_RENDERTARGET_STACK_TRACES is defined)", CVarFlags::NoFlags)
    , fb_recordNextFrame("fb_recordNextFrame", "Record fb for the next frame and write timeline file on end", CVarFlags::NoFlags)
    , fb_showRt("fb_showRt", "", "Display rendertarget given by name. Multiple rendertargets can be separated by space. Append one of the params for special texture viewing after a '-': ALPHA, DEPTH, UINT_RGB, UINT_A1, UINT_A2, UINT_11118_A, UINT_11118, Y_UINT_11118. Append :X with X in [0,) to show a RT number X if multiple RTs match name.", CVarFlags::NoFlags)
    , fb_reuse("fb_reuse", true, "Enable/disable framebuffer reuse.", CVarFlags::NoFlags)
{
}

// Defaulted here and not in the header, so the code that destroys the members is generated in this
// source file. Members go in reverse declaration order, fb_reuse first and i_mouseSensitivity
// last. The destructor does not take their addresses back out of a list filled by appendCVars, so
// the list must not be dereferenced once this has run.
CVarsInputAndEnvironment::~CVarsInputAndEnvironment() = default;

// Adds to whatever the caller's vector already holds, so several groups can share one list, and
// the order of the calls decides the order of the groups. There is no check for duplicates: a
// second call on the same object appends the same addresses again. The pointers are not const, so
// a holder of the list can change the variables. Ownership stays with this object.
void CVarsInputAndEnvironment::appendCVars(std::vector<CVarBase*>& list)
{
    // The braces form a temporary initializer list of CVarBase pointers, to which each member's
    // address converts. Its entries are copied into the vector, so the temporary may vanish
    // afterwards. Inserting at end() leaves earlier entries in place, but the vector may
    // reallocate, which invalidates iterators the caller held. A variable left out here still
    // works as a member yet never reaches the list, and the compiler does not report it.
    list.insert(list.end(), {
        &i_mouseSensitivity,
        &i_doubleclickTimeout,
        &i_xboxControllerDeadZoneAdjust,
        &i_spaceMouse,
        &i_mouseInvertX,
        &i_mouseInvertY,
        &i_gamepadInvertY,
        &i_touch,
        &i_gyro,
        &i_onlyFlyingControls,
        &i_inputDeviceUsed,
        &g_delay,
        &g_writeManual,
        &g_dumpValues,
        &g_hour,
        &g_year,
        &g_month,
        &g_day,
        &g_latitude,
        &g_longitude,
        &g_mouseSunSpeed,
        &g_sunVec,
        &g_sunPower,
        &g_moonPower,
        &g_trueNorthRotationOffset,
        &g_timezone,
        &g_displayLoadingScreen,
        &g_loadingScreenCustom,
        &g_loadingScreenOverlayTipOfTheDay,
        &g_customOverlay,
        &g_customOverlayTexture,
        &g_customOverlayAnchor,
        &g_customOverlayMarginX,
        &g_customOverlayMarginY,
        &g_freezeAnimationTime,
        &g_locale,
        &g_windStrength,
        &g_windDirection,
        &g_windReset,
        &m_errorMaterials,
        &m_generateUniqueFileNames,
        &m_removeIesHashFromFileNames,
        &m_loadTexturesAsync,
        &m_forceNoTextures,
        &m_compressAlbedo,
        &fb_debugLog,
        &fb_stackLog,
        &fb_recordNextFrame,
        &fb_showRt,
        &fb_reuse,
    });
}

} // namespace vistrel::renderer
