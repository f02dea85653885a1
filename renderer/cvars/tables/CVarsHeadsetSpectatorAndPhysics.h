/*
 * Declares a group of console variables as public data members of a base class that only a derived
 * class can create. Code holding the derived object reads and writes the members directly, while
 * appendCVars hands their addresses to a list of CVarBase pointers, so both routes reach the same
 * objects. The list borrows these members and must not outlive the object.
 */
#pragma once

// Headset, shaders, spectator and physics: the head-mounted display path with its mock
// device, shader reloading and saving, the spectator's walking body and navigation, and the
// physics switches.

#include "cvars/CVarSystem.h"

#include <vector>

namespace vistrel::renderer {

// Declaration order matters twice: it is the order in which the members are constructed, and the
// order appendCVars promises for the list. A new variable therefore needs a matching place in
// both.
class CVarsHeadsetSpectatorAndPhysics {
public:
    // Headset
    CVarBool vr_hmd;
    CVarBool vr_openxr;
    CVarBool vr_openxrDebugVerbose;
    CVarInt vr_perfHudMode;
    CVarIVec2 vr_menuRes;
    CVarBool vr_menuEnabled;
    CVarFloat vr_menuCollapseTime;
    CVarBool vr_menuExpanded;
    CVarFloat vr_menuWidth;
    CVarInt vr_debugUITexture;
    CVarBool vr_roomScale;
    CVarIVec2 vr_controllerDescriptionRes;
    // A CVarVoid stands for an action to trigger, not a setting to read back.
    CVarVoid vr_recenterTracking;
    CVarVoid vr_capture;
    CVarString vr_capturePath;
    CVarInt vr_captureMode;
    CVarBool vr_captureInterrupt;
    CVarInt vr_virtualCamMaxDim;
    CVarFloat vr_shutterEffectDuration;
    CVarFloat vr_virtualCamPitchOffset;
    CVarFloat vr_virtualCamSmoothing;
    CVarFloat vr_giMerge;
    CVarBool vr_foveation;
    CVarBool vr_asyncSave;
    CVarInt vr_mockDevice;
    CVarVec3 vr_mockHMDPosition;
    CVarVec4 vr_mockHMDRotation;
    CVarVec3 vr_mockLCPosition;
    CVarVec4 vr_mockLCRotation;
    CVarVec3 vr_mockRCPosition;
    CVarVec4 vr_mockRCRotation;
    CVarIVec3 vr_mockClick;
    CVarFloat vr_transformSmoothing;
    CVarString vr_VulkanInstanceExtensions;
    CVarString vr_VulkanDeviceExtensions;

    // Shaders
    CVarBool sh_dynamicReload;
    CVarString sh_saveAssembledShaders;
    CVarBool sh_showDebugMessages;

    // Spectator
    CVarBool sp_fly;
    CVarFloat sp_stepHeight;
    CVarFloat sp_height;
    CVarFloat sp_diameter;
    CVarFloat sp_mass;
    CVarFloat sp_eyeOffset;
    CVarFloat sp_mouseSmoothing;
    CVarFloat sp_flySmoothing;
    CVarFloat sp_mouseSpeedMultiplier;
    CVarFloat sp_moveSpeedMultiplier;
    CVarFloat sp_maxVRTeleportationDistance;
    CVarFloat sp_maxVRGroundTestDistance;
    CVarInt sp_showGlobalBoundingBox;
    CVarIVec3 sp_lockedTranslationAxes;
    CVarIVec2 sp_lockedRotationAxes;
    CVarBool sp_disableTeleport;
    CVarBool sp_disableLookaround;
    CVarBool sp_viewSync;
    CVarFloat sp_orthoMinRotationSpeed;
    CVarFloat sp_orthoMaxRotationSpeedWindowSize;
    CVarFloat sp_orthoWindowZoomSpeedFactor;
    CVarBool sp_orthoSpectatorBoundingBoxUpdateDisabled;

    // Physics
    CVarBool phys_debug;
    CVarBool phys_update;
    CVarVoid phys_flushTasks;
    CVarInt phys_raycastTimeout;

protected:
    // Constructor and destructor are protected, so the class cannot be created on its own. The
    // destructor is not virtual, so the derived object must be destroyed as its own type.
    CVarsHeadsetSpectatorAndPhysics();
    ~CVarsHeadsetSpectatorAndPhysics();

    // Appends the address of every variable above, in declaration order.
    void appendCVars(std::vector<CVarBase*>& list);
};

} // namespace vistrel::renderer
