#include "capture/VideoPathEditor.h"

#include "capture/videopath/KeyframeEditing.h"

#include "cvars/CVarRegistry.h"

namespace vistrel::renderer::capture {

VideoPathEditor::VideoPathEditor(CVarRegistry& registry)
    : m_registry(registry)
{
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

void VideoPathEditor::setCameraHooks(std::function<void(const VideoPath&, int32_t)> enter, std::function<void()> leave)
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
    m_keyframeIndex = index;
    m_mode = static_cast<int>(mode);
}

std::optional<VideoPath> VideoPathEditor::update(bool adopt)
{
    std::optional<std::pair<int, int32_t>> request;
    std::optional<VideoPath> adopted;
    VideoPath pending;
    KeyframeCallback entered = nullptr;
    {
        std::lock_guard lock(m_mutex);
        request.swap(m_requestedMode);
        if (m_pendingChanged && adopt) {
            adopted = m_pendingVideoPath;
            m_pendingChanged = false;
        }
        if (request && request->first == 3) {
            pending = m_pendingVideoPath;
        }
        entered = m_enteredCallback;
    }
    if (!request) {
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
        if (index >= 0 && static_cast<size_t>(index) < pending.getConstKeyframes().size()) {
            if (m_enterCamera) {
                m_enterCamera(pending, index);
            }
            setMode(EditorMode::KeyframeEntered, index);
            if (m_registry.rec_showEditorUi.value == 0) {
                m_registry.rec_showEditorUi.set(1, SignalingMode::Emit);
            }
            if (entered != nullptr) {
                entered(static_cast<uint32_t>(index));
            }
        }
        break;
    default:
        break;
    }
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
    if (m_enterCamera) {
        m_enterCamera(pending, static_cast<int32_t>(*index));
    }
    setMode(EditorMode::KeyframeCreated, static_cast<int32_t>(*index));
    if (created != nullptr) {
        created(*index);
    }
    return true;
}

} // namespace vistrel::renderer::capture
