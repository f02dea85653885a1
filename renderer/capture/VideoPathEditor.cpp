/*
 * Lets the user edit a camera path in the scene by clicking the drawn path or its key frames,
 * flying the camera at a key frame and saving the pose. Two copies of the path exist: the pending
 * one, guarded by m_pathMutex, is drawn and edited, and m_videoPath is the one in force, which
 * update(), save() or commitVideoPath() bring up to date. Requests and new paths are only stored
 * when they are made; update() adopts the path, carries out the request and then redraws. Entering
 * a key frame needs the camera saved beforehand, because leaving it puts that camera back.
 */
#include "capture/VideoPathEditor.h"
#include "capture/KeyframeRenderable.h"
#include "capture/VideoPathVisualizer.h"

#include "capture/videopath/KeyframeEditing.h"
#include "capture/videopath/VideoPathFile.h"

#include "rl/auxrenderables/IconPicture.h"

#include "control/camera/CameraControl.h"
#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "foundation/filesystem/FileUtils.h"
#include "foundation/math/MathUtils.h"
#include "world/time/TimeOfDay.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace vistrel::renderer::capture {

// Position and orientation are applied in every case. Field of view, focus distance and hour are
// applied only when the key frame holds them, so an absent value is left out of the parameters
// instead of being written as zero.
void applyKeyframe(const KeyFrame& keyframe, CVarRegistry& registry, control::CameraControl& camera)
{
    CameraParams params;
    params.setPosition(keyframe.position.x, keyframe.position.y, keyframe.position.z);
    const glm::quat rotation = util::math::QuatFromLookAtUp(normalizeLookAt(keyframe.lookAt), util::math::UP);
    params.setOrientationQuat(rotation.w, rotation.x, rotation.y, rotation.z);
    if (keyframe.fieldOfView) {
        params.setFieldOfView(CameraParams::HORIZONTAL, *keyframe.fieldOfView);
    }
    if (keyframe.focalPoint) {
        params.setDepthOfFieldFocusDist(*keyframe.focalPoint);
    }
    if (keyframe.hour) {
        registry.g_hour.set(*keyframe.hour, SignalingMode::Emit);
    }
    camera.updateCameraParams(params);
}

// An empty result means the path has no end position, which callers must tell apart from a
// distance of 0.
std::optional<float> getDistanceToLastKeyframe(const VideoPath& path, const glm::vec3& point)
{
    const std::optional<glm::vec3> end = path.getEndPosition();
    if (!end) {
        return std::nullopt;
    }
    return glm::distance(*end, point);
}

// Limits the index from above only: with 3 key frames 5 becomes 2, while -1 stays -1. The size is
// cast to a signed type before 1 is subtracted, so an empty path gives -1 and not a huge unsigned
// number.
int64_t clampEditingIndex(const VideoPath& path, int64_t index)
{
    return std::min(index, static_cast<int64_t>(path.getConstKeyframes().size()) - 1);
}

VideoPathEditor::VideoPathEditor(CVarRegistry& registry, control::CameraControl& camera, world::TimeOfDay& timeOfDay)
    : m_registry(registry)
    , m_camera(camera)
    , m_timeOfDay(timeOfDay)
{
    connectConsole();
    connectCallbacks();
}

VideoPathEditor::~VideoPathEditor() = default;

