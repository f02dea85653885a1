/*
 * Sets up the tunables for texture streaming, upscaling, denoising, asset selection and video
 * memory, and exposes them as one run of base-class pointers. All values start from literals in
 * the constructor, and appendCVars later passes out the addresses, so code holding the list works
 * on the same objects as code that uses the members directly. Some entries act as commands rather
 * than settings: the void ones carry no value, while vram_reserve and vram_require carry an amount
 * in megabytes. The object has to outlive the lists it has filled, because they hold plain
 * pointers.
 */
#include "cvars/tables/CVarsStreamingDenoisingSelectionAndVram.h"

#include <limits>

namespace vistrel::renderer {

// r_dlss and r_giSpecularFiltering pass ranges that match the modes in their help texts, so a new
// mode needs a higher maximum as well as new wording. sel_hover and sel_select take an (ID,
// Instance) pair and depend on BIM selection: set sel_mode to 1, then sel_hover to (42, 0) to
// hover instance 0 of entity 42. Both upscale intervals have to pass: with 30 and 5 seconds, a
// last periodic upscale at 0 s and an exit from rest mode at 28 s allow the next one at 33 s.
// Special values are -1 in vram_budgetOverride for no override and 0 in r_dlssDebugExposure for
// off.
CVarsStreamingDenoisingSelectionAndVram::CVarsStreamingDenoisingSelectionAndVram()
    : r_maxAsyncTexturesLoadingSimultaneously("r_maxAsyncTexturesLoadingSimultaneously", 10, "Amount of async loaded textures that can be loaded before they are read back (limitation to avoid large amounts of textures held in CPU memory)", 1, 10000, CVarFlags::NoFlags)
    , r_maxSynchronousTextureRequests("r_maxSynchronousTextureRequests", 2, "Amount of texture requests that will be processed synchronously", CVarFlags::NoFlags)
    , r_minFramesBetweenBindlessTextureHandleUpdate("r_minFramesBetweenBindlessTextureHandleUpdate", 30, "Limit times bindless texture handles are updated to prevent stuttering during async texture load.", CVarFlags::NoFlags)
    , r_asyncSceneChangeInterruptMinimumFrameDistance("r_asyncSceneChangeInterruptMinimumFrameDistance", 10, "Minimum amount of frames to wait between triggering SCENE_CHANGE interrupts when loading textures asynchronously.", 1, 10000, CVarFlags::NoFlags)
    , r_enableDescriptorSetCaching("r_enableDescriptorSetCaching", true, "If enabled we'll try to reuse the previously bound descriptor set if it has the same layout and resources", CVarFlags::NoFlags)
    , r_dlss("r_dlss", 0, "Controls DLSS support: 0 disabled, 1 auto-quality, 2 force ultra performance mode, 3 force performance mode, 4 force balanced, 5 force max quality mode, 6 force ultra quality mode", 0, 6, CVarFlags::NoFlags)
    , r_dlssDebugExposure("r_dlssDebugExposure", 0.0f, "Debug Exposure value used for DLSS input - debug overwrite off when 0", 0.0f, 10.0f, CVarFlags::NoFlags)
    , r_auxRenderablesDisableMSAA("r_auxRenderablesDisableMSAA", false, "Disable MSAA for AuxRenderables", CVarFlags::NoFlags)
    , r_auxRenderablesMSAAMaxResolution("r_auxRenderablesMSAAMaxResolution", 2180, "Maximum resolution for which MSAA is used with AuxRenderables", 0, 1000000, CVarFlags::NoFlags)
    , r_auxRenderablesForceContinuousBufferUpdate("r_auxRenderablesForceContinuousBufferUpdate", false, "Completely update AuxRenderable buffers every frame", CVarFlags::NoFlags)
    , r_auxRenderablesForceVisibleInCapture("r_auxRenderablesForceVisibleInCapture", false, "Force all visible AuxRenderables be visible in capture", CVarFlags::NoFlags)
    , r_mergeStandaloneIndexCollectors("r_mergeStandaloneIndexCollectors", false, "If set to true on startup, loaded serialized maps have their connectivity calculated and index collectors merged accordingly, useful for debugging selection with standalones", CVarFlags::NoExport)
    , r_requestFootprintImageAndPaths("r_requestFootprintImageAndPaths", "footprint", "Renders footprint image on next occasion and saves it to file with the given filename. Also generated paths from the image", CVarFlags::NoExport)
    , r_footprintImageResolutionPixelsPerMeter("r_footprintImageResolutionPixelsPerMeter", 20.0f, "Suggested resolution in pixels per meter for rendering the footprint image. Not guaranteed to be used because of hardware limits", 0.0f, 1000.0f, CVarFlags::NoExport)
    , r_jobsCPUTimeBudget("r_jobsCPUTimeBudget", 1.0f, "Budget (in ms) for CPU tasks per frame for GPU jobs (albedo- and light maps & AS build)", 0.0f, 1000000.0f, CVarFlags::NoFlags)
    , r_jobsGPUTimeBudget("r_jobsGPUTimeBudget", 0.75f, "Budget (in ms) for GPU tasks per frame for GPU jobs (albedo- and light maps & AS build)", 0.0f, 1000000.0f, CVarFlags::NoFlags)
    , r_ggxSamplingBias("r_ggxSamplingBias", 0.7f, "Apply GGX sampling bias.", 0.0f, 1.0f, CVarFlags::NoFlags)
    , r_giSpecularFiltering("r_giSpecularFiltering", 3, "Enable Specular filtering stages.(0=all off, 1=spatial, 2=spatial+temporal, 3=spatial+temporal+cleanup)", 0, 3, CVarFlags::NoFlags)
    , r_giNvDenoising("r_giNvDenoising", 1, "Enabled NV Denoiser (0 disabled, 1 auto-mode, 2 full-res, 3 checkerboard, 4 'half-res', 5 auto mode checkerboard, 6 auto mode 'half-res'", CVarFlags::NoFlags)
    , r_giNvDenoisingForCaptures("r_giNvDenoisingForCaptures", false, "Use the denoiser for captures (not used for VR)", CVarFlags::NoFlags)
    , r_giNvDenoisingHalfResScaleThreshold("r_giNvDenoisingHalfResScaleThreshold", 1.5f, "Use half-res denoiser in walk-through if below that threshold", CVarFlags::NoFlags)
    , r_giNvDenoisingHalfResRoughnessThreshold("r_giNvDenoisingHalfResRoughnessThreshold", 0.02f, "Specular rays with less roughness will be flushed at start of rest mode", CVarFlags::NoFlags)
    , r_giNvDenoisingSyncFrameIndex("r_giNvDenoisingSyncFrameIndex", false, "Keep denoiser internal frame sample counter and currenframeSampleIndex in sync. Used for reference Images", CVarFlags::NoFlags)
    , r_giNvDenoisingRecacheFrames("r_giNvDenoisingRecacheFrames", 8, "Number of frames rendering mode is interrupted by the NvDenoiser after a flush buffers.", CVarFlags::NoFlags)
    , sel_mode("sel_mode", 0, "Set active selection mode. Values correspond to values found in InteractionMode enum. (0=none,1=BIM,2=Single asset placement,3=Multi asset placement)", CVarFlags::NoExport)
    , sel_allowHighlightInCapture("sel_allowHighlightInCapture", false, "Allow highlight pass in capture.", CVarFlags::NoExport)
    , sel_hover("sel_hover", glm::ivec2(-1, 0), "Make entity with this (ID, Instance) hovered. Used for testing only. Selection mode (sel_mode) should be set to BIM for this to work.", CVarFlags::NoFlags)
    , sel_select("sel_select", glm::ivec2(-1, 0), "Make entity with this (ID, Instance) selected. Used for testing only. Selection mode (sel_mode) should be set to BIM for this to work.", CVarFlags::NoFlags)
    , sel_indexCollectors("sel_indexCollectors", false, "Enable index collector selection mode - used for debugging", CVarFlags::NoExport)
    , sel_faces("sel_faces", false, "Enable individual face selection mode - used for debugging", CVarFlags::NoExport)
    , sel_sceneInteractionMode("sel_sceneInteractionMode", false, "Enable asset interaction mode", CVarFlags::NoFlags)
    , sel_singleAssetEditMode("sel_singleAssetEditMode", 0, "Active single asset editing mode: 0 not active, 1 translation, 2 rotation, 3 scale. Values match PlaceholderEditKind enum.", 0, 3, CVarFlags::NoFlags)
    , sel_minimalAssetScale("sel_minimalAssetScale", 0.1f, "Scaling asset below this factor from it's initial size will not be possible.", CVarFlags::NoFlags)
    , sel_assetRotationSnapping("sel_assetRotationSnapping", 0, "Rotation gizmo snapping angle in degrees.", 0, 359, CVarFlags::NoFlags)
    , sel_multiAssetAreaMode("sel_multiAssetAreaMode", 0, "Set area selection mode for multi asset placement; corresponds to MultiAssetPlacementSelectionMode enum values from API", 0, 2, CVarFlags::NoFlags)
    , sel_multiAssetPositionsLimit("sel_multiAssetPositionsLimit", 10000, "Set the maximum number of assets positions that will be generated", CVarFlags::NoFlags)
    , sel_gridJitter("sel_gridJitter", 0.5f, "Jitter amount for jittered grid placement.", CVarFlags::NoFlags)
    , sel_gridDensityMinSpacing("sel_gridDensityMinSpacing", 0.1f, "Minimum spacing between objects in grid placement (maps to density 0)", CVarFlags::NoFlags)
    , sel_gridDensityMaxSpacing("sel_gridDensityMaxSpacing", 10.0f, "Maximum spacing between objects in grid placement (maps to density 1)", CVarFlags::NoFlags)
    , vram_logUsage("vram_logUsage", "Write current VRAM usage stats to log.", CVarFlags::NoFlags)
    , vram_budgetFallback("vram_budgetFallback", 2048, "Max GPU memory size in MB, available for our allocations if failed to determine it via graphics APIs.", CVarFlags::NoFlags)
    , vram_budgetOverride("vram_budgetOverride", -1, "Override total GPU memory budget by this value in megabytes. -1 for no override.", CVarFlags::NoFlags)
    , vram_upscaleInterval("vram_upscaleInterval", 30, "Number of seconds to wait since last periodic upscale until the next upscale is possible.", 0, 300, CVarFlags::NoFlags)
    , vram_upscaleGraceInterval("vram_upscaleGraceInterval", 5, "Number of seconds to wait since last change to non-restmode until the next upscale is possible.", 0, 300, CVarFlags::NoFlags)
    , vram_reserve("vram_reserve", 0, "Trigger reserve of the given amount of memory in megabytes.", CVarFlags::NoFlags)
    , vram_require("vram_require", 0, "Trigger require of the given amount of memory in megabytes.", CVarFlags::NoFlags)
    , vram_triggerDownscale("vram_triggerDownscale", "Trigger downscale of the memory users.", CVarFlags::NoFlags)
    , vram_triggerUpscale("vram_triggerUpscale", "Trigger upscale of the memory users.", CVarFlags::NoFlags)
{
}

// Teardown runs from vram_triggerUpscale back to r_maxAsyncTexturesLoadingSimultaneously, the
// reverse of construction. It takes no entries out of lists filled by appendCVars, so their owner
// must clear them or stop using them first. If a member's constructor throws, this destructor
// doesn't run; the language destroys just the members already built. The body is empty because the
// variables are held by value and clean up after themselves. A raw resource added to the class
// would need explicit release here.
CVarsStreamingDenoisingSelectionAndVram::~CVarsStreamingDenoisingSelectionAndVram() = default;

// Works on a fully constructed object and can be called at any later point in its life, since it
// takes addresses and reads no values; a variable changed beforehand is listed with its current
// value. Existing entries in the list stay in front, and an empty list is fine. Calling it twice
// lists the variables twice, which matters to code that expects unique names. If the vector can't
// allocate room, the exception reaches the caller and the list keeps its former contents.
void CVarsStreamingDenoisingSelectionAndVram::appendCVars(std::vector<CVarBase*>& list)
{
    // Integers, floats, booleans, strings, vectors and void commands fit in one list because each
    // is stored as a CVarBase pointer; code that needs the concrete type has to recover it through
    // the base. Position follows the header, not the alphabet or the prefix: r_dlss lands five
    // places after r_maxAsyncTexturesLoadingSimultaneously, and the sel_ and vram_ groups come
    // after the r_ ones. An entry inserted in the middle shifts those behind it, so look variables
    // up by name rather than by index. The compiler doesn't compare these braces with the class,
    // so check them by hand when members change.
    list.insert(list.end(), {
        &r_maxAsyncTexturesLoadingSimultaneously,
        &r_maxSynchronousTextureRequests,
        &r_minFramesBetweenBindlessTextureHandleUpdate,
        &r_asyncSceneChangeInterruptMinimumFrameDistance,
        &r_enableDescriptorSetCaching,
        &r_dlss,
        &r_dlssDebugExposure,
        &r_auxRenderablesDisableMSAA,
        &r_auxRenderablesMSAAMaxResolution,
        &r_auxRenderablesForceContinuousBufferUpdate,
        &r_auxRenderablesForceVisibleInCapture,
        &r_mergeStandaloneIndexCollectors,
        &r_requestFootprintImageAndPaths,
        &r_footprintImageResolutionPixelsPerMeter,
        &r_jobsCPUTimeBudget,
        &r_jobsGPUTimeBudget,
        &r_ggxSamplingBias,
        &r_giSpecularFiltering,
        &r_giNvDenoising,
        &r_giNvDenoisingForCaptures,
        &r_giNvDenoisingHalfResScaleThreshold,
        &r_giNvDenoisingHalfResRoughnessThreshold,
        &r_giNvDenoisingSyncFrameIndex,
        &r_giNvDenoisingRecacheFrames,
        &sel_mode,
        &sel_allowHighlightInCapture,
        &sel_hover,
        &sel_select,
        &sel_indexCollectors,
        &sel_faces,
        &sel_sceneInteractionMode,
        &sel_singleAssetEditMode,
        &sel_minimalAssetScale,
        &sel_assetRotationSnapping,
        &sel_multiAssetAreaMode,
        &sel_multiAssetPositionsLimit,
        &sel_gridJitter,
        &sel_gridDensityMinSpacing,
        &sel_gridDensityMaxSpacing,
        &vram_logUsage,
        &vram_budgetFallback,
        &vram_budgetOverride,
        &vram_upscaleInterval,
        &vram_upscaleGraceInterval,
        &vram_reserve,
        &vram_require,
        &vram_triggerDownscale,
        &vram_triggerUpscale,
    });
}

} // namespace vistrel::renderer
