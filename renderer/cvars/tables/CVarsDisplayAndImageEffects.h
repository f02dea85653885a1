#pragma once

// Display, resolution and image effects: the graphics device and its debugging aids,
// sub-sampling and upscaling, rendering and window resolution, bloom, depth of field,
// anti-aliasing, debug drawing, alpha occlusion, profiling, motion blur, exposure, tone mapping
// and fog.

#include "cvars/CVarSystem.h"

#include <vector>

namespace vistrel::renderer {

class CVarsDisplayAndImageEffects {
public:
    // Device, debug context and pipeline cache
    CVarBool r_vsync;
    CVarBool r_glForceDebugContext;
    CVarBool r_glFinish;
    CVarBool r_glFinishAfterEachDraw;
    CVarInt r_glErrorLevel;
    CVarInt r_glErrorQueries;
    CVarBool r_glCheckpointing;
    CVarBool r_glCheckpointBefore;
    CVarBool r_glCheckpointAfter;
    CVarBool r_vkCheckpointing;
    CVarBool r_enableVulkanPipelineCache;

    // Sub-sampling and upscaling
    CVarFloat r_subsampleDebugOverride;
    CVarBool r_subsampleAutomatic;
    CVarInt r_subsampleTargetFps;
    CVarBool r_subsampleAllowCapturing;
    CVarFloat r_upscaleFactorOverride;
    CVarBool r_upscaleAutomatic;
    CVarInt r_upscaleAutomaticMemoryThreshold;
    CVarBool r_upscaleAllowCapturing;
    CVarFloat r_upscaleMaxFactor;

    // Resolution
    CVarIVec2 r_renderingResolution;
    CVarIVec2 r_windowResolution;
    CVarFloat r_rendererScaleFactor;
    CVarBool r_fixedRenderingResolution;

    // Bloom, depth of field and temporal anti-aliasing
    CVarFloat r_bloomIntensity;
    CVarFloat r_dofFocal;
    CVarBool r_tempAa;
    CVarFloat r_tempAaRadius;
    CVarFloat r_tempAaFeedback;
    CVarInt r_tempAaSampleCount;
    CVarBool r_tempAaValidate;
    CVarInt r_tempAaMaskVideoTextures;
    CVarFloat r_dof;
    CVarBool r_dofAutoFocus;
    CVarFloat r_dofMaxScreenFraction;
    CVarFloat r_dofAutoFocusSpeed;

    // Debug drawing
    CVarInt r_drawBoundingBoxes;
    CVarInt r_drawLightProxies;
    CVarInt r_drawLightVolumes;
    CVarInt r_debugLocalLight;

    // Alpha occlusion
    CVarBool r_drawAlphaOcclusionData;
    CVarBool r_skipAlphaOcclusionUpdate;
    CVarBool r_useAlphaOcclusionData;
    CVarInt r_alphaOcclusionAABBRays;
    CVarInt r_alphaOcclusionSurfaceRays;
    CVarInt r_alphaOcclusionPointRays;

    // Profiling
    CVarBool r_profiler;
    CVarBool r_profilerLog;
    CVarBool r_profileMode;
    CVarBool r_tracy;
    CVarVoid r_vmaDumpJson;

    // Motion blur, exposure, tone mapping, fog and wireframe
    CVarFloat r_motionblur;
    CVarFloat r_motionBlurScreenFraction;
    CVarFloat r_motionblurShutterAngle;
    CVarBool r_autoExposure;
    CVarFloat r_exposureBrightness;
    CVarFloat r_exposureAdaptionSpeed;
    CVarFloat r_tonemapHighlights;
    CVarFloat r_tonemapShadows;
    CVarFloat r_fog;
    CVarFloat r_fogHeight;
    CVarBool r_wireframe;

protected:
    CVarsDisplayAndImageEffects();
    ~CVarsDisplayAndImageEffects();

    // Appends the address of every variable above, in declaration order.
    void appendCVars(std::vector<CVarBase*>& list);
};

} // namespace vistrel::renderer
