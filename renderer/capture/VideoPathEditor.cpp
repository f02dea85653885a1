#include "capture/VideoPathEditor.h"
#include "capture/KeyframeRenderable.h"
#include "capture/VideoPathVisualizer.h"

#include "capture/videopath/KeyframeEditing.h"

#include "rl/auxrenderables/IconPicture.h"

#include "cvars/CVarRegistry.h"

#include <glm/geometric.hpp>

namespace vistrel::renderer::capture {

VideoPathEditor::VideoPathEditor(CVarRegistry& registry)
    : m_registry(registry)
{
    connectConsole();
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
    m_registry.rec_showEditorUi.valueChangedSignal.create_connection(
        [this](int, int visibility) {
            if (visibility != static_cast<int>(EditorVisibility::Shown)) {
                m_visualizer.reset();
                m_drawnPath.reset();
            } else {
                m_renderablesDirty = true;
            }
        },
        obtainSlot());
    m_registry.rec_splineFunction.valueChangedSignal.create_connection(
        [this](int, int function) {
            {
                std::lock_guard lock(m_mutex);
                m_pendingVideoPath.setSplineInterpolationFunction(static_cast<math::SplineInterpolation>(function));
            }
            m_renderablesDirty = true;
        },
        obtainSlot());
}

void VideoPathEditor::shutdown()
{
    m_registry.rec_showEditorUi.set(static_cast<int>(EditorVisibility::Disabled), SignalingMode::Emit);
    m_visualizer.reset();
    m_drawnPath.reset();
}

void VideoPathEditor::setCurrentViewSource(std::function<CurrentViewValues()> current)
{
    m_currentView = std::move(current);
}

CurrentViewValues VideoPathEditor::currentView() const
{
    if (m_currentView) {
        return m_currentView();
    }
    CurrentViewValues values;
    values.hour = m_registry.g_hour.value;
    return values;
}

std::optional<KeyframeSettings> VideoPathEditor::getKeyframeSettings() const
{
    if (!isEditingKeyframe()) {
        return std::nullopt;
    }
    return m_keyframeSettings;
}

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
        KeyframeIndicatorsRenderable::IconLoader icons;
        if (m_textures != nullptr) {
            icons = [textures = m_textures](const char* file) {
                return rl::auxrenderables::loadIconPicture(*textures, file);
            };
        }
        m_visualizer = std::make_unique<VideoPathVisualizer>(
            *m_auxRenderables, m_textures != nullptr ? loadVideoPathPattern(*m_textures) : nullptr, std::move(icons));
    }
    VideoPath pending = getPendingVideoPath();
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
    std::lock_guard lock(m_mutex);
    return m_pendingVideoPath;
}

void VideoPathEditor::setVideoPath(VideoPath path)
{
    std::lock_guard lock(m_mutex);
    m_pendingVideoPath = std::move(path);
    m_pendingChanged = true;
}

void VideoPathEditor::requestEditorMode(int mode, int32_t index)
{
    std::lock_guard lock(m_mutex);
    m_requestedMode = std::make_pair(mode, index);
}

bool VideoPathEditor::isVisible() const noexcept
{
    return m_registry.rec_showEditorUi.value != static_cast<int>(EditorVisibility::Disabled);
}

bool VideoPathEditor::isEditingKeyframe() const noexcept
{
    const EditorMode mode = getMode();
    return mode == EditorMode::KeyframeCreated || mode == EditorMode::KeyframeEntered;
}

void VideoPathEditor::setEnteredKeyframeInteractivelyCallback(KeyframeCallback callback)
{
    std::lock_guard lock(m_mutex);
    m_enteredCallback = callback;
}

void VideoPathEditor::setCreatedKeyframeInteractivelyCallback(KeyframeCallback callback)
{
    std::lock_guard lock(m_mutex);
    m_createdCallback = callback;
}

void VideoPathEditor::setCameraHooks(std::function<void(const KeyFrame&, int32_t)> enter, std::function<void()> leave)
{
    m_enterCamera = std::move(enter);
    m_leaveCamera = std::move(leave);
}

void VideoPathEditor::leaveKeyframe()
{
    if (isEditingKeyframe() && m_leaveCamera) {
        m_leaveCamera();
    }
    setMode(EditorMode::PathEditing, -1);
}

