/*
 * Builds the console variables for video recording, panoramas, sound, scripts, system detail, the
 * window caption, the web and mac targets, the host API and a screenshot test, and offers them as
 * one run of pointers. Settings and commands sit side by side, and the constructor only records
 * their names, defaults, limits and flags; the actions happen in code that uses the variables.
 * Construction comes first, then appendCVars exposes the live members to a list that does not own
 * them.
 */
#include "cvars/tables/CVarsRecordingPanoramaSoundAndWindow.h"

#include <limits>

namespace vistrel::renderer {

// Some bounds carry meaning. api_cameraHeavyReportInterval reaches down to -1 because that value
// disables the reports, while 0 is still an interval. For rec_numberOfSkippedFrames the lower
// bound of 1 also keeps zero away from the modulo in its help text. The default of sys_gpu, 7 for
// auto-detect, is also its upper bound, so a higher mode number would need a wider range. By its
// help text web_instancingThreshold compares strictly: 500 vertices times 200 instances is 100000,
// above 80000, and draws instanced, whereas 100 times 800 equals 80000 and does not.
CVarsRecordingPanoramaSoundAndWindow::CVarsRecordingPanoramaSoundAndWindow()
    : rec_showEditorUi("rec_showEditorUi", 0, "0 = disable video editor UI, 1 = enable and display editor UI, 2 = hide UI but do not disable video editor", 0, 2, CVarFlags::NoExport | CVarFlags::Public)
    , rec_drawViewfinderOverlay("rec_drawViewfinderOverlay", false, "Display viewfinder overlay", CVarFlags::Public)
    , rec_bitrateMode("rec_bitrateMode", 3, "The video Bitrate: 0 = Email, 1 = Mobile, 2 = Web, 3 = Maximum, 4 = Lossless", 0, 4, CVarFlags::Public)
    , rec_fps("rec_fps", 30, "Frames per second for the video", 1, 120, CVarFlags::Public)
    , rec_start("rec_start", "filename", "Starts the videorecording with the given parameters.", CVarFlags::NoExport | CVarFlags::Public)
    , rec_stop("rec_stop", "Stops the recording.", CVarFlags::Public)
    , rec_preview("rec_preview", "Starts a preview of the recording.", CVarFlags::NoExport | CVarFlags::Public)
    , rec_previewFromKeyframe("rec_previewFromKeyframe", 0, "Specifies which keyframe to use as a start keyframe for preview.", 0, std::numeric_limits<int>::max(), CVarFlags::NoExport | CVarFlags::Public)
    // -1 (preview till the end) must stay settable, not only be the start value.
    , rec_previewToKeyframe("rec_previewToKeyframe", -1, "Specifies which keyframe to use as an end keyframe for preview. -1 for preview till the end.", -1, std::numeric_limits<int>::max(), CVarFlags::NoExport | CVarFlags::Public)
    , rec_secondsPerBvhUpdate("rec_secondsPerBvhUpdate", 2, "The number of seconds between a new BVH update", 1, 1000, CVarFlags::NoFlags)
    , rec_pathDebugOutput("rec_pathDebugOutput", "", "Output video path calculations to the specified CSV file for debugging", CVarFlags::NoFlags)
    , rec_splineFunction("rec_splineFunction", 1, "0: catmullRom 1: nonuniformCatmullRom (for debugging - shouldn't be changed in production code)", 0, 1, CVarFlags::NoFlags)
    , rec_loadPath("rec_loadPath", "", "Load video path from specified file", CVarFlags::Public)
    , rec_savePath("rec_savePath", "", "Save video path to the specified file", CVarFlags::Public)
    , rec_numberOfFrameSamples("rec_numberOfFrameSamples", 1, "Number of frames to capture for the reference; conbine with rec_currentFrameSampleOffset", 1, 1000, CVarFlags::NoFlags)
    // 1 (keep every frame) must stay settable, so that a reset restores the default.
    , rec_numberOfSkippedFrames("rec_numberOfSkippedFrames", 1, "Skip number of frames during capture (keep frame % rec_...); keep valid movement for temporal filters", 1, 1000, CVarFlags::NoFlags)
    , rec_currentFrameSampleOffset("rec_currentFrameSampleOffset", 0, "Additional offset for currentFrameSampleIndex; creates distinct reference Images", 0, 1000, CVarFlags::NoFlags)
    , pa_resolution("pa_resolution", 2048, "Panorama resolution. Google recommends 2048 or 4096.", 32, 8192, CVarFlags::Public)
    , pa_stereo("pa_stereo", false, "If true, Vistrel will write a stereo panorama", CVarFlags::Public)
    , pa_start("pa_start", "filename", "Starts the panorama calculation at the current position", CVarFlags::NoExport | CVarFlags::Public)
    , pa_pixelCopyRatio("pa_pixelCopyRatio", 0.15f, "Fraction of the panorama source height of pixels that should be copied in one pass", 0.0f, 1.0f, CVarFlags::NoFlags)
    , pa_stop("pa_stop", "Stops the process.", CVarFlags::Public)
    , s_auralization("s_auralization", false, "Enables the realtime auralization.", CVarFlags::Public)
    , s_spawnSound("s_spawnSound", "", "Creates a sound source (specify name, (pathToFile)", CVarFlags::Public)
    , s_removeSound("s_removeSound", "", "Removes a sound source (specify name)", CVarFlags::Public)
    , s_translation("s_translation", "", "Moves a sound source (specify name, translation [glm::vec3])", CVarFlags::NoFlags)
    , s_debug("s_debug", false, "Enable Debug drawing of sound spots", CVarFlags::NoFlags)
    , s_renderSoundSources("s_renderSoundSources", true, "Enable visual rendering of sound sources", CVarFlags::NoFlags)
    , s_maxVolume("s_maxVolume", 90, "Maximal volume when listener is right at a sound source", 1, 100, CVarFlags::Public)
    , script_load("script_load", "", "loads a script", CVarFlags::Public)
    , sys_spec("sys_spec", 2, "Sets the graphics detail level:\n0 - Low\n1 - Medium\n2 - High\n3 - Ultra", 0, 3, CVarFlags::Public)
    , sys_gpu("sys_gpu", 7, "Specifies the GPU mode. See GpuMode enum for values. Default value 7 stays for AUTO_DETECT", 0, 7, CVarFlags::NoExport)
    , w_captionMode("w_captionMode", 0, "Will apply w_captionString to 0: do nothing, 1: append, 2: overwrite the window's caption", 0, 2, CVarFlags::NoExport | CVarFlags::Public)
    , w_captionString("w_captionString", "", "See w_captionMode", CVarFlags::NoExport | CVarFlags::Public)
    , w_captionIcon("w_captionIcon", false, "Enable custom caption Icon", CVarFlags::Public)
    , w_captionIconFile("w_captionIconFile", "Vistrel.ico", "Path to the icon which is displayed in the window caption", CVarFlags::NoExport | CVarFlags::Public)
    , web_enableOcclusionQueries("web_enableOcclusionQueries", true, "Whether WebGL occlusion queries are used or not", CVarFlags::NoFlags)
    , web_cullingCellSize("web_cullingCellSize", 10, "Dimension of a culling cell in one dimension", 1, 5000, CVarFlags::NoFlags)
    , web_cullingMaxQueryInterval("web_cullingMaxQueryInterval", 16, "Max number of frames between occlusion queries. Lower value: More frequent queries, but more overhead. Higher value: Higher possibility of unnecessary draws.", 1, std::numeric_limits<int>::max(), CVarFlags::NoFlags)
    , web_cullingMaxQueryIterations("web_cullingMaxQueryIterations", 5000, "Maximal number of occlusion culling query iterations per frame", 1, std::numeric_limits<int>::max(), CVarFlags::NoFlags)
    , web_instancingThreshold("web_instancingThreshold", 80000, "If vertex count * instance count > than threshold use instanced drawcall.", 1, std::numeric_limits<int>::max(), CVarFlags::NoFlags)
    , web_lod("web_lod", 1, "Static LOD level to use in web standalone.", 0, 2, CVarFlags::NoFlags)
    , web_textureResolution("web_textureResolution", glm::ivec2(512, 512), "Resolution that all scene textures have to use.", glm::ivec2(4, 4), glm::ivec2(32768, 32768), CVarFlags::NoFlags)
    , mac_textureResolution("mac_textureResolution", glm::ivec2(1024, 1024), "Scene texture array resolution for non-bindless mode.", glm::ivec2(4, 4), glm::ivec2(32768, 32768), CVarFlags::NoFlags)
    , api_cameraHeavyReportInterval("api_cameraHeavyReportInterval", -1, "Time in ms between heavy camera parameters reports (position, orientation) to the host via API. -1 to disable.", -1, 10000, CVarFlags::NoExport | CVarFlags::Public)
    , api_captureProgressReportInterval("api_captureProgressReportInterval", 50, "Minimum time in ms between capture progress updates.", 0, 1000, CVarFlags::NoExport)
    , ut_check_screenshot("ut_check_screenshot", "first", "Take a screenshot and compare to reference image", CVarFlags::NoExport | CVarFlags::Interrupt)
{
}

// No cleanup beyond the members' own destructors takes place: a recording or panorama is not
// stopped from here. Addresses given out by appendCVars become dangling at this point, so the list
// must be dropped or left unused first.
CVarsRecordingPanoramaSoundAndWindow::~CVarsRecordingPanoramaSoundAndWindow() = default;

// Appends without clearing or looking for duplicates, so call it once per object and list. The
// list receives addresses and not values: if rec_fps is changed from 30 to 60 later, the entry for
// it leads to the variable that now holds 60. This object must therefore outlive each use of the
// list.
void CVarsRecordingPanoramaSoundAndWindow::appendCVars(std::vector<CVarBase*>& list)
{
    // Commands such as rec_stop and pa_stop are listed in the same way as settings, since the list
    // only needs the common base type CVarBase. The order follows the constructor's initializers,
    // which makes the two easy to compare after an edit: a variable present there but absent here
    // is still constructed and usable by name in C++, but code that walks the list will not find
    // it. The insert may move the vector's storage, so iterators into it from before the call must
    // not be reused; the pointers stored in it stay good.
    list.insert(list.end(), {
        &rec_showEditorUi,
        &rec_drawViewfinderOverlay,
        &rec_bitrateMode,
        &rec_fps,
        &rec_start,
        &rec_stop,
        &rec_preview,
        &rec_previewFromKeyframe,
        &rec_previewToKeyframe,
        &rec_secondsPerBvhUpdate,
        &rec_pathDebugOutput,
        &rec_splineFunction,
        &rec_loadPath,
        &rec_savePath,
        &rec_numberOfFrameSamples,
        &rec_numberOfSkippedFrames,
        &rec_currentFrameSampleOffset,
        &pa_resolution,
        &pa_stereo,
        &pa_start,
        &pa_pixelCopyRatio,
        &pa_stop,
        &s_auralization,
        &s_spawnSound,
        &s_removeSound,
        &s_translation,
        &s_debug,
        &s_renderSoundSources,
        &s_maxVolume,
        &script_load,
        &sys_spec,
        &sys_gpu,
        &w_captionMode,
        &w_captionString,
        &w_captionIcon,
        &w_captionIconFile,
        &web_enableOcclusionQueries,
        &web_cullingCellSize,
        &web_cullingMaxQueryInterval,
        &web_cullingMaxQueryIterations,
        &web_instancingThreshold,
        &web_lod,
        &web_textureResolution,
        &mac_textureResolution,
        &api_cameraHeavyReportInterval,
        &api_captureProgressReportInterval,
        &ut_check_screenshot,
    });
}

} // namespace vistrel::renderer