void VideoPathEditor::connectConsole()
{
    m_registry.r_projectionType.valueChangedSignal.create_connection(
        [this](int, int projection) {
            // The path cannot be edited in an orthographic view.
            if (projection != 0) {
                m_registry.rec_showEditorUi.set(static_cast<int>(EditorVisibility::Disabled), SignalingMode::Emit);
            }
        },
        obtainSlot());
    // Hidden drops the drawing just as Disabled does. Shown only marks it as outdated; the
    // visualizer itself is built by the next updateDrawing().
    m_registry.rec_showEditorUi.valueChangedSignal.create_connection(
        [this](int, int visibility) {
            if (visibility != static_cast<int>(EditorVisibility::Shown)) {
                deleteVideoPathVisualizer();
            } else {
                m_renderablesDirty = true;
            }
        },
        obtainSlot());
    // Both paths take the new curve, so that the drawn one shows it and the next one committed
    // keeps it.
    m_registry.rec_splineFunction.valueChangedSignal.create_connection(
        [this](int, int function) {
            const auto kind = static_cast<math::SplineInterpolation>(function);
            {
                std::lock_guard lock(m_pathMutex);
                m_pendingVideoPath.setSplineInterpolationFunction(kind);
            }
            m_videoPath.setSplineInterpolationFunction(kind);
            m_renderablesDirty = true;
        },
        obtainSlot());
    // The save runs on each trigger of the variable, not on a change of its value, so the same
    // file name can be used again. An empty name writes nothing.
    m_registry.rec_savePath.getTriggeredSignal().create_connection(
        [this](const CVarBase&) {
            if (!m_registry.rec_savePath.value.empty()) {
                saveVideoPath(m_registry.rec_savePath.value);
            }
        },
        obtainSlot());
}

// Writes m_videoPath, not the pending path: a key frame inserted by a click is missing from the
// file until save() has taken it over. A failed write is only logged.
void VideoPathEditor::saveVideoPath(const std::string& file) const
{
    const std::string text = getSerialized(m_videoPath);
    std::string reason;
    if (!util::filesystem::WriteToFile(std::filesystem::u8path(file), text.size(), text.data(), reason)) {
        PLOG_ERROR << "rec_savePath: the video path could not be written to " << file << ": " << reason;
    }
}

void VideoPathEditor::shutdown()
{
    m_registry.rec_showEditorUi.set(static_cast<int>(EditorVisibility::Disabled), SignalingMode::Emit);
    deleteVideoPathVisualizer();
}

CurrentViewValues VideoPathEditor::currentView() const
{
    return currentViewValues(m_registry, m_camera);
}

KeyFrame VideoPathEditor::cameraPose() const
{
    const world::Camera& main = m_camera.getCurrentMainCamera();
    KeyFrame pose;
    pose.position = main.getPosition();
    pose.lookAt = main.getNormalizedViewWithTwoPointPitch();
    return pose;
}

// Both are dropped together: a remembered m_drawnPath without its visualizer would make
// updateDrawing() take an unchanged path as drawn already and leave the new visualizer empty.
void VideoPathEditor::deleteVideoPathVisualizer()
{
    m_visualizer.reset();
    m_drawnPath.reset();
}

// The settings of the last edited key frame stay in the member after it is left, so the mode
// decides whether they are handed out.
std::optional<KeyframeSettings> VideoPathEditor::getKeyframeSettings() const
{
    if (!isEditingKeyframe()) {
        return std::nullopt;
    }
    return m_keyframeSettings;
}

// The visualizer was built on the previous manager and textures, so it goes before they are
// replaced. The next updateDrawing() builds another one if a manager is set.
void VideoPathEditor::setDrawing(rl::auxrenderables::AuxRenderablesManager* manager,
                                 world::TextureDataManager* textures)
{
    m_visualizer.reset();
    m_drawnPath.reset();
    m_auxRenderables = manager;
    m_textures = textures;
}

