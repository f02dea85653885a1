/*
 * Sets up the variables for display output, graphics API diagnostics, resolution scaling,
 * profiling and image effects, and lists them for the caller. The constructor fixes what a
 * variable is called, where it starts and how far it may go; appendCVars afterwards publishes the
 * same objects as CVarBase pointers. Several settings work in groups, such as an automatic switch
 * with its threshold and maximum factor, but nothing here enforces relations between them. Each
 * range is checked for its own variable alone, so code that reads a group has to cope with every
 * combination the ranges allow.
 */
#include "cvars/tables/CVarsDisplayAndImageEffects.h"

#include <limits>

namespace vistrel::renderer {

// The ranges hold the special values named in the descriptions, so narrowing one can remove a
// mode. r_subsampleDebugOverride needs 0 for off, r_debugLocalLight starts at its lower bound of
// -1, and r_drawLightProxies runs to 100 because values from 4 on pick a single light. The two
// resolutions differ in their limits: clamping (32, 20000) gives (64, 20000) for rendering but
// (32, 10000) for the window. With r_tempAaFeedback at 0.04, a new frame adds 4 percent, so a
// history value of 1.0 blended with a new 0.0 becomes 0.96.
CVarsDisplayAndImageEffects::CVarsDisplayAndImageEffects()
    : r_vsync("r_vsync", false, "Sets the vertical synchronisation.", CVarFlags::NoFlags)
    , r_glForceDebugContext("r_glForceDebugContext", false, "If true, forces a debug context even in release mode.", CVarFlags::NoFlags)
    , r_glFinish("r_glFinish", false, "Calls glFinish at the end of each frame to sync GPU/CPU.", CVarFlags::NoFlags)
    , r_glFinishAfterEachDraw("r_glFinishAfterEachDraw", false, "Calls glFinish at the end of draw command to sync GPU/CPU (only for error diagnosis).", CVarFlags::NoFlags)
    , r_glErrorLevel("r_glErrorLevel", 1, "Change the severity level of OpenGL debug messages at which an error is generated (0=all,1=medium and high,2=high,3=never)", 0, 3, CVarFlags::NoFlags)
    , r_glErrorQueries("r_glErrorQueries", 0, "Activates & configures intrusive calls to glGetError() in the GL executor to help in situations where the error callback is not available (e.g. Web). 0=No queries, 1=Log results, 2=Abort on error", 0, 2, CVarFlags::NoFlags)
    , r_glCheckpointing("r_glCheckpointing", false, "Inserts checkpoints to allow GPU crash debugging. This slows down Vistrel noticably.", CVarFlags::NoFlags)
    , r_glCheckpointBefore("r_glCheckpointBefore", true, "Inserts checkpoint before each draw call.", CVarFlags::NoFlags)
    , r_glCheckpointAfter("r_glCheckpointAfter", false, "Inserts checkpoint after each draw call.", CVarFlags::NoFlags)
    , r_vkCheckpointing("r_vkCheckpointing", true, "Insert Vulkan checkpoints for better crash reporting", CVarFlags::NoFlags)
    , r_enableVulkanPipelineCache("r_enableVulkanPipelineCache", true, "Enable Vulkan Pipeline Cache", CVarFlags::NoWebExport)
    , r_subsampleDebugOverride("r_subsampleDebugOverride", 0.0f, "The subsampling factor of the current render target, for debug purpose. 0=off", 0.0f, 1.0f, CVarFlags::NoFlags)
    , r_subsampleAutomatic("r_subsampleAutomatic", true, "Sets r_subsample depending on FPS", CVarFlags::NoFlags)
    , r_subsampleTargetFps("r_subsampleTargetFps", 22, "The desired FPS for subsampleAutomatic", 1, 200, CVarFlags::NoFlags)
    , r_subsampleAllowCapturing("r_subsampleAllowCapturing", false, "Use subsampled images for capturing. Used for tests.", CVarFlags::NoFlags)
    , r_upscaleFactorOverride("r_upscaleFactorOverride", 1.0f, "Forces an upscale factor between shading res and output res", 1.0f, 4.0f, CVarFlags::NoFlags)
    , r_upscaleAutomatic("r_upscaleAutomatic", true, "Use upsampling if out of memory. Doesn't apply for capturings.", CVarFlags::NoFlags)
    , r_upscaleAutomaticMemoryThreshold("r_upscaleAutomaticMemoryThreshold", 256, "Threshold of min available GPU memory in MB when automatic upscaling kicks in", 0, 4096, CVarFlags::NoFlags)
    , r_upscaleAllowCapturing("r_upscaleAllowCapturing", true, "Use upsampling if out of memory also when capturing.", CVarFlags::NoFlags)
    , r_upscaleMaxFactor("r_upscaleMaxFactor", 2.0f, "Max factor allowed upscale factor for automatic upscaling", 1.0f, 4.0f, CVarFlags::NoFlags)
    , r_renderingResolution("r_renderingResolution", glm::ivec2(1280, 720), "Rendering dimensions.", glm::ivec2(64, 64), glm::ivec2(32768, 32768), CVarFlags::NoExport | CVarFlags::Public)
    , r_windowResolution("r_windowResolution", glm::ivec2(1280, 720), "Window dimensions.", glm::ivec2(1, 1), glm::ivec2(10000, 10000), CVarFlags::NoExport | CVarFlags::Public)
    , r_rendererScaleFactor("r_rendererScaleFactor", 1.0f, "Scale Factor of the Screen/Window/View (value:= 2:retina, 1:non-retina)", 0.0f, 10.0f, CVarFlags::NoFlags)
    , r_fixedRenderingResolution("r_fixedRenderingResolution", false, "If enabled resolution will not change when window is resized.", CVarFlags::NoFlags)
    , r_bloomIntensity("r_bloomIntensity", 0.15f, "Factor to which the light entering the camera is diffused through lens imperfection.", 0.0f, 1.0f, CVarFlags::Public)
    , r_dofFocal("r_dofFocal", 2.0f, "focal distance value in meters", 0.001f, 10000.0f, CVarFlags::Public)
    , r_tempAa("r_tempAa", true, "Enables temporal AA", CVarFlags::NoFlags)
    , r_tempAaRadius("r_tempAaRadius", 1.0f, "Scales the jitter pattern", 0.0f, 10.0f, CVarFlags::NoFlags)
    , r_tempAaFeedback("r_tempAaFeedback", 0.04f, "Factor of the new frame that is mixed into the clamped history", 0.0f, 1.0f, CVarFlags::NoFlags)
    , r_tempAaSampleCount("r_tempAaSampleCount", 8, "The number of samples in the sampling pattern", 1, 128, CVarFlags::NoFlags)
    , r_tempAaValidate("r_tempAaValidate", false, "Output history only for debugging", CVarFlags::NoFlags)
    , r_tempAaMaskVideoTextures("r_tempAaMaskVideoTextures", 1, "Mask video texture areas from TempAA 1: only for HQ-Capturing, 2: always on", 0, 2, CVarFlags::NoFlags)
    , r_dof("r_dof", 0.0f, "The depth of field strength", 0.0f, 1.0f, CVarFlags::NoExport | CVarFlags::Public)
    , r_dofAutoFocus("r_dofAutoFocus", true, "Autofocus for DOF", CVarFlags::Public)
    , r_dofMaxScreenFraction("r_dofMaxScreenFraction", 0.01f, "Fraction of the whole screen that is occupied by DOF radius", 0.001f, 0.5f, CVarFlags::NoFlags)
    , r_dofAutoFocusSpeed("r_dofAutoFocusSpeed", 0.8f, "The focal adjustment speed in focalDistance^2 per second", 0.01f, 1000.0f, CVarFlags::NoFlags)
    , r_drawBoundingBoxes("r_drawBoundingBoxes", 0, "Draws bounding boxes. 1 = global bounding box, 2 = models, 3 = meshlets AABB, 4=meshlet OBB, 5=light AABB, 6=light OBB", 0, 6, CVarFlags::NoFlags)
    , r_drawLightProxies("r_drawLightProxies", 0, "Draws wireframes of light proxy meshes 1 = pointlights, 2 = spotlights, 3 = hemilights, >= 4 next nth light from the spectator", 0, 100, CVarFlags::NoFlags)
    , r_drawLightVolumes("r_drawLightVolumes", 0, "Draws Lightvolumes filled with dithering shader 1 = pointlights, 2 = spotlights, 3 = hemilights", 0, 3, CVarFlags::NoFlags)
    , r_debugLocalLight("r_debugLocalLight", -1, "Display shadowmap and ies profile for the n next clostest light.", -1, 64000, CVarFlags::NoFlags)
    , r_drawAlphaOcclusionData("r_drawAlphaOcclusionData", false, "Draws occlusion SH visualization for transparent/water objects.", CVarFlags::NoFlags)
    , r_skipAlphaOcclusionUpdate("r_skipAlphaOcclusionUpdate", false, "No occlusion updates are triggered while this is true", CVarFlags::NoFlags)
    , r_useAlphaOcclusionData("r_useAlphaOcclusionData", true, "Uses alpha occlusion data when rendering transparent/water objects.", CVarFlags::NoFlags)
    , r_alphaOcclusionAABBRays("r_alphaOcclusionAABBRays", 4, "Number of samples direction per point when sampling alpha occlusion inside an AABB.", 1, 512, CVarFlags::NoFlags)
    , r_alphaOcclusionSurfaceRays("r_alphaOcclusionSurfaceRays", 32, "Number of samples direction per point when sampling alpha occlusion on the surface.", 1, 512, CVarFlags::NoFlags)
    , r_alphaOcclusionPointRays("r_alphaOcclusionPointRays", 32, "Number of samples direction when sampling alpha occlusion from a single point.", 1, 512, CVarFlags::NoFlags)
    , r_profiler("r_profiler", false, "Shows Profiling Stats", CVarFlags::NoFlags)
    , r_profilerLog("r_profilerLog", false, "Profiler keeps a (unlimited) history", CVarFlags::NoFlags)
    , r_profileMode("r_profileMode", false, "Set convenience functions for profiling: Stable power mode, fixed rendering resolution, disable subsampling, no restmode and more.", CVarFlags::NoFlags)
    , r_tracy("r_tracy", false, "Enable tracy for internal and external profiling", CVarFlags::NoFlags)
    , r_vmaDumpJson("r_vmaDumpJson", "Dump VulkanMemoryAllocator JSON file to the logging directory", CVarFlags::NoFlags)
    , r_motionblur("r_motionblur", 1.0f, "Sets amount of motion blur", 0.0f, 1.0f, CVarFlags::Public)
    , r_motionBlurScreenFraction("r_motionBlurScreenFraction", 0.01f, "Fraction of the whole screen that is occupied by motion blur radius", 0.001f, 0.5f, CVarFlags::NoFlags)
    , r_motionblurShutterAngle("r_motionblurShutterAngle", 0.5f, "Percentage of the rotation shutter contributing to motion blur", 0.0001f, 1.0f, CVarFlags::NoFlags)
    , r_autoExposure("r_autoExposure", true, "Enables Automatic HDR Exposure", CVarFlags::Public)
    , r_exposureBrightness("r_exposureBrightness", 0.5f, "The target brightness for auto exposure or absolute brightness for manual exposure", 0.0f, 1.0f, CVarFlags::Public)
    , r_exposureAdaptionSpeed("r_exposureAdaptionSpeed", 1.2f, "Speed to adjust the virtual eye.", 0.0f, 1000.0f, CVarFlags::NoFlags)
    , r_tonemapHighlights("r_tonemapHighlights", 0.0f, "Tonemapping modification to make clamped highlights visible.", -1.0f, 1.0f, CVarFlags::Public)
    , r_tonemapShadows("r_tonemapShadows", 0.0f, "Tonemapping modification to make clamped shadows visible.", -1.0f, 1.0f, CVarFlags::Public)
    , r_fog("r_fog", 0.1f, "Atmospherical Fog Density", 0.0f, 1.0f, CVarFlags::Public)
    , r_fogHeight("r_fogHeight", 70.0f, "Atmospherical Fog Height", 0.1f, 10000.0f, CVarFlags::Public)
    , r_wireframe("r_wireframe", false, "Renders in wireframe.", CVarFlags::NoFlags)
{
}

// Defaulted because the members release what they own by themselves, and the table holds no
// resource besides them. Any list filled by appendCVars keeps its pointers after this has run, and
// nothing here removes them, so the list has to be cleared or dropped first. A handler that reads
// one of these variables must likewise not run after this point.
CVarsDisplayAndImageEffects::~CVarsDisplayAndImageEffects() = default;

// Gives code that handles variables in general, without knowing their types, access to this table.
// The caller receives the live objects and not a snapshot: a value changed through a pointer is
// the value that r_vsync or r_fog shows when read as a member, and the reverse. Call it once per
// list, after construction; entries already in the list stay in front and keep their order. The
// table does not remember the list, so later changes to the vector have no effect here.
void CVarsDisplayAndImageEffects::appendCVars(std::vector<CVarBase*>& list)
{
    // A new variable needs its line here as well as its initializer above; with the initializer
    // alone it exists and can be read by name in the code, but it is missing from the caller's
    // list. Placing the line at the same position as in the initializer list keeps the two easy to
    // compare. r_vmaDumpJson is the one command among these entries, so code walking the list must
    // expect an element whose value text is empty.
    list.insert(list.end(), {
        &r_vsync,
        &r_glForceDebugContext,
        &r_glFinish,
        &r_glFinishAfterEachDraw,
        &r_glErrorLevel,
        &r_glErrorQueries,
        &r_glCheckpointing,
        &r_glCheckpointBefore,
        &r_glCheckpointAfter,
        &r_vkCheckpointing,
        &r_enableVulkanPipelineCache,
        &r_subsampleDebugOverride,
        &r_subsampleAutomatic,
        &r_subsampleTargetFps,
        &r_subsampleAllowCapturing,
        &r_upscaleFactorOverride,
        &r_upscaleAutomatic,
        &r_upscaleAutomaticMemoryThreshold,
        &r_upscaleAllowCapturing,
        &r_upscaleMaxFactor,
        &r_renderingResolution,
        &r_windowResolution,
        &r_rendererScaleFactor,
        &r_fixedRenderingResolution,
        &r_bloomIntensity,
        &r_dofFocal,
        &r_tempAa,
        &r_tempAaRadius,
        &r_tempAaFeedback,
        &r_tempAaSampleCount,
        &r_tempAaValidate,
        &r_tempAaMaskVideoTextures,
        &r_dof,
        &r_dofAutoFocus,
        &r_dofMaxScreenFraction,
        &r_dofAutoFocusSpeed,
        &r_drawBoundingBoxes,
        &r_drawLightProxies,
        &r_drawLightVolumes,
        &r_debugLocalLight,
        &r_drawAlphaOcclusionData,
        &r_skipAlphaOcclusionUpdate,
        &r_useAlphaOcclusionData,
        &r_alphaOcclusionAABBRays,
        &r_alphaOcclusionSurfaceRays,
        &r_alphaOcclusionPointRays,
        &r_profiler,
        &r_profilerLog,
        &r_profileMode,
        &r_tracy,
        &r_vmaDumpJson,
        &r_motionblur,
        &r_motionBlurScreenFraction,
        &r_motionblurShutterAngle,
        &r_autoExposure,
        &r_exposureBrightness,
        &r_exposureAdaptionSpeed,
        &r_tonemapHighlights,
        &r_tonemapShadows,
        &r_fog,
        &r_fogHeight,
        &r_wireframe,
    });
}

} // namespace vistrel::renderer
