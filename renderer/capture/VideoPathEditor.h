#pragma once

// The video path as the user edits it: the pending path that the application reads and replaces
// (any thread, under the editor's path mutex), the committed path that captures record (render
// thread), the editor's mode (editing the path, or one key frame entered or just created),
// announced by `modeChanged`, the mode requests made from other threads (under a mutex of their
// own), and the application's callbacks for key frames entered or created. Requests and a new
// pending path take effect in the next update on the render thread, where the pending path
// becomes the committed one (not while a video records). Entering a key frame moves the main
// camera onto it; leaving puts back the camera, fly mode and hour from before the first one was
// entered. While a key frame is edited the editor is kept but nothing of it is drawn
// (rec_showEditorUi 2); leaving the key frame shows the path again.
//
// The editor follows the console: rec_showEditorUi 1 draws the path (any other value drops the
// drawing), an orthographic projection (r_projectionType 1) closes the editor,
// rec_splineFunction redraws the path with the new curve, and rec_savePath writes the committed
// path as video path XML.

#include "capture/KeyframeIndicatorsRenderable.h"
#include "capture/KeyframeSettings.h"
#include "capture/videopath/VideoPath.h"

#include "foundation/signals/Signal.h"
#include "foundation/signals/SignalContainer.h"

#include <atomic>
#include <deque>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::world {
class TextureDataManager;
class TimeOfDay;
} // namespace vistrel::renderer::world

namespace vistrel::control {
class CameraControl;
}

namespace vistrel::renderer::rl::auxrenderables {
class AuxRenderablesManager;
}

namespace vistrel::renderer::capture {

class VideoPathVisualizer;

class VideoPathEditor : protected SignalContainer {
public:
    enum class EditorMode : int { Disabled = 0, PathEditing = 1, KeyframeCreated = 2, KeyframeEntered = 3 };
    // How a key frame is left: its camera pose written into it and everything kept to come back
    // to it (before a capture), or left as it is.
    enum class EditModeExitAction : int { SaveAndSuspend = 0, Leave = 1 };
    // The values of rec_showEditorUi: off, shown with the path drawn, kept but nothing drawn.
    enum class EditorVisibility : int { Disabled = 0, Shown = 1, Hidden = 2 };
    using KeyframeCallback = void (*)(uint32_t keyframeIndex);

    // The camera is moved onto key frames through `camera` (the main camera) and read back from
    // it; `timeOfDay` gives the hour the view had before a key frame was entered.
    VideoPathEditor(CVarRegistry& registry, control::CameraControl& camera, world::TimeOfDay& timeOfDay);
    ~VideoPathEditor() override;
    VideoPathEditor(const VideoPathEditor&) = delete;
    VideoPathEditor& operator=(const VideoPathEditor&) = delete;

    // The new mode and the current key frame's index, whenever the mode changes (render thread).
    lsignal::signal<void(EditorMode, int)> modeChanged;

    // Where the pending path is drawn while rec_showEditorUi is 1 (null: nowhere), and where the
    // pictures of its pattern and its key frames' icons come from (null: drawn without); its
    // segments take clicks as `onPathClicked`, its key frames' cameras as `onKeyframeClicked`.
    // Render thread.
    void setDrawing(rl::auxrenderables::AuxRenderablesManager* manager, world::TextureDataManager* textures = nullptr);
    const VideoPathVisualizer* getVisualizer() const noexcept { return m_visualizer.get(); }
    // Drops the drawing; it is made again while rec_showEditorUi is 1.
    void deleteVideoPathVisualizer();

    // A copy, taken under the mutex.
    VideoPath getPendingVideoPath() const;
    void setVideoPath(VideoPath path);
    // The committed path: the one captures record and rec_savePath writes (render thread). It
    // follows the pending path at the next update.
    const VideoPath& getVideoPath() const noexcept { return m_videoPath; }
    // The pending and the committed path at once (a path read from a file).
    void commitVideoPath(const VideoPath& path);
    // 0 switches the editor's interface off (leaving a key frame), 1 leaves the entered key
    // frame, 3 enters the key frame at `index`; applied in the next update.
    void requestEditorMode(int mode, int32_t index);
    EditorMode getMode() const noexcept { return static_cast<EditorMode>(m_mode.load()); }
    EditorMode getEditorMode() const noexcept { return getMode(); }
    // Stores the mode; a change is announced by `modeChanged` with the current index.
    void setEditorMode(EditorMode mode);
    bool isEditingKeyframe() const noexcept;
    // The editor is on (rec_showEditorUi not 0), drawn or hidden.
    bool isVisible() const noexcept;
    // The entered key frame's index; -1 while none is.
    int32_t getCurrentKeyframeIndex() const noexcept { return m_currentKeyframeIndex.load(); }
    // The application's callbacks, told the index of a key frame entered or created; null
    // switches one off.
    void setEnteredKeyframeInteractivelyCallback(KeyframeCallback callback);
    void setCreatedKeyframeInteractivelyCallback(KeyframeCallback callback);
    // The values of the key frame being edited; none while none is. Render thread.
    std::optional<KeyframeSettings> getKeyframeSettings() const;