void VideoPathEditor::updateDrawing()
{
    if (m_auxRenderables == nullptr || m_registry.rec_showEditorUi.value != static_cast<int>(EditorVisibility::Shown)) {
        m_visualizer.reset();
        m_drawnPath.reset();
        return;
    }
    if (!m_visualizer) {
        // Without textures the loader stays empty and the pattern is null; the path is still
        // drawn.
        KeyframeIndicatorsRenderable::IconLoader icons;
        if (m_textures != nullptr) {
            icons = [textures = m_textures](const char* file) {
                return rl::auxrenderables::loadIconPicture(*textures, file);
            };
        }
        m_visualizer = std::make_unique<VideoPathVisualizer>(
            *m_auxRenderables, m_textures != nullptr ? loadVideoPathPattern(*m_textures) : nullptr, std::move(icons));
    }
    // Works on a copy, so m_pathMutex is not held while the visualizer is updated.
    VideoPath pending = getPendingVideoPath();
    // An equal path is not enough to skip the work: a changed mode or curve sets
    // m_renderablesDirty although the key frames may be the same.
    if (m_drawnPath && *m_drawnPath == pending && !m_renderablesDirty) {
        return;
    }
    m_renderablesDirty = false;
    m_visualizer->update(
        pending, [this](const glm::vec3& point) { onPathClicked(point); },
        [this](size_t keyframe) { onKeyframeClicked(keyframe); }, [this] { return isEditingKeyframe(); });
    m_drawnPath = std::move(pending);
}

VideoPath VideoPathEditor::getPendingVideoPath() const
{
    std::lock_guard lock(m_pathMutex);
    return m_pendingVideoPath;
}

// The path is drawn from the next update() on, but becomes m_videoPath only when update() is
// called with adopt set. Of several paths set in between, the last one counts.
void VideoPathEditor::setVideoPath(VideoPath path)
{
    std::lock_guard lock(m_pathMutex);
    m_pendingVideoPath = std::move(path);
    m_pendingChanged = true;
}

// Holds one request: a later one replaces an earlier one that update() has not fetched yet.
void VideoPathEditor::requestEditorMode(int mode, int32_t index)
{
    std::lock_guard lock(m_requestMutex);
    m_requestedMode = std::make_pair(mode, index);
}

// Hidden counts as visible here, since the editor is still on while a key frame is edited or a
// capture hides it.
bool VideoPathEditor::isVisible() const noexcept
{
    return m_registry.rec_showEditorUi.value != static_cast<int>(EditorVisibility::Disabled);
}

bool VideoPathEditor::isEditingKeyframe() const noexcept
{
    const EditorMode mode = getMode();
    return mode == EditorMode::KeyframeCreated || mode == EditorMode::KeyframeEntered;
}

// Clearing m_pendingChanged matters: a path set earlier and not yet adopted is replaced here and
// must not count as waiting.
void VideoPathEditor::commitVideoPath(const VideoPath& path)
{
    {
        std::lock_guard lock(m_pathMutex);
        m_pendingVideoPath = path;
        m_pendingChanged = false;
    }
    m_videoPath = path;
    m_renderablesDirty = true;
}

void VideoPathEditor::connectCallbacks()
{
    // One connection per kind, made once: a callback registered again replaces the one before
    // instead of being told twice.
    for (const auto& [mode, stored] :
         {std::make_pair(EditorMode::KeyframeEntered, &VideoPathEditor::m_enteredCallback),
          std::make_pair(EditorMode::KeyframeCreated, &VideoPathEditor::m_createdCallback)}) {
        modeChanged.create_connection(
            [this, kind = mode, member = stored](EditorMode changed, int index) {
                if (changed != kind || index < 0) {
                    return;
                }
                // The pointer is copied under the lock and called after its release, so a callback
                // may call editor methods that take m_pathMutex themselves.
                KeyframeCallback callback = nullptr;
                {
                    std::lock_guard lock(m_pathMutex);
                    callback = this->*member;
                }
                if (callback != nullptr) {
                    callback(static_cast<uint32_t>(index));
                }
            },
            obtainSlot());
    }
}

void VideoPathEditor::setEnteredKeyframeInteractivelyCallback(KeyframeCallback callback)
{
    std::lock_guard lock(m_pathMutex);
    m_enteredCallback = callback;
}

void VideoPathEditor::setCreatedKeyframeInteractivelyCallback(KeyframeCallback callback)
{
    std::lock_guard lock(m_pathMutex);
    m_createdCallback = callback;
}

