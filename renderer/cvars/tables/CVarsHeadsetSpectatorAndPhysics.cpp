/*
 * Defines the variables for headset rendering, shader reloading, spectator movement and physics,
 * and publishes them as a flat list of CVarBase pointers. The constructor fixes each variable's
 * name, default, help text, optional bounds and flags from constants alone, so building the object
 * depends on no headset, shader or physics state. appendCVars then adds the address of each member
 * to a list the caller owns, which lets code handle the variables without knowing this class. The
 * list shares the variables with the object instead of copying them, so a change made through a
 * pointer is seen by code that reads the member directly. The object must outlive such lists.
 */
#include "cvars/tables/CVarsHeadsetSpectatorAndPhysics.h"

#include <limits>

namespace vistrel::renderer {

// Some variables carry bounds and others do not: vr_captureMode is given 0 to 3, while
// vr_perfHudMode names modes 0 to 4 only in its help text. For vectors the bounds hold one limit
// per component, so vr_mockClick allows at most 2, 9 and 10 for controller, button and pressure.
// The mock rotations default to (0, 0, 0, 1), the identity quaternion with w last; all zeros would
// not be a rotation. Going by the help texts, sp_height 1.8 less sp_eyeOffset 0.1 puts the eyes at
// 1.7. The Vulkan extension names are separated by semicolons, so keep that separator when adding
// one.
CVarsHeadsetSpectatorAndPhysics::CVarsHeadsetSpectatorAndPhysics()
    : vr_hmd("vr_hmd", false, "Vistrel will try to initialize a HMD.", CVarFlags::NoExport | CVarFlags::Public)
    , vr_openxr("vr_openxr", false, "Vistrel will use OpenXR for VR. Remove after complete switch to OpenXR.", CVarFlags::NoExport)
    , vr_openxrDebugVerbose("vr_openxrDebugVerbose", false, "If set to true, will log verbose OpenXR information in Debug configuration.", CVarFlags::NoExport)
    , vr_perfHudMode("vr_perfHudMode", 0, "Will display the HMD perf hud info: 0 off, 1 performance summary, 2 latency, 3 render timing, 4 composite timing", CVarFlags::NoFlags)
    , vr_menuRes("vr_menuRes", glm::ivec2(500, 400), "Rendering resolution of the vr menu", glm::ivec2(1, 1), glm::ivec2(4096, 4096), CVarFlags::NoFlags)
    , vr_menuEnabled("vr_menuEnabled", false, "Enable/disable the handheld vr menu", CVarFlags::NoFlags)
    , vr_menuCollapseTime("vr_menuCollapseTime", 1.5f, "The vr menu will collapse after this time if it is not in lookat focus", 0.01f, 100.0f, CVarFlags::NoFlags)
    , vr_menuExpanded("vr_menuExpanded", false, "Enable/disable to expand/collapse vr menu", CVarFlags::NoFlags)
    , vr_menuWidth("vr_menuWidth", 0.5f, "The width of the menu plane in worldspace", 0.1f, 2.0f, CVarFlags::NoFlags)
    , vr_debugUITexture("vr_debugUITexture", 0, "Renders the VR menu (1), controller descriptions (2), or view finder (3) on screen.", 0, 3, CVarFlags::NoFlags)
    , vr_roomScale("vr_roomScale", true, "Enables/disables roomscale vr navigation.", CVarFlags::Public)
    , vr_controllerDescriptionRes("vr_controllerDescriptionRes", glm::ivec2(600, 900), "Rendering resolution of the controller descriptions texture", glm::ivec2(1, 1), glm::ivec2(4096, 4096), CVarFlags::NoFlags)
    , vr_recenterTracking("vr_recenterTracking", "Resets the tracking origin to the current head position (for seatedVR)", CVarFlags::Public)
    , vr_capture("vr_capture", "Saves the current eye texture as a screenshot to the previously defined export path.", CVarFlags::NoFlags)
    , vr_capturePath("vr_capturePath", "", "Take a screenshot during VR and save it to the directory in 'extension' format: (directory/filename*.extension)", CVarFlags::NoExport)
    , vr_captureMode("vr_captureMode", 0, "0 VR Capturing disabled, 1 EyeView CaptureMode, 2 Screenshot CaptureMode, 3 Debug capture mode (works without active HMD)", 0, 3, CVarFlags::NoFlags)
    , vr_captureInterrupt("vr_captureInterrupt", false, "Enable interrupt during vr_capture for deterministic test results.", CVarFlags::NoExport | CVarFlags::Protected)
    , vr_virtualCamMaxDim("vr_virtualCamMaxDim", 600, "Rendering resolution width of the virtual camera texture", 1, 4096, CVarFlags::NoFlags)
    , vr_shutterEffectDuration("vr_shutterEffectDuration", 0.5f, "Duration in seconds of the shutter effect when taking a capturing", 0.1f, 10.0f, CVarFlags::NoFlags)
    , vr_virtualCamPitchOffset("vr_virtualCamPitchOffset", -45.0f, "Pitch offset angle (in deg) to the controller's transformation", -90.0f, 90.0f, CVarFlags::NoFlags)
    , vr_virtualCamSmoothing("vr_virtualCamSmoothing", 0.5f, "Temporal smoothing factor for the virtual camera coordinates", 0.0f, 1.0f, CVarFlags::NoFlags)
    , vr_giMerge("vr_giMerge", 0.1f, "Ratio of other eye that is merged into the current", 0.0f, 1.0f, CVarFlags::NoFlags)
    , vr_foveation("vr_foveation", true, "Favors center for VR", CVarFlags::NoFlags)
    , vr_asyncSave("vr_asyncSave", true, "Save VR eye views asyncornously.", CVarFlags::NoExport)
    , vr_mockDevice("vr_mockDevice", 0, "Use mock device for VR. (See MockVRId for details.)", CVarFlags::NoExport)
    , vr_mockHMDPosition("vr_mockHMDPosition", glm::vec3(0.0f, 0.0f, 0.0f), "Position of the mock HMD", CVarFlags::NoExport)
    , vr_mockHMDRotation("vr_mockHMDRotation", glm::vec4(0.0f, 0.0f, 0.0f, 1.0f), "Orientation of the mock HMD, as quaternion.", CVarFlags::NoExport)
    , vr_mockLCPosition("vr_mockLCPosition", glm::vec3(0.0f, 0.0f, 0.0f), "Position of the mock left controller", CVarFlags::NoExport)
    , vr_mockLCRotation("vr_mockLCRotation", glm::vec4(0.0f, 0.0f, 0.0f, 1.0f), "Orientation of the mock left controller, as quaternion.", CVarFlags::NoExport)
    , vr_mockRCPosition("vr_mockRCPosition", glm::vec3(0.0f, 0.0f, 0.0f), "Position of the mock right controller", CVarFlags::NoExport)
    , vr_mockRCRotation("vr_mockRCRotation", glm::vec4(0.0f, 0.0f, 0.0f, 1.0f), "Orientation of the mock right controller, as quaternion.", CVarFlags::NoExport)
    , vr_mockClick("vr_mockClick", glm::ivec3(0, 0, 0), "Trigger a mock VR click (controller, button, pressure [0-10])", glm::ivec3(0, 0, 0), glm::ivec3(2, 9, 10), CVarFlags::NoExport)
    , vr_transformSmoothing("vr_transformSmoothing", 0.1f, "Factor used for VR controller transform smothing. (Used for menu and indicators.)also ", 0.0f, 0.99f, CVarFlags::NoFlags)
    , vr_VulkanInstanceExtensions("vr_VulkanInstanceExtensions", "VK_NV_external_memory_capabilities;VK_KHR_get_physical_device_properties2;XR_KHR_vulkan_enable", "Extensions needed for the vulkan instance to allow VR in vulkan.", CVarFlags::NoFlags)
    , vr_VulkanDeviceExtensions("vr_VulkanDeviceExtensions", "VK_KHR_external_memory_win32;VK_KHR_win32_keyed_mutex;VK_KHR_external_fence_win32;VK_KHR_external_semaphore_win32;VK_KHR_get_memory_requirements2", "Extensions needed for the vulkan device to allow VR in vulkan.", CVarFlags::NoFlags)
    , sh_dynamicReload("sh_dynamicReload", false, "Will reload shaders when a change in the shader directory is detected.", CVarFlags::NoFlags)
    , sh_saveAssembledShaders("sh_saveAssembledShaders", "", "Saves all currently loaded shaders into the given directory", CVarFlags::NoFlags)
    , sh_showDebugMessages("sh_showDebugMessages", false, "Logs shader debug messages if present (see ShaderDebugMessages for more info)", CVarFlags::NoFlags)
    , sp_fly("sp_fly", true, "Enable Flymode", CVarFlags::NoExport | CVarFlags::Public)
    , sp_stepHeight("sp_stepHeight", 0.3f, "Height the spectator can step up (for walking stairs etc.)", 0.0f, 10.0f, CVarFlags::Public)
    , sp_height("sp_height", 1.8f, "The height of the spectator in walk mode", 0.01f, 10.0f, CVarFlags::Public)
    , sp_diameter("sp_diameter", 0.5f, "The diameter of the spectator in walk mode", 0.01f, 10.0f, CVarFlags::Public)
    , sp_mass("sp_mass", 80.0f, "The mass of the spectator.", CVarFlags::NoFlags)
    , sp_eyeOffset("sp_eyeOffset", 0.1f, "The offset from the top of the spectator to the 'eyes'.", 0.01f, 10.0f, CVarFlags::Public)
    , sp_mouseSmoothing("sp_mouseSmoothing", 0.2f, "Sets the mouse smoothing factor", 0.0f, 0.5f, CVarFlags::Public)
    , sp_flySmoothing("sp_flySmoothing", 0.2f, "Sets the spectator fly smoothing factor", 0.0f, 0.9999f, CVarFlags::Public)
    , sp_mouseSpeedMultiplier("sp_mouseSpeedMultiplier", 1.0f, "Sets the mouse speed multiplier", 0.1f, 3.0f, CVarFlags::Public)
    , sp_moveSpeedMultiplier("sp_moveSpeedMultiplier", 1.0f, "Spectator movement speed multiplier in walk mode", 0.1f, 100.0f, CVarFlags::Public)
    , sp_maxVRTeleportationDistance("sp_maxVRTeleportationDistance", 100.0f, "The max reach of the laser beam for VR teleportation in m", 0.1f, 10000.0f, CVarFlags::NoFlags)
    , sp_maxVRGroundTestDistance("sp_maxVRGroundTestDistance", 10.0f, "The max distance we search for a valid ground position in m", 0.1f, 10000.0f, CVarFlags::NoFlags)
    , sp_showGlobalBoundingBox("sp_showGlobalBoundingBox", 0, "Show whole global bounding box from north, east, south, west or top", 0, 4, CVarFlags::NoExport)
    , sp_lockedTranslationAxes("sp_lockedTranslationAxes", glm::ivec3(0, 0, 0), "Set axis value to 1 to lock any (flymode) movement in this axis.", glm::ivec3(0, 0, 0), glm::ivec3(1, 1, 1), CVarFlags::NoFlags)
    , sp_lockedRotationAxes("sp_lockedRotationAxes", glm::ivec2(0, 0), "Set axis value to 1 to lock any rotation in this axis (yaw and pitch).", glm::ivec2(0, 0), glm::ivec2(1, 1), CVarFlags::NoFlags)
    , sp_disableTeleport("sp_disableTeleport", false, "Disable Spectator teleport", CVarFlags::NoExport)
    , sp_disableLookaround("sp_disableLookaround", false, "Disable Spectator lookaround", CVarFlags::NoExport)
    , sp_viewSync("sp_viewSync", false, "Whether CAD view sync is enabled", CVarFlags::NoExport | CVarFlags::Protected)
    , sp_orthoMinRotationSpeed("sp_orthoMinRotationSpeed", 0.1f, "Mouse rotation speed factor when ortho window has minimum zoom size.", 0.0f, 1.0f, CVarFlags::Public)
    , sp_orthoMaxRotationSpeedWindowSize("sp_orthoMaxRotationSpeedWindowSize", 20.0f, "Size of the ortho window above which there is no scaled rotation speed", CVarFlags::Public)
    , sp_orthoWindowZoomSpeedFactor("sp_orthoWindowZoomSpeedFactor", 1.0f, "Speed factor to adjust ortho window zoom speed.", CVarFlags::Public)
    , sp_orthoSpectatorBoundingBoxUpdateDisabled("sp_orthoSpectatorBoundingBoxUpdateDisabled", false, "Disable spectator positioning on global bounding box (useful for tests).", CVarFlags::Public)
    , phys_debug("phys_debug", false, "Shows debug visualsation for Physics.", CVarFlags::NoFlags)
    , phys_update("phys_update", true, "Enable physics update", CVarFlags::NoFlags)
    , phys_flushTasks("phys_flushTasks", "Ensure that all pending physics commands are executed.", CVarFlags::NoFlags)
    , phys_raycastTimeout("phys_raycastTimeout", 50, "Timeout (in ms) to wait until physics responds to a ray cast, otherwise a deadlock is assumed.", 0, 500, CVarFlags::NoFlags)
{
}

// The defaulted body does nothing beyond destroying the members, in reverse order of their
// declaration. It does not take their addresses back out of lists filled by appendCVars, because
// the object keeps no record of those lists. Whoever owns such a list has to stop using it before
// this object goes away; reading an entry afterwards is undefined behaviour. Deleting the entries
// is not the list owner's job either, since they are members of this object and were not allocated
// one by one.
CVarsHeadsetSpectatorAndPhysics::~CVarsHeadsetSpectatorAndPhysics() = default;

// Takes the list by reference and extends it at the end, so several groups of variables can be
// gathered into one list by calling their append methods in turn, and the order of those calls
// decides the order of the groups. This group adds 64 entries: a list that already holds 37 ends
// up with 101, and the new ones occupy indices 37 to 100. An empty list is fine. Call it once per
// list, since existing entries are neither looked at nor replaced and a repeat would add the same
// 64 addresses again.
void CVarsHeadsetSpectatorAndPhysics::appendCVars(std::vector<CVarBase*>& list)
{
    // Entries follow the order of the constructor's initializers: headset first, then shaders,
    // spectator and physics, so vr_hmd comes first and phys_raycastTimeout last. Keeping the two
    // in step makes a missing entry easy to spot by comparing them, which matters because the
    // compiler does not report one. Each address converts to a CVarBase pointer, so the concrete
    // type is no longer visible from the list. Triggers such as vr_recenterTracking, vr_capture
    // and phys_flushTasks are entered like the rest although they have no default value, so code
    // walking the list must not assume that each entry holds one.
    list.insert(list.end(), {
        &vr_hmd,
        &vr_openxr,
        &vr_openxrDebugVerbose,
        &vr_perfHudMode,
        &vr_menuRes,
        &vr_menuEnabled,
        &vr_menuCollapseTime,
        &vr_menuExpanded,
        &vr_menuWidth,
        &vr_debugUITexture,
        &vr_roomScale,
        &vr_controllerDescriptionRes,
        &vr_recenterTracking,
        &vr_capture,
        &vr_capturePath,
        &vr_captureMode,
        &vr_captureInterrupt,
        &vr_virtualCamMaxDim,
        &vr_shutterEffectDuration,
        &vr_virtualCamPitchOffset,
        &vr_virtualCamSmoothing,
        &vr_giMerge,
        &vr_foveation,
        &vr_asyncSave,
        &vr_mockDevice,
        &vr_mockHMDPosition,
        &vr_mockHMDRotation,
        &vr_mockLCPosition,
        &vr_mockLCRotation,
        &vr_mockRCPosition,
        &vr_mockRCRotation,
        &vr_mockClick,
        &vr_transformSmoothing,
        &vr_VulkanInstanceExtensions,
        &vr_VulkanDeviceExtensions,
        &sh_dynamicReload,
        &sh_saveAssembledShaders,
        &sh_showDebugMessages,
        &sp_fly,
        &sp_stepHeight,
        &sp_height,
        &sp_diameter,
        &sp_mass,
        &sp_eyeOffset,
        &sp_mouseSmoothing,
        &sp_flySmoothing,
        &sp_mouseSpeedMultiplier,
        &sp_moveSpeedMultiplier,
        &sp_maxVRTeleportationDistance,
        &sp_maxVRGroundTestDistance,
        &sp_showGlobalBoundingBox,
        &sp_lockedTranslationAxes,
        &sp_lockedRotationAxes,
        &sp_disableTeleport,
        &sp_disableLookaround,
        &sp_viewSync,
        &sp_orthoMinRotationSpeed,
        &sp_orthoMaxRotationSpeedWindowSize,
        &sp_orthoWindowZoomSpeedFactor,
        &sp_orthoSpectatorBoundingBoxUpdateDisabled,
        &phys_debug,
        &phys_update,
        &phys_flushTasks,
        &phys_raycastTimeout,
    });
}

} // namespace vistrel::renderer