    // Moves the camera onto a key frame of the pending path (the camera of its settings) and
    // enters it in `mode`; nothing while the editor is disabled, for a path that cannot be saved
    // or an index it does not have.
    bool enterEditMode(EditorMode mode, int32_t index);
    // Leaves the edited key frame: rec_showEditorUi takes `visibility`, `action` runs, the camera
    // goes back where it stood before the first key frame was entered.
    void exitEditMode(EditModeExitAction action, EditorVisibility visibility);
    void applyExitAction(EditModeExitAction action);
    // The camera, fly mode and hour now, to come back to when key frames are left.
    void saveCurrentState();
    void restoreStateBeforeEditing();

    // Around captures (render thread). Once a video has started: `hideUi`, then
    // `exitEditMode(SaveAndSuspend, Shown)`, which writes the camera's pose into the edited key
    // frame of the pending and the committed path, keeps the committed path from before and the
    // key frame to come back to, and leaves the key frame. When a capture finishes,
    // `restoreEditMode` gives that path back and enters the key frame again (the entered
    // callback hears it twice: entering, and the repeated notice); without one it leaves the
    // editor's current state (`handleCurrentStateExit`: a shown editor closes, a hidden one
    // leaves its key frame and shows).
    void hideUi();
    void restoreEditMode();
    void handleCurrentStateExit();
    // The camera's pose written into the edited key frame of the pending and the committed path
    // (the key frame keeps its own optional values and timestamp): false, and both paths kept, when
    // the result could not be saved. Either way the key frame counts as entered from then on.
    bool save();
    // The window closes: the editor's interface goes off (rec_showEditorUi 0) and its drawing
    // with it.
    void shutdown();

    // Render thread, once a frame: the pending path becomes the committed one when it changed and
    // `adopt` allows it now, the requested mode is applied and the drawing follows.
    void update(bool adopt = true);

    // A key frame added on the pending path where it passes nearest to a world point, with the
    // path's position and view direction there (the optional values left to the path): its
    // index, or none while the editor is disabled or when the new path could not be rendered.
    std::optional<uint32_t> insert(const glm::vec3& point);
    // A click on the drawn path (render thread): the key frame is inserted as by `insert` and
    // entered as just created (the camera moves onto it, the application's created callback
    // hears its index). The path the captures record stays until the pending path is taken over.
    bool onPathClicked(const glm::vec3& point);
    // A click on a key frame's camera (render thread): the key frame is entered, unless the
    // camera stands at it already (within the camera model's bounding sphere).
    bool onKeyframeClicked(size_t index);

private:
    void setMode(EditorMode mode, int32_t index);
    // Makes, rebuilds or drops the drawn path.
    void updateDrawing();
    void connectConsole();
    void saveVideoPath(const std::string& file) const;
    void connectCallbacks();
    CurrentViewValues currentView() const;
    // Where the main camera stands and looks now.
    KeyFrame cameraPose() const;

    CVarRegistry& m_registry;
    control::CameraControl& m_camera;
    world::TimeOfDay& m_timeOfDay;
    // Guards the pending path, whether it changed, and the key-frame callbacks below.
    mutable std::mutex m_pathMutex;
    bool m_pendingChanged = false;
    VideoPath m_pendingVideoPath;
    VideoPath m_videoPath;
    // The last requested mode; never held together with m_pathMutex.
    mutable std::mutex m_requestMutex;
    std::optional<std::pair<int, int32_t>> m_requestedMode;
    // Set from the application's thread, read under m_pathMutex by the render thread when
    // `modeChanged` tells of a key frame entered or created.
    KeyframeCallback m_enteredCallback = nullptr;
    KeyframeCallback m_createdCallback = nullptr;
    // The edited key frame's values (render thread).
    KeyframeSettings m_keyframeSettings;
    // The committed paths from before captures, and the key frame a capture left with its
    // values.
    std::deque<VideoPath> m_history;
    struct RestoreState {
        EditorMode mode;
        int32_t index;
        KeyframeSettings settings;
    };
    std::optional<RestoreState> m_restoreState;
    // The fly mode and the camera (as a key frame) before the first key frame was entered.
    std::optional<std::pair<bool, KeyFrame>> m_savedCameraState;
    // The drawing is rebuilt at the next update even when the path is the same.
    bool m_renderablesDirty = false;
    rl::auxrenderables::AuxRenderablesManager* m_auxRenderables = nullptr;
    world::TextureDataManager* m_textures = nullptr;
    std::unique_ptr<VideoPathVisualizer> m_visualizer;
    std::optional<VideoPath> m_drawnPath;
    std::atomic<int> m_mode{static_cast<int>(EditorMode::PathEditing)};
    std::atomic<int32_t> m_currentKeyframeIndex{-1};
};

// The main camera onto a key frame: its pose, and its hour, field of view and focus where it
// gives them (a timestamp moves nothing).
void applyKeyframe(const KeyFrame& keyframe, CVarRegistry& registry, control::CameraControl& camera);
// How far a point is from the path's end; none for a path without one.
std::optional<float> getDistanceToLastKeyframe(const VideoPath& path, const glm::vec3& point);
// The index, at most the path's last key frame's (-1 for a path without key frames).
int64_t clampEditingIndex(const VideoPath& path, int64_t index);

} // namespace vistrel::renderer::capture