void VideoPathEditor::setEditorMode(EditorMode mode)
{
    setMode(mode, getCurrentKeyframeIndex());
}

// Index and mode are stored before the signal, so listeners that ask the editor see the new state.
// Only a change of mode is signalled: going from entered key frame 2 directly to entered key frame
// 4 changes the index silently.
void VideoPathEditor::setMode(EditorMode mode, int32_t index)
{
    const bool changed = getMode() != mode;
    m_currentKeyframeIndex = index;
    m_mode = static_cast<int>(mode);
    if (changed) {
        m_renderablesDirty = true;
        modeChanged(mode, index);
    }
}

// With adopt false a waiting path stays marked and is taken by a later call. The drawing comes
// last so that it shows the outcome of both the adoption and the request.
void VideoPathEditor::update(bool adopt)
{
    std::optional<std::pair<int, int32_t>> request;
    {
        std::lock_guard lock(m_pathMutex);
        if (m_pendingChanged && adopt) {
            m_videoPath = m_pendingVideoPath;
            m_pendingChanged = false;
            m_renderablesDirty = true;
        }
    }
    {
        std::lock_guard lock(m_requestMutex);
        // The swap fetches the request and clears it in one step, so it runs once. It is carried
        // out after the lock is released, because it emits signals whose listeners may make a new
        // request.
        request.swap(m_requestedMode);
    }
    if (request) {
        const auto [mode, index] = *request;
        switch (mode) {
        case 0:
            // The key frame is left first, which brings back the saved camera and shows the
            // editor; switching it off has to follow, or that Shown would win.
            if (isEditingKeyframe()) {
                exitEditMode(EditModeExitAction::Leave, EditorVisibility::Shown);
            }
            m_registry.rec_showEditorUi.set(static_cast<int>(EditorVisibility::Disabled), SignalingMode::Emit);
            break;
        case 1:
            if (isEditingKeyframe()) {
                exitEditMode(EditModeExitAction::Leave, EditorVisibility::Shown);
                m_registry.rec_showEditorUi.set(static_cast<int>(EditorVisibility::Shown), SignalingMode::Emit);
            }
            break;
        case 3:
            // The camera to come back to is the one before the first key frame was entered.
            if (getCurrentKeyframeIndex() == -1) {
                // Going from key frame 0 straight to key frame 2 finds index 0 here and saves
                // nothing, so leaving still returns to the camera from before key frame 0.
                saveCurrentState();
            }
            // The path may have lost the key frame since the request was checked.
            enterEditMode(EditorMode::KeyframeEntered, index);
            break;
        default:
            break;
        }
    }
    updateDrawing();
}

// The new path is built aside and replaces the pending one only if it can be rendered. The lock
// spans reading and writing, so a path set meanwhile by setVideoPath() is not overwritten by a
// result computed from the older one.
std::optional<uint32_t> VideoPathEditor::insert(const glm::vec3& point)
{
    if (getMode() == EditorMode::Disabled) {
        return std::nullopt;
    }
    std::lock_guard lock(m_pathMutex);
    size_t index = 0;
    VideoPath inserted = insertInterpolatedKeyframe(m_pendingVideoPath, point, index);
    if (!inserted.isValidForRendering()) {
        return std::nullopt;
    }
    m_pendingVideoPath = std::move(inserted);
    return static_cast<uint32_t>(index);
}

bool VideoPathEditor::onPathClicked(const glm::vec3& point)
{
    const std::optional<uint32_t> index = insert(point);
    if (!index) {
        return false;
    }
    saveCurrentState();
    return enterEditMode(EditorMode::KeyframeCreated, static_cast<int32_t>(*index));
}

