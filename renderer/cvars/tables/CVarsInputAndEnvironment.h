#pragma once

// Input, world clock and environment: mouse, controller and touch input, the frame delay, the
// manual and value-dump commands, date, time, place, sun and moon, the loading screen and custom
// overlay, animation time, language and wind, material loading and framebuffer debugging.

#include "cvars/CVarSystem.h"

#include <vector>

namespace vistrel::renderer {

class CVarsInputAndEnvironment {
public:
    // Input
    CVarFloat i_mouseSensitivity;
    CVarInt i_doubleclickTimeout;
    CVarFloat i_xboxControllerDeadZoneAdjust;
    CVarBool i_spaceMouse;
    CVarBool i_mouseInvertX;
    CVarBool i_mouseInvertY;
    CVarBool i_gamepadInvertY;
    CVarBool i_touch;
    CVarBool i_gyro;
    CVarBool i_onlyFlyingControls;
    CVarInt i_inputDeviceUsed;

    // Frame delay, manual and value dump
    CVarInt g_delay;
    CVarBool g_writeManual;
    CVarVoid g_dumpValues;

    // Date, time, place, sun and moon
    CVarFloat g_hour;
    CVarInt g_year;
    CVarInt g_month;
    CVarInt g_day;
    CVarFloat g_latitude;
    CVarFloat g_longitude;
    CVarFloat g_mouseSunSpeed;
    CVarVec3 g_sunVec;
    CVarFloat g_sunPower;
    CVarFloat g_moonPower;
    CVarFloat g_trueNorthRotationOffset;
    CVarFloat g_timezone;

    // Loading screen and custom overlay
    CVarBool g_displayLoadingScreen;
    CVarString g_loadingScreenCustom;
    CVarBool g_loadingScreenOverlayTipOfTheDay;
    CVarBool g_customOverlay;
    CVarString g_customOverlayTexture;
    CVarInt g_customOverlayAnchor;
    CVarInt g_customOverlayMarginX;
    CVarInt g_customOverlayMarginY;

    // Animation time, language and wind
    CVarBool g_freezeAnimationTime;
    CVarString g_locale;
    CVarFloat g_windStrength;
    CVarVec3 g_windDirection;
    CVarVoid g_windReset;

    // Material loading
    CVarBool m_errorMaterials;
    CVarBool m_generateUniqueFileNames;
    CVarBool m_removeIesHashFromFileNames;
    CVarBool m_loadTexturesAsync;
    CVarBool m_forceNoTextures;
    CVarInt m_compressAlbedo;

    // Framebuffer debugging
    CVarVoid fb_debugLog;
    CVarVoid fb_stackLog;
    CVarVoid fb_recordNextFrame;
    CVarString fb_showRt;
    CVarBool fb_reuse;

protected:
    CVarsInputAndEnvironment();
    ~CVarsInputAndEnvironment();

    // Appends the address of every variable above, in declaration order.
    void appendCVars(std::vector<CVarBase*>& list);
};

} // namespace vistrel::renderer
