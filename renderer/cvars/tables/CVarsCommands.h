#pragma once

// Commands, tests and diagnostics: the general console commands (exit, configuration, scene and
// bundle files, data directories), crash and error tests, waiting commands, benchmarks, the cube
// map generator, debugging parameters and the entity manager commands. The first variables of
// the registry.

#include "cvars/CVarSystem.h"

#include <vector>

namespace vistrel::renderer {

class CVarsCommands {
public:
    // Crash and error tests
    CVarVoid crash;
    CVarIVec2 crash_sim;
    CVarVoid crash_context_loss;
    CVarVoid crash_device_loss;
    CVarVoid triggerErrorCallback;

    // Application, scene and bundle commands
    CVarVoid exit;
    CVarBool processCommands;
    CVarString loadConfig;
    CVarBool showIcons;
    CVarString map;
    CVarString mapSave;
    CVarBool showGui;
    CVarBool createTestViews;
    CVarString createWebBundle;
    CVarString createDesktopBundle;
    CVarFloat watchdogTimeout;
    CVarString addDataDir;

    // Waiting commands
    CVarInt waitfor_n_frames;
    CVarVoid waitfor_switch_buffer;
    CVarVoid waitfor_capture_controller;

    // Benchmarks
    CVarString bm_start;
    CVarString bm_writeSummary;
    CVarBool bm_hq;
    CVarBool bm_fixedFPS;
    CVarBool bm_enableRecords;
    CVarBool bm_useFps;
    CVarInt bm_metricSet;
    CVarBool bm_calibrateTimestamps;

    // Cube map generator
    CVarInt cu_genRes;
    CVarInt cu_thumbnailRes;

    // Debugging parameters, window caption and draw-call dump
    CVarString d_executeCommand;
    CVarFloat d_param0;
    CVarFloat d_param1;
    CVarInt d_materialTest;
    CVarVoid d_lightTest;
    CVarBool d_windowCaptionFps;
    CVarString d_windowDebugCVars;
    CVarBool d_dumpDrawCallsNextFrame;
    CVarString d_dumpDrawCallsBlacklist;
    CVarString d_dumpDrawCallsWhitelist;
    CVarInt d_dumpDrawCallsStart;
    CVarString d_dumpDrawCallsOutputDirectory;

    // Entity manager commands
    CVarVoid em_clear;
    CVarString em_load;
    CVarString em_light;
    CVarString em_spotlight;
    CVarBool em_replaceRpc;
    CVarString em_parallelogram;
    CVarString em_box;
    CVarString em_sphere;
    CVarInt em_subDivLevel;

protected:
    CVarsCommands();
    ~CVarsCommands();

    // Appends the address of every variable above, in declaration order.
    void appendCVars(std::vector<CVarBase*>& list);
};

} // namespace vistrel::renderer