bool VideoPathEditor::onKeyframeClicked(size_t index)
{
    if (getMode() == EditorMode::Disabled) {
        return false;
    }
    // The visualizer reports an index of the path it last drew; the pending path may have become
    // shorter since, hence the check against a fresh copy.
    const VideoPath pending = getPendingVideoPath();
    if (index >= pending.getConstKeyframes().size()) {
        return false;
    }
    // The camera standing at the key frame already is where the key frame would take it.
    if (glm::distance(cameraPose().position, pending.getConstKeyframes()[index].position)
        <= KeyframeRenderable::getBoundingSphereRadius()) {
        return false;
    }
    saveCurrentState();
    return enterEditMode(EditorMode::KeyframeEntered, static_cast<int32_t>(index));
}

// Every refusal returns before anything is changed. The caller saves the camera beforehand, since
// from here on flying is switched on and the camera is moved.
bool VideoPathEditor::enterEditMode(EditorMode mode, int32_t index)
{
    const VideoPath pending = getPendingVideoPath();
    // A path that could not be saved (its timestamps out of order) has no key frame to edit.
    if (getMode() == EditorMode::Disabled || !pending.isValidForSaving() || index < 0
        || static_cast<size_t>(index) >= pending.getConstKeyframes().size()) {
        return false;
    }
    // A key frame is edited flying, whatever the viewer did before.
    m_registry.sp_fly.set(true, SignalingMode::Emit);
    m_currentKeyframeIndex = index;
    // The current view is read before applyKeyframe() moves the camera, so the settings are worked
    // out against the view the user came from.
    m_keyframeSettings = calculateKeyframeSettings(pending, static_cast<size_t>(index), currentView());
    applyKeyframe(m_keyframeSettings.camera(), m_registry, m_camera);
    // The view is the key frame's own while it is edited: the drawn path goes until it is left.
    m_registry.rec_showEditorUi.set(static_cast<int>(EditorVisibility::Hidden), SignalingMode::Emit);
    setMode(mode, index);
    m_renderablesDirty = true;
    return true;
}

// Hour, field of view and focal point are all filled in, so that applyKeyframe() later brings back
// each of them and not just the pose.
void VideoPathEditor::saveCurrentState()
{
    const world::Camera& main = m_camera.getCurrentMainCamera();
    KeyFrame camera = cameraPose();
    camera.hour = m_timeOfDay.getHour();
    camera.fieldOfView = main.getHorizontalFov();
    camera.focalPoint = main.getFocalPoint();
    m_savedCameraState = std::make_pair(m_registry.sp_fly.value, camera);
}

void VideoPathEditor::restoreStateBeforeEditing()
{
    // The saved state is kept after use: a key frame suspended for a capture and then restored is
    // entered without saving again, and leaving it must still find the original camera.
    if (m_savedCameraState) {
        m_registry.sp_fly.set(m_savedCameraState->first, SignalingMode::Emit);
        applyKeyframe(m_savedCameraState->second, m_registry, m_camera);
    }
}

void VideoPathEditor::hideUi()
{
    // An editor that is off stays off (and is not opened when the capture ends).
    if (m_registry.rec_showEditorUi.value != static_cast<int>(EditorVisibility::Disabled)) {
        m_registry.rec_showEditorUi.set(static_cast<int>(EditorVisibility::Hidden), SignalingMode::Emit);
    }
}

// The pose comes from where the camera stands now, the timestamp and the other values from
// m_keyframeSettings. It must therefore run before the saved camera is restored. If the changed
// path is not valid for saving, for example because of its timestamps, both paths keep their state
// and the result is false.
bool VideoPathEditor::save()
{
    const int32_t index = getCurrentKeyframeIndex();
    bool saved = false;
    VideoPath savedPath;
    {
        std::lock_guard lock(m_pathMutex);
        const std::vector<KeyFrame>& keyframes = m_pendingVideoPath.getConstKeyframes();
        if (index >= 0 && static_cast<size_t>(index) < keyframes.size()) {
            KeyFrame keyframe = cameraPose();
            keyframe.timestamp = m_keyframeSettings.timestamp;
            keyframe.hour = m_keyframeSettings.hour;
            keyframe.fieldOfView = m_keyframeSettings.fieldOfView;
            keyframe.focalPoint = m_keyframeSettings.focalPoint;
            VideoPath modified = modifyKeyframe(m_pendingVideoPath, keyframe, static_cast<size_t>(index));
            if (modified.isValidForSaving()) {
                m_pendingVideoPath = modified;
                savedPath = std::move(modified);
                saved = true;
            }
        }
    }
    if (saved) {
        // The settings are computed anew from the saved path, so that they describe the key frame
        // as it is now stored.
        m_keyframeSettings = calculateKeyframeSettings(savedPath, static_cast<size_t>(index), currentView());
        m_videoPath = std::move(savedPath);
    }
    // A key frame just made by a click is, once saved, one of the path's own.
    setMode(EditorMode::KeyframeEntered, index);
    return saved;
}

