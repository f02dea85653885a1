#pragma once

// Capture, sky and transparency: screenshots and their layers, capture resolution, screen
// text and camera, shadows of local lights, clouds, stars and moon, the section plane, lens flare
// and vignette, skipping switches, the transparency pass and the G-buffer.

#include "cvars/CVarSystem.h"

#include <vector>

namespace vistrel::renderer {

class CVarsCaptureSkyAndTransparency {
public:
    // Capture
    CVarBool r_showCaptureSafeFrame;
    CVarString r_screenshot;
    CVarString r_unscaledscreenshot;
    CVarInt r_screenshotInstance;
    CVarString r_screenshotBatch;
    CVarBool r_screenshotLayered;
    CVarFloat r_screenshotLayeredDepthRange;
    CVarBool r_screenshotApplyAlphaMask;
    CVarBool r_captureOriginalRes;
    CVarIVec2 r_captureResolution;
    CVarBool r_forceCaptureFinishOnClose;

    // Screen text and camera
    CVarBool r_screenText;
    CVarFloat r_screenTextScale;
    CVarString r_camera;
    CVarVoid r_cameraCopy;

    // Shadows of local lights
    CVarInt r_shadowMapResProj;
    CVarBool r_forceShadowLights;

    // Sky
    CVarFloat r_cloudDensity;
    CVarFloat r_cloudVariety;
    CVarFloat r_cloudCirrusAmount;
    CVarFloat r_cloudHeight;
    CVarFloat r_cloudRange;
    CVarFloat r_cloudOffsetX;
    CVarFloat r_cloudOffsetZ;
    CVarBool r_cloudShadowmap;
    CVarInt r_cloudContrails;
    CVarFloat r_starBrightness;
    CVarFloat r_moonSize;

    // Section plane, lens flare and vignette
    CVarVec4 r_sectionPlane;
    CVarFloat r_lensFlare;
    CVarFloat r_vignette;

    // Skipping switches, transparency, G-buffer, shadow-map update and font size
    CVarBool r_skipSunUpdate;
    CVarBool r_skipLighting;
    CVarBool r_skipAlpha;
    CVarInt r_alphaMaxLayerCount;
    CVarBool r_alphaForceHighPerformancePass;
    CVarBool r_alphaClearCoat;
    CVarBool r_forceAlphaFullResReflection;
    CVarBool r_alphaInReflections;
    CVarBool r_waterFallbackLayer;
    CVarBool r_skipCullUpdate;
    CVarBool r_preZGBuffer;
    CVarBool r_gBufferImageStore;
    CVarVoid r_updateShadowMaps;
    CVarFloat r_defaultFontSize;

protected:
    CVarsCaptureSkyAndTransparency();
    ~CVarsCaptureSkyAndTransparency();

    // Appends the address of every variable above, in declaration order.
    void appendCVars(std::vector<CVarBase*>& list);
};

} // namespace vistrel::renderer
