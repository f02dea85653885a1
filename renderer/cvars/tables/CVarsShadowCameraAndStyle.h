#pragma once

// Shadows, camera and render style: chromatic aberration, cascaded and global sun shadow
// maps, field of view and clipping, rest mode and convergence, quality mode and render styles,
// emissive materials, outlines, water, projections and the light view.

#include "cvars/CVarSystem.h"

#include <vector>

namespace vistrel::renderer {

class CVarsShadowCameraAndStyle {
public:
    // Chromatic aberration and cascaded sun shadow maps
    CVarFloat r_chromaticAberration;
    CVarFloat r_cascadeScale;
    CVarFloat r_cascadeMinUsage;
    CVarBool r_cascadeVisualization;
    CVarFloat r_cascadeRangeScale;
    CVarFloat r_cascadeRange;
    CVarBool r_cascadeShowFrusta;
    CVarBool r_cascadeShowMaps;
    CVarFloat r_cascadeSafeZone;
    CVarFloat r_cascadeRangeCompression;
    CVarBool r_cascadeTightFitForCapturing;
    CVarBool r_filteredShadows;
    CVarInt r_sunShadowResolution;
    CVarString r_saveSunmaps;

    // Camera, clipping and the global shadow map
    CVarFloat r_fov;
    CVarFloat r_fovType;
    CVarFloat r_farClippingDistance;
    CVarBool r_useGlobalShadowMap;
    CVarFloat r_globalShadowMapMaxSize;
    CVarFloat r_globalShadowMapMinDistance;
    CVarFloat r_globalShadowMapHeightAdaptionStart;
    CVarFloat r_globalShadowMapHeightAdaptionStep;

    // Rest mode, capture re-caching and convergence
    CVarInt r_restmode;
    CVarInt r_captureRecacheFrames;
    CVarInt r_rollingAverageConvergenceFrames;

    // Quality mode, render styles, emissive materials, outlines and water
    CVarInt r_forceQualityMode;
    CVarBool r_paperModelMode;
    CVarBool r_polystyrolMode;
    CVarBool r_whiteBackground;
    CVarFloat r_polystyrolTransmission;
    CVarBool r_emissive;
    CVarFloat r_outlines;
    CVarBool r_water;

    // Projection and light view
    CVarBool r_twoPointProj;
    CVarInt r_projectionType;
    CVarVec4 r_orthoWindow;
    CVarFloat r_orthoWindowZoomMinimumSize;
    CVarBool r_lightView;
    CVarFloat r_lightViewScaleMin;
    CVarFloat r_lightViewScaleMax;

protected:
    CVarsShadowCameraAndStyle();
    ~CVarsShadowCameraAndStyle();

    // Appends the address of every variable above, in declaration order.
    void appendCVars(std::vector<CVarBase*>& list);
};

} // namespace vistrel::renderer
