#pragma once

// Streaming, denoising, selection and video memory: texture streaming and descriptor sets,
// upscaling, auxiliary renderables, the footprint image, job budgets, specular filtering and
// denoising of indirect light, selection and asset placement, and the video-memory budget.

#include "cvars/CVarSystem.h"

#include <vector>

namespace vistrel::renderer {

class CVarsStreamingDenoisingSelectionAndVram {
public:
    // Texture streaming and descriptor sets
    CVarInt r_maxAsyncTexturesLoadingSimultaneously;
    CVarInt r_maxSynchronousTextureRequests;
    CVarInt r_minFramesBetweenBindlessTextureHandleUpdate;
    CVarInt r_asyncSceneChangeInterruptMinimumFrameDistance;
    CVarBool r_enableDescriptorSetCaching;

    // Upscaling, auxiliary renderables, footprint image, job budgets and sampling
    CVarInt r_dlss;
    CVarFloat r_dlssDebugExposure;
    CVarBool r_auxRenderablesDisableMSAA;
    CVarInt r_auxRenderablesMSAAMaxResolution;
    CVarBool r_auxRenderablesForceContinuousBufferUpdate;
    CVarBool r_auxRenderablesForceVisibleInCapture;
    CVarBool r_mergeStandaloneIndexCollectors;
    CVarString r_requestFootprintImageAndPaths;
    CVarFloat r_footprintImageResolutionPixelsPerMeter;
    CVarFloat r_jobsCPUTimeBudget;
    CVarFloat r_jobsGPUTimeBudget;
    CVarFloat r_ggxSamplingBias;

    // Specular filtering and denoising of indirect light
    CVarInt r_giSpecularFiltering;
    CVarInt r_giNvDenoising;
    CVarBool r_giNvDenoisingForCaptures;
    CVarFloat r_giNvDenoisingHalfResScaleThreshold;
    CVarFloat r_giNvDenoisingHalfResRoughnessThreshold;
    CVarBool r_giNvDenoisingSyncFrameIndex;
    CVarInt r_giNvDenoisingRecacheFrames;

    // Selection and asset placement
    CVarInt sel_mode;
    CVarBool sel_allowHighlightInCapture;
    CVarIVec2 sel_hover;
    CVarIVec2 sel_select;
    CVarBool sel_indexCollectors;
    CVarBool sel_faces;
    CVarBool sel_sceneInteractionMode;
    CVarInt sel_singleAssetEditMode;
    CVarFloat sel_minimalAssetScale;
    CVarInt sel_assetRotationSnapping;
    CVarInt sel_multiAssetAreaMode;
    CVarInt sel_multiAssetPositionsLimit;
    CVarFloat sel_gridJitter;
    CVarFloat sel_gridDensityMinSpacing;
    CVarFloat sel_gridDensityMaxSpacing;

    // Video memory
    CVarVoid vram_logUsage;
    CVarInt vram_budgetFallback;
    CVarInt vram_budgetOverride;
    CVarInt vram_upscaleInterval;
    CVarInt vram_upscaleGraceInterval;
    CVarInt vram_reserve;
    CVarInt vram_require;
    CVarVoid vram_triggerDownscale;
    CVarVoid vram_triggerUpscale;

protected:
    CVarsStreamingDenoisingSelectionAndVram();
    ~CVarsStreamingDenoisingSelectionAndVram();

    // Appends the address of every variable above, in declaration order.
    void appendCVars(std::vector<CVarBase*>& list);
};

} // namespace vistrel::renderer
