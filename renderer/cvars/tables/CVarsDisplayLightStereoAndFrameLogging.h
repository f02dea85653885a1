#pragma once

// Display, lights, stereo and frame logging: model and index-collector debug drawing, the
// mini map, renderer error suppression, the horizon plate, debug views, view thumbnails, light
// brightness and ray casts, stereo rendering, OIT compression and frame diagnostics.

#include "cvars/CVarSystem.h"

#include <vector>

namespace vistrel::renderer {

class CVarsDisplayLightStereoAndFrameLogging {
public:
    // Model drawing, mini map, renderer errors and horizon plate
    CVarInt r_drawModelEntity;
    CVarInt r_drawIndexCollector;
    CVarBool r_miniMap;
    CVarInt r_rendererErrorSuppressLevel;
    CVarBool r_horizonPlate;
    CVarString r_horizonPlateTexture;
    CVarFloat r_horizonPlateRotation;

    // Debug views, back sides, stereo recycling and view thumbnails
    CVarInt r_stencilDebug;
    CVarInt r_alphaLayerDebug;
    CVarBool r_backsideSkip;
    CVarBool r_stereoLightRecycler;
    CVarIVec2 r_viewThumbResolution;
    CVarString r_viewThumbScreenshot;

    // Lights
    CVarFloat r_lightBrightness;
    CVarBool r_lightRaycastDebug;
    CVarBool r_lightRaycastForceRecalculation;
    CVarFloat r_lightRaycastAttenuationFactor;
    CVarFloat r_lightRaycastStartOffset;
    CVarFloat r_lightRaycastPercentile;
    CVarInt r_lightRaycastMin;
    CVarInt r_lightRaycastSecondary;
    CVarBool r_lightRaycastNeighborhood;
    CVarBool r_lightRadiusIsHeight;
    CVarBool r_initialLightRadiusAdjustment;
    CVarBool r_lightRadiusAdjustment;
    CVarBool r_lightDynamicShadows;
    CVarBool r_debugDynamicLights;

    // Stereo, OIT compression and shadow-map culling
    CVarFloat r_stereoDist;
    CVarFloat r_alphaWebScale;
    CVarFloat r_alphaWebPower;
    CVarInt r_stereoMode;
    CVarBool r_debugShadowMapCulling;
    CVarBool r_stereoModeNoCapture;

    // Frame logging
    CVarVoid r_logNextFrame;
    CVarBool r_logExecution;
    CVarVoid r_graphNextFrame;
    CVarBool r_detectInvalidValues;

protected:
    CVarsDisplayLightStereoAndFrameLogging();
    ~CVarsDisplayLightStereoAndFrameLogging();

    // Appends the address of every variable above, in declaration order.
    void appendCVars(std::vector<CVarBase*>& list);
};

} // namespace vistrel::renderer
