#pragma once

// Sky, post colour and indirect light: the sky box file, post colour adjustment, texture
// filtering, the shadow-map budget, sky updates, debugging, grass, ambient occlusion, global
// illumination budgets and BVH culling, meshlet edge lengths, maplets and the ray-traced sun.

#include "cvars/CVarSystem.h"

#include <vector>

namespace vistrel::renderer {

class CVarsSkyPostColourAndIndirectLight {
public:
    // Sky box file and post colour
    CVarBool r_skyBoxFromFile;
    CVarString r_skyBoxFile;
    CVarFloat r_skyBoxRotation;
    CVarBool r_skyBoxUseSunSpot;
    CVarFloat r_postColorTemperature;
    CVarFloat r_postColorTemperatureStrength;
    CVarFloat r_postSaturation;
    CVarBool r_postAutoContrast;

    // Texture filtering and shadow-map budget
    CVarBool r_softwareTextureFiltering;
    CVarFloat r_textureLodBias;
    CVarInt r_maxShadowMapsPerFrame;
    CVarInt r_shadowMapQualityLevels;
    CVarInt r_shadowMaxDownscaleStepsOnLowMemory;
    CVarInt r_baselineNumberOfShadowMaps;
    CVarFloat r_scalingBeyondBaselineShadowMaps;
    CVarInt r_minNumberOfShadowMaps;
    CVarInt r_maxNumberOfShadowMaps;
    CVarBool r_updateAllCascades;

    // Sky updates, debugging, grass and ambient occlusion
    CVarFloat r_skyboxBrightnessCorrection;
    CVarFloat r_skyboxUpdateInterval;
    CVarVoid r_cubeGenerateLookups;
    CVarBool r_freezeLastCamera;
    CVarBool r_histogramDebug;
    CVarBool r_debugDecalFaces;
    CVarBool r_grass;
    CVarInt r_ssaoFilterMode;

    // Global illumination, BVH culling and budgets
    CVarFloat r_giAmbientAmount;
    CVarFloat r_alphaMinIblBrightness;
    CVarBool r_giRecalculateDiffuse;
    CVarFloat r_giWaveletIterationScale;
    CVarBool r_giSkipShadows;
    CVarFloat r_giTraversalCost;
    CVarFloat r_giSunChangeSpeed;
    CVarFloat r_giDistanceWeight;
    CVarFloat r_giSurfaceAreaWeight;
    CVarFloat r_giEmissiveImportance;
    CVarFloat r_giEmissiveProximityDistance;
    CVarBool r_giForceSsRaysOnly;
    CVarFloat r_giViewAngleRatio;
    CVarFloat r_giCullEarlyOutThreshold;
    CVarInt r_giMaxTriangleCount;
    CVarFloat r_giPathTraceMaxMegaRayCount;
    CVarBool r_giFlushAfterPathTrace;
    CVarBool r_aftermathEnable;
    CVarBool r_aftermathAutomaticCheckpoints;
    CVarFloat r_giViewAngleRatioRTX;
    CVarFloat r_giCullEarlyOutThresholdRTX;
    CVarInt r_giMaxTriangleCountRTX;
    CVarBool r_giForceDefaultParamsForRTX;

    // Meshlet edge lengths, maplets and the ray-traced sun
    CVarVec2 r_giMinMaxBvhEdgeLengthLit;
    CVarVec2 r_giMinMaxBvhEdgeLengthUnlit;
    CVarBool r_giMapletAutomaticArrayResizeEnabled;
    CVarBool r_giMapletAutomaticSizeBiasEnabled;
    CVarFloat r_giMapletFillHighWatermark;
    CVarFloat r_giMapletFailedRequestsThreshold;
    CVarFloat r_giMapletFillLowWatermark;
    CVarInt r_giMapletFillLowWatermarkProcessCount;
    CVarFloat r_giMapletMaximalSizeBias;
    CVarFloat r_giMapletSizeBiasStep;
    CVarIVec2 r_giMapletScreenPixelMaxResolution;
    CVarInt r_rtSunMaxTriangleCount;
    CVarInt r_rtSunMaxTriangleCountRTX;
    CVarInt r_rtNumBlases;

protected:
    CVarsSkyPostColourAndIndirectLight();
    ~CVarsSkyPostColourAndIndirectLight();

    // Appends the address of every variable above, in declaration order.
    void appendCVars(std::vector<CVarBase*>& list);
};

} // namespace vistrel::renderer