void VideoPathEditor::setMode(EditorMode mode, int32_t index)
{
    const bool changed = getMode() != mode;
    m_keyframeIndex = index;
    m_mode = static_cast<int>(mode);
    if (changed) {
        m_renderablesDirty = true;
    }
}

std::optional<VideoPath> VideoPathEditor::update(bool adopt)
{
    std::optional<std::pair<int, int32_t>> request;
    std::optional<VideoPath> adopted;
    {
        std::lock_guard lock(m_mutex);
        request.swap(m_requestedMode);
        if (m_pendingChanged && adopt) {
            adopted = m_pendingVideoPath;
            m_pendingChanged = false;
        }
    }
    if (!request) {
        updateDrawing();
        return adopted;
    }
    const auto [mode, index] = *request;
    switch (mode) {
    case 0:
        leaveKeyframe();
        m_registry.rec_showEditorUi.set(0, SignalingMode::Emit);
        break;
    case 1:
        if (isEditingKeyframe()) {
            leaveKeyframe();
            m_registry.rec_showEditorUi.set(1, SignalingMode::Emit);
        }
        break;
    case 3:
        // The path may have lost the key frame since the request was checked.
        enterKeyframe(EditorMode::KeyframeEntered, index);
        break;
    default:
        break;
    }
    updateDrawing();
    return adopted;
}

std::optional<uint32_t> VideoPathEditor::insert(const glm::vec3& point)
{
    if (getMode() == EditorMode::Disabled) {
        return std::nullopt;
    }
    std::lock_guard lock(m_mutex);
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
    VideoPath pending;
    KeyframeCallback created = nullptr;
    {
        std::lock_guard lock(m_mutex);
        pending = m_pendingVideoPath;
        created = m_createdCallback;
    }
    m_keyframeSettings = calculateKeyframeSettings(pending, *index, currentView());
    if (m_enterCamera) {
        m_enterCamera(m_keyframeSettings.camera(), static_cast<int32_t>(*index));
    }
    setMode(EditorMode::KeyframeCreated, static_cast<int32_t>(*index));
    m_registry.rec_showEditorUi.set(static_cast<int>(EditorVisibility::Hidden), SignalingMode::Emit);
    if (created != nullptr) {
        created(*index);
    }
    return true;
}

bool VideoPathEditor::onKeyframeClicked(size_t index)
{
    if (getMode() == EditorMode::Disabled) {
        return false;
    }
    VideoPath pending = getPendingVideoPath();
    if (index >= pending.getConstKeyframes().size()) {
        return false;
    }
    // The camera standing at the key frame already is where the key frame would take it.
    if (m_cameraPose
        && glm::distance(m_cameraPose().position, pending.getConstKeyframes()[index].position)
               <= KeyframeRenderable::getBoundingSphereRadius()) {
        return false;
    }
    return enterKeyframe(EditorMode::KeyframeEntered, static_cast<int32_t>(index));
}

bool VideoPathEditor::enterKeyframe(EditorMode mode, int32_t index)
{
    VideoPath pending;
    KeyframeCallback entered = nullptr;
    {
        std::lock_guard lock(m_mutex);
        pending = m_pendingVideoPath;
        entered = m_enteredCallback;
    }
    // A path that could not be saved (its timestamps out of order) has no key frame to edit.
    if (getMode() == EditorMode::Disabled || !pending.isValidForSaving() || index < 0
        || static_cast<size_t>(index) >= pending.getConstKeyframes().size()) {
        return false;
    }
    m_keyframeSettings = calculateKeyframeSettings(pending, static_cast<size_t>(index), currentView());
    if (m_enterCamera) {
        m_enterCamera(m_keyframeSettings.camera(), index);
    }
    setMode(mode, index);
    // The view is the key frame's own while it is edited: the drawn path goes until it is left.
    m_registry.rec_showEditorUi.set(static_cast<int>(EditorVisibility::Hidden), SignalingMode::Emit);
    if (mode == EditorMode::KeyframeEntered && entered != nullptr) {
        entered(static_cast<uint32_t>(index));
    }
    return true;
}