void VideoPathEditor::applyExitAction(EditModeExitAction action)
{
    if (action != EditModeExitAction::SaveAndSuspend) {
        return;
    }
    // The path is remembered before save() replaces it, and the settings after it, so
    // restoreEditMode() gets the earlier path together with the latest values of the key frame.
    m_history.push_back(m_videoPath);
    save();
    m_restoreState = RestoreState{getMode(), getCurrentKeyframeIndex(), m_keyframeSettings};
}

// The order counts: the action may save the key frame from the current camera pose, so it precedes
// the return to the saved camera.
void VideoPathEditor::exitEditMode(EditModeExitAction action, EditorVisibility visibility)
{
    if (!isEditingKeyframe()) {
        return;
    }
    m_registry.rec_showEditorUi.set(static_cast<int>(visibility), SignalingMode::Emit);
    applyExitAction(action);
    restoreStateBeforeEditing();
    setMode(EditorMode::PathEditing, getCurrentKeyframeIndex());
    // Reset only after setMode(), so that listeners are told which key frame was left. The -1 then
    // makes the next requested entry save the camera again.
    m_currentKeyframeIndex = -1;
    m_renderablesDirty = true;
}

// Undoes a suspension once. With nothing suspended it acts as an ordinary step back out of the
// current state.
void VideoPathEditor::restoreEditMode()
{
    if (!m_restoreState || m_history.empty()) {
        handleCurrentStateExit();
        return;
    }
    const RestoreState state = *m_restoreState;
    m_restoreState.reset();
    m_videoPath = m_history.back();
    m_history.pop_back();
    {
        // enterEditMode() checks and reads the pending path, so the restored one has to be in
        // place there first.
        std::lock_guard lock(m_pathMutex);
        m_pendingVideoPath = m_videoPath;
    }
    if (enterEditMode(state.mode, state.index)) {
        // Editing goes on with the values the key frame had when the capture started.
        m_keyframeSettings = state.settings;
        applyKeyframe(m_keyframeSettings.camera(), m_registry, m_camera);
        // The application hears the key frame entered again once more, as after every restore.
        modeChanged(state.mode, state.index);
    }
    m_renderablesDirty = true;
}

// Goes back one step per call: from a key frame to the drawn path, then from Shown to Disabled. A
// hidden editor without an edited key frame is shown again, and one that is off stays off.
void VideoPathEditor::handleCurrentStateExit()
{
    // A key frame is left whatever the console says the editor shows.
    if (isEditingKeyframe()) {
        exitEditMode(EditModeExitAction::Leave, EditorVisibility::Shown);
        return;
    }
    switch (static_cast<EditorVisibility>(m_registry.rec_showEditorUi.value)) {
    case EditorVisibility::Shown:
        m_registry.rec_showEditorUi.set(static_cast<int>(EditorVisibility::Disabled), SignalingMode::Emit);
        break;
    case EditorVisibility::Hidden:
        m_registry.rec_showEditorUi.set(static_cast<int>(EditorVisibility::Shown), SignalingMode::Emit);
        break;
    default:
        break;
    }
}

} // namespace vistrel::renderer::capture
