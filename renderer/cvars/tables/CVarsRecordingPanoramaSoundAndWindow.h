#pragma once

// Recording, panoramas, sound and window: video recording along key-framed paths, panoramas,
// spatial sound, scripts, detail level and GPU mode, the window caption, the web viewer, report
// intervals and the screenshot test. The last variables of the registry.

#include "cvars/CVarSystem.h"

#include <vector>

namespace vistrel::renderer {

class CVarsRecordingPanoramaSoundAndWindow {
public:
    // Video recording and key-frame preview
    CVarInt rec_showEditorUi;
    CVarBool rec_drawViewfinderOverlay;
    CVarInt rec_bitrateMode;
    CVarInt rec_fps;
    CVarString rec_start;
    CVarVoid rec_stop;
    CVarVoid rec_preview;
    CVarInt rec_previewFromKeyframe;
    CVarInt rec_previewToKeyframe;
    CVarInt rec_secondsPerBvhUpdate;
    CVarString rec_pathDebugOutput;
    CVarInt rec_splineFunction;
    CVarString rec_loadPath;
    CVarString rec_savePath;
    CVarInt rec_numberOfFrameSamples;
    CVarInt rec_numberOfSkippedFrames;
    CVarInt rec_currentFrameSampleOffset;

    // Panoramas
    CVarInt pa_resolution;
    CVarBool pa_stereo;
    CVarString pa_start;
    CVarFloat pa_pixelCopyRatio;
    CVarVoid pa_stop;

    // Spatial sound
    CVarBool s_auralization;
    CVarString s_spawnSound;
    CVarString s_removeSound;
    CVarString s_translation;
    CVarBool s_debug;
    CVarBool s_renderSoundSources;
    CVarInt s_maxVolume;

    // Scripts, detail level and GPU mode
    CVarString script_load;
    CVarInt sys_spec;
    CVarInt sys_gpu;

    // Window caption
    CVarInt w_captionMode;
    CVarString w_captionString;
    CVarBool w_captionIcon;
    CVarString w_captionIconFile;

    // Web viewer and scene textures
    CVarBool web_enableOcclusionQueries;
    CVarInt web_cullingCellSize;
    CVarInt web_cullingMaxQueryInterval;
    CVarInt web_cullingMaxQueryIterations;
    CVarInt web_instancingThreshold;
    CVarInt web_lod;
    CVarIVec2 web_textureResolution;
    CVarIVec2 mac_textureResolution;

    // Report intervals and screenshot test
    CVarInt api_cameraHeavyReportInterval;
    CVarInt api_captureProgressReportInterval;
    CVarString ut_check_screenshot;

protected:
    CVarsRecordingPanoramaSoundAndWindow();
    ~CVarsRecordingPanoramaSoundAndWindow();

    // Appends the address of every variable above, in declaration order.
    void appendCVars(std::vector<CVarBase*>& list);
};

} // namespace vistrel::renderer
