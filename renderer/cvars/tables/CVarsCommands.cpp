/*
 * Defines the console commands and the test, benchmark, debugging and entity variables, and lists
 * them for the caller. Actions without a stored value are CVarVoid members; actions that need an
 * argument are string, number or vector variables whose value is that argument. This code only
 * describes them: what a command does happens in whatever reacts to the variable. Construction
 * must come first, since appendCVars passes on the addresses of the finished members.
 */
#include "cvars/tables/CVarsCommands.h"

#include <limits>

namespace vistrel::renderer {

// The first string is the console name and matches the member's name, so renaming one calls for
// renaming the other. crash_sim reads two integers, phase and cause: "2 1" asks for an unhandled
// exception in the main loop, "2" alone is refused, and the default (0, 0) means no crash. It has
// no explicit bounds, so clamping does not hold it to the listed phases. em_parallelogram takes
// nine numbers, more than the four components of the largest vector type, and is therefore kept as
// a string. The Interrupt flag is set on processCommands, bm_start and the three waitfor_
// variables.
CVarsCommands::CVarsCommands()
    : crash("crash", "Crashes the application.", CVarFlags::NoFlags)
    , crash_sim("crash_sim", glm::ivec2(0, 0), "Can crash the application in different locations and with different causes. Used for tests. First parameter is the phase (0=nocrash, 1=init,2=main loop,3=shutdown), second is the cause (0=null-pointer,1=unhandled exception)", CVarFlags::NoFlags)
    , crash_context_loss("crash_context_loss", "Crashes by provoking a GPU context loss through an infinite loop in the shader.", CVarFlags::NoFlags)
    , crash_device_loss("crash_device_loss", "Crashes by provoking a Vulkan device loss through an infinite loop in the shader.", CVarFlags::NoFlags)
    , triggerErrorCallback("triggerErrorCallback", "Triggers a renderer error callback. Used for tests.", CVarFlags::NoFlags)
    , exit("exit", "Quits the application.", CVarFlags::NoFlags)
    , processCommands("processCommands", true, "Whether console commands are processed or not.", CVarFlags::Interrupt)
    , loadConfig("loadConfig", "", "Loads a configfile.", CVarFlags::Public)
    , showIcons("showIcons", true, "Shows the icons and controlhints.", CVarFlags::NoExport | CVarFlags::Public)
    , map("map", "", "Specifies and loads the current VWF-File.", CVarFlags::NoExport)
    , mapSave("mapSave", "", "Saves the current scene to an VWF-File.", CVarFlags::NoFlags)
    , showGui("showGui", true, "Draws XAML on screen", CVarFlags::NoExport | CVarFlags::Protected)
    , createTestViews("createTestViews", false, "Create a bunch of test views for the favorite views expander", CVarFlags::NoFlags)
    , createWebBundle("createWebBundle", "", "Create web standalone project bundle", CVarFlags::NoExport)
    , createDesktopBundle("createDesktopBundle", "", "Create desktop standalone project bundle", CVarFlags::NoExport)
    , watchdogTimeout("watchdogTimeout", 60.0f, "Set the timeout for the render thread watchdog (in seconds).", 1.0f, 360.0f, CVarFlags::NoFlags)
    , addDataDir("addDataDir", "", "Add an additional data directory which is search when e.g. loading maps or textures.", CVarFlags::NoExport)
    , waitfor_n_frames("waitfor_n_frames", 1, "Wait for N frames to render.", CVarFlags::NoExport | CVarFlags::Interrupt)
    , waitfor_switch_buffer("waitfor_switch_buffer", "Wait for switch buffer event.", CVarFlags::Interrupt)
    , waitfor_capture_controller("waitfor_capture_controller", "Wait for capture controller to finish.", CVarFlags::Interrupt)
    , bm_start("bm_start", "", "Start a benchmark with a given name and the current video path.", CVarFlags::NoExport | CVarFlags::Interrupt)
    , bm_writeSummary("bm_writeSummary", "summary.xml", "Write a summary of previous bm_start runs and clear the history.", CVarFlags::NoExport)
    , bm_hq("bm_hq", false, "Whether a high quality capture is benchmarked or not.", CVarFlags::NoFlags)
    , bm_fixedFPS("bm_fixedFPS", false, "Whether rec_fps number of frames are executed per video second or if the maximum is wanted.", CVarFlags::NoFlags)
    , bm_enableRecords("bm_enableRecords", true, "Whether individual performance records are written or not", CVarFlags::NoFlags)
    , bm_useFps("bm_useFps", false, "Use FPS instead of milliseconds in the performance summary", CVarFlags::NoFlags)
    , bm_metricSet("bm_metricSet", 1, "Defines which metrics are written to summary. 0: Median, 1: Median/1stPCTL/99thPCTL, 2: Mean/Min/Max, 3:All,", 0, 3, CVarFlags::NoFlags)
    , bm_calibrateTimestamps("bm_calibrateTimestamps", true, "Whether Tracy attempts to improve the accuracy of device-host time mapping or not.", CVarFlags::NoFlags)
    , cu_genRes("cu_genRes", 512, "the default resolution of cubemap generator", 16, 1024, CVarFlags::NoFlags)
    , cu_thumbnailRes("cu_thumbnailRes", 128, "Resolution of the skybox cubemap for thumbnail rendering", 16, 1024, CVarFlags::NoFlags)
    , d_executeCommand("d_executeCommand", "", "For testing purposes", CVarFlags::NoFlags)
    , d_param0("d_param0", 1.0f, "debugging param 0", CVarFlags::NoFlags)
    , d_param1("d_param1", 1.0f, "debugging param 1", CVarFlags::NoFlags)
    , d_materialTest("d_materialTest", 0, "Creates a matrix of materials at the current position. Integer parameter indicates the materialtype.", CVarFlags::NoFlags)
    , d_lightTest("d_lightTest", "Creates a matrix of material and artificial-light combinations. See source comment for detailed usage.", CVarFlags::NoFlags)
    , d_windowCaptionFps("d_windowCaptionFps", false, "Show the FPS and frame duration in the window caption in non-relase builds", CVarFlags::NoFlags)
    , d_windowDebugCVars("d_windowDebugCVars", "", "CVars to display in the window caption.", CVarFlags::NoFlags)
    , d_dumpDrawCallsNextFrame("d_dumpDrawCallsNextFrame", false, "Dump all inputs and outputs of the drawcalls in the next frame.", CVarFlags::NoFlags)
    , d_dumpDrawCallsBlacklist("d_dumpDrawCallsBlacklist", "", "Blacklist for the draw call serializer.", CVarFlags::NoFlags)
    , d_dumpDrawCallsWhitelist("d_dumpDrawCallsWhitelist", "", "Whitelist for the draw call serializer.", CVarFlags::NoFlags)
    , d_dumpDrawCallsStart("d_dumpDrawCallsStart", 0, "Starts serializing draw calls on the n'th call.", CVarFlags::NoFlags)
    , d_dumpDrawCallsOutputDirectory("d_dumpDrawCallsOutputDirectory", "", "Directory to save the output in.", CVarFlags::NoFlags)
    , em_clear("em_clear", "Deletes all items from EntityManager", CVarFlags::NoFlags)
    , em_load("em_load", "", "load model from glTF", CVarFlags::NoFlags)
    , em_light("em_light", "", "Creates a pointlight (specify name)", CVarFlags::NoFlags)
    , em_spotlight("em_spotlight", "", "Creates a spotlight (specify name)", CVarFlags::NoFlags)
    , em_replaceRpc("em_replaceRpc", true, "Automatic replacement of RPC flagged content", CVarFlags::NoFlags)
    , em_parallelogram("em_parallelogram", "", "Creates a parallelogram specified by vec3 origin, vec3 edge0, vec3 edge1", CVarFlags::NoFlags)
    , em_box("em_box", "", "Creates a box specified by vec3 origin and vec3 for its 3 dimensions", CVarFlags::NoFlags)
    , em_sphere("em_sphere", "", "Creates a sphere specified by vec4 origin and radius", CVarFlags::NoFlags)
    , em_subDivLevel("em_subDivLevel", 1, "How many subdivisions are to be used for procedural geometry (em_plane/em_box)", 1, 3000, CVarFlags::NoFlags)
{
}

// Destroys the variables along with the table. The destructor is protected and not virtual, so the
// table can be destroyed only as part of a derived object, not through a pointer to this class.
CVarsCommands::~CVarsCommands() = default;

// Inside this class and those derived from it, the member names hide functions and types of the
// same name: a plain exit(0) would refer to the CVarVoid member and not compile, so the C function
// has to be written std::exit or ::exit. The same holds for map where std::map is used without its
// namespace. The parameter list is the caller's vector and grows by one pointer for each variable.
void CVarsCommands::appendCVars(std::vector<CVarBase*>& list)
{
    // Keep this list in step with the declarations, from crash to em_subDivLevel, because the
    // header promises that order. The compiler does not compare the two: a swapped pair only
    // changes the order seen by the caller, and a forgotten line only drops the variable from the
    // list. Inserting may reallocate the caller's vector, so iterators into it taken before the
    // call are no longer valid, while the variables themselves do not move.
    list.insert(list.end(), {
        &crash,
        &crash_sim,
        &crash_context_loss,
        &crash_device_loss,
        &triggerErrorCallback,
        &exit,
        &processCommands,
        &loadConfig,
        &showIcons,
        &map,
        &mapSave,
        &showGui,
        &createTestViews,
        &createWebBundle,
        &createDesktopBundle,
        &watchdogTimeout,
        &addDataDir,
        &waitfor_n_frames,
        &waitfor_switch_buffer,
        &waitfor_capture_controller,
        &bm_start,
        &bm_writeSummary,
        &bm_hq,
        &bm_fixedFPS,
        &bm_enableRecords,
        &bm_useFps,
        &bm_metricSet,
        &bm_calibrateTimestamps,
        &cu_genRes,
        &cu_thumbnailRes,
        &d_executeCommand,
        &d_param0,
        &d_param1,
        &d_materialTest,
        &d_lightTest,
        &d_windowCaptionFps,
        &d_windowDebugCVars,
        &d_dumpDrawCallsNextFrame,
        &d_dumpDrawCallsBlacklist,
        &d_dumpDrawCallsWhitelist,
        &d_dumpDrawCallsStart,
        &d_dumpDrawCallsOutputDirectory,
        &em_clear,
        &em_load,
        &em_light,
        &em_spotlight,
        &em_replaceRpc,
        &em_parallelogram,
        &em_box,
        &em_sphere,
        &em_subDivLevel,
    });
}

} // namespace vistrel::renderer