void VideoPathEditor::setCameraPoseSource(std::function<KeyFrame()> pose)
{
    m_cameraPose = std::move(pose);
}

void VideoPathEditor::hideUi()
{
    // An editor that is off stays off (and is not opened when the capture ends).
    if (m_registry.rec_showEditorUi.value != static_cast<int>(EditorVisibility::Disabled)) {
        m_registry.rec_showEditorUi.set(static_cast<int>(EditorVisibility::Hidden), SignalingMode::Emit);
    }
}

bool VideoPathEditor::save(VideoPath& committed)
{
    const int32_t index = getCurrentKeyframeIndex();
    bool saved = false;
    VideoPath savedPath;
    {
        std::lock_guard lock(m_mutex);
        const std::vector<KeyFrame>& keyframes = m_pendingVideoPath.getConstKeyframes();
        if (m_cameraPose && index >= 0 && static_cast<size_t>(index) < keyframes.size()) {
            const KeyFrame pose = m_cameraPose();
            KeyFrame keyframe;
            keyframe.position = pose.position;
            keyframe.lookAt = pose.lookAt;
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
        m_keyframeSettings = calculateKeyframeSettings(savedPath, static_cast<size_t>(index), currentView());
        committed = std::move(savedPath);
    }
    // A key frame just made by a click is, once saved, one of the path's own.
    if (getMode() != EditorMode::KeyframeEntered) {
        setMode(EditorMode::KeyframeEntered, index);
        KeyframeCallback entered = nullptr;
        {
            std::lock_guard lock(m_mutex);
            entered = m_enteredCallback;
        }
        if (entered != nullptr && index >= 0) {
            entered(static_cast<uint32_t>(index));
        }
    }
    return saved;
}

void VideoPathEditor::exitEditMode(EditModeExitAction action, EditorVisibility visibility, VideoPath& committed)
{
    if (!isEditingKeyframe()) {
        return;
    }
    m_registry.rec_showEditorUi.set(static_cast<int>(visibility), SignalingMode::Emit);
    if (action == EditModeExitAction::SaveAndSuspend) {
        m_history.push_back(committed);
        save(committed);
        m_restoreState = std::make_pair(getCurrentKeyframeIndex(), m_keyframeSettings);
    }
    if (m_leaveCamera) {
        m_leaveCamera();
    }
    setMode(EditorMode::PathEditing, -1);
}

void VideoPathEditor::restoreEditMode(VideoPath& committed)
{
    if (!m_restoreState || m_history.empty()) {
        handleCurrentStateExit();
        return;
    }
    const auto [index, settings] = *m_restoreState;
    m_restoreState.reset();
    committed = m_history.back();
    m_history.pop_back();
    {
        std::lock_guard lock(m_mutex);
        m_pendingVideoPath = committed;
    }
    if (enterKeyframe(EditorMode::KeyframeEntered, index)) {
        // Editing goes on with the values the key frame had when the capture started.
        m_keyframeSettings = settings;
        if (m_enterCamera) {
            m_enterCamera(m_keyframeSettings.camera(), index);
        }
        // The application hears the key frame entered again once more, as after every restore.
        KeyframeCallback entered = nullptr;
        {
            std::lock_guard lock(m_mutex);
            entered = m_enteredCallback;
        }
        if (entered != nullptr) {
            entered(static_cast<uint32_t>(index));
        }
    }
}

void VideoPathEditor::handleCurrentStateExit()
{
    if (isEditingKeyframe()) {
        leaveKeyframe();
        m_registry.rec_showEditorUi.set(static_cast<int>(EditorVisibility::Shown), SignalingMode::Emit);
        return;
    }
    switch (static_cast<EditorVisibility>(m_registry.rec_showEditorUi.value)) {
    case EditorVisibility::Shown:
        m_registry.rec_showEditorUi.set(static_cast<int>(EditorVisibility::Disabled), SignalingMode::Emit);
        break;
    case EditorVisibility::Hidden:
        leaveKeyframe();
        m_registry.rec_showEditorUi.set(static_cast<int>(EditorVisibility::Shown), SignalingMode::Emit);
        break;
    default:
        break;
    }
}

} // namespace vistrel::renderer::capture
