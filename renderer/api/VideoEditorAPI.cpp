// The video path and its key frames through the exported interface. Every changing call copies
// the editor's pending path, edits the copy with the key frame edits, and hands it back only when
// it is valid for saving; the editor takes it over in its next update on the render thread.

#include "api/ApiBoundary.h"
#include "api/public/Vistrel.h"

#include "capture/CaptureController.h"
#include "capture/videopath/KeyframeEditing.h"
#include "capture/videopath/VideoPathFile.h"
#include "cvars/CVarRegistry.h"
#include "foundation/threading/Event.h"

#include <glm/geometric.hpp>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

using namespace vistrel::renderer;

namespace {

using capture::KeyFrame;
using capture::VideoPath;
using capture::VideoPathEditor;

VideoPathEditor& editorOf(system::RenderWindow& window)
{
    return window.getCaptureController().getVideoPathEditor();
}

std::optional<float> optionalOf(float value)
{
    return value == -1.0f ? std::nullopt : std::optional<float>(value);
}

KeyFrame keyframeOf(const KeyframeParameters& record, bool normalizeLookAt)
{
    KeyFrame keyframe;
    keyframe.position = glm::vec3(record.position[0], record.position[1], record.position[2]);
    keyframe.lookAt = glm::vec3(record.lookAt[0], record.lookAt[1], record.lookAt[2]);
    if (normalizeLookAt && glm::length(keyframe.lookAt) > 0.0f) {
        keyframe.lookAt = glm::normalize(keyframe.lookAt);
    }
    keyframe.timestamp = optionalOf(record.timestampSeconds);
    keyframe.hour = optionalOf(record.hour);
    keyframe.fieldOfView = optionalOf(record.fieldOfViewRad);
    keyframe.focalPoint = optionalOf(record.focalPoint);
    return keyframe;
}

bool validIndex(const VideoPath& path, int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < path.getConstKeyframes().size();
}

// The end of every changing call: a valid rebuilt path becomes the pending one.
VistrelResult install(VideoPathEditor& editor, VideoPath path)
{
    path.updatePathFromKeyframes();
    if (!path.isValidForSaving()) {
        return INVALID_PARAMETER;
    }
    editor.setVideoPath(std::move(path));
    return OK;
}

// The standard checks, then the body with the editor.
template <typename Body>
VistrelResult withEditor(const char* name, IVistrel* handle, Body&& body) noexcept
{
    return api::withWindow(name, handle,
                           [&](system::RenderWindow& window) -> VistrelResult { return body(editorOf(window)); });
}

// The same for calls that change the path: refused while a key frame is entered.
template <typename Body>
VistrelResult changingPath(const char* name, IVistrel* handle, Body&& body) noexcept
{
    return withEditor(name, handle, [&](VideoPathEditor& editor) -> VistrelResult {
        return editor.isEditingKeyframe() ? INVALID_OPERATION : body(editor);
    });
}

} // namespace

extern "C" VistrelResult Vistrel_GetVideoEditorState(IVistrel* handle, bool* enabled)
{
    return withEditor("Vistrel_GetVideoEditorState", handle, [&](VideoPathEditor&) -> VistrelResult {
        if (enabled == nullptr) {
            return INVALID_PARAMETER;
        }
        *enabled = handle->getCVarRegistry().rec_showEditorUi.value != 0;
        return OK;
    });
}

extern "C" VistrelResult Vistrel_SetVideoEditorState(IVistrel* handle, bool enabled)
{
    return api::withWindow("Vistrel_SetVideoEditorState", handle, [&](system::RenderWindow& window) -> VistrelResult {
        if (enabled) {
            window.enqueueConsoleCommand("rec_showEditorUi 1", nullptr);
        } else {
            editorOf(window).requestEditorMode(0, -1);
        }
        return OK;
    });
}

extern "C" VistrelResult Vistrel_GetVideopath(IVistrel* handle, char** data, int32_t* size)
{
    return api::withWindow("Vistrel_GetVideopath", handle, [&](system::RenderWindow& window) -> VistrelResult {
        if (data == nullptr || size == nullptr) {
            return INVALID_PARAMETER;
        }
        // A render loop that ends first drops the function unrun: the wait gives up after a while.
        auto event = std::make_shared<vistrel::Event>(std::chrono::seconds(30));
        auto text = std::make_shared<std::string>();
        auto done = std::make_shared<bool>(false);
        VideoPathEditor& editor = editorOf(window);
        window.enqueueLambdaCommand(
            [&editor, text, done] {
                *text = capture::getSerialized(editor.getPendingVideoPath());
                *done = true;
            },
            event);
        event->waitOne();
        if (!*done) {
            return api::fail(handle, GENERIC_ERROR, "Vistrel_GetVideopath: the render loop did not answer");
        }
        char* block = static_cast<char*>(std::malloc(std::max<size_t>(1, text->size())));
        if (block == nullptr) {
            return api::fail(handle, GENERIC_ERROR, "Vistrel_GetVideopath: out of memory");
        }
        std::memcpy(block, text->data(), text->size());
        *data = block;
        *size = static_cast<int32_t>(text->size());
        return OK;
    });
}

extern "C" VistrelResult Vistrel_SetVideopath(IVistrel* handle, const char* data, uint32_t length)
{
    return api::guarded("Vistrel_SetVideopath", handle, [&]() -> VistrelResult {
        if (!api::running(handle)) {
            return ENGINE_NOT_INITIALIZED;
        }
        VideoPath path;
        VistrelResult readResult = OK;
        if (length != 0) {
            if (data == nullptr) {
                return INVALID_PARAMETER;
            }
            readResult = capture::deserializeVideopath(std::string(data, length), path);
            // Text that reads but gives no valid path is refused below like any invalid path.
            if (readResult == GENERIC_ERROR) {
                readResult = OK;
            }
            if (readResult != OK) {
                handle->setLastError("Failed to load video path: malformed data.");
                path = VideoPath();
                readResult = INVALID_PARAMETER;
            }
        }
        VistrelResult result = OK;
        std::shared_ptr<system::RenderWindow> window = api::windowOf(handle, result);
        if (!window) {
            return result;
        }
        capture::CaptureController& controller = window->getCaptureController();
        if (controller.getActiveProcess() == capture::Process::Video) {
            controller.cancelCapturing(CANCELLED);
        }
        VideoPathEditor& editor = controller.getVideoPathEditor();
        if (editor.isEditingKeyframe()) {
            return INVALID_OPERATION;
        }
        path.updatePathFromKeyframes();
        if (!path.isValidForSaving()) {
            return INVALID_PARAMETER;
        }
        editor.setVideoPath(std::move(path));
        return readResult;
    });
}

extern "C" VistrelResult Vistrel_GetVideoPathKeyframeCount(IVistrel* handle, int32_t* count)
{
    return withEditor("Vistrel_GetVideoPathKeyframeCount", handle, [&](VideoPathEditor& editor) -> VistrelResult {
        if (count == nullptr) {
            return INVALID_PARAMETER;
        }
        *count = static_cast<int32_t>(editor.getPendingVideoPath().getConstKeyframes().size());
        return OK;
    });
}

extern "C" VistrelResult Vistrel_GetVideoPathParameters(IVistrel* handle, VideoPathParameters* parameters)
{
    return withEditor("Vistrel_GetVideoPathParameters", handle, [&](VideoPathEditor& editor) -> VistrelResult {
        if (parameters == nullptr) {
            return INVALID_PARAMETER;
        }
        const VideoPath path = editor.getPendingVideoPath();
        parameters->durationSeconds = path.getDuration();
        parameters->shakyCam = path.getShakyCam() == capture::CameraMode::Shaky;
        parameters->easingInOut = path.getEasingInOut() == vistrel::math::Easing::InOut;
        return OK;
    });
}

extern "C" VistrelResult Vistrel_SetVideoPathParameters(IVistrel* handle, const VideoPathParameters* parameters)
{
    return withEditor("Vistrel_SetVideoPathParameters", handle, [&](VideoPathEditor& editor) -> VistrelResult {
        if (parameters == nullptr) {
            return INVALID_PARAMETER;
        }
        if (editor.isEditingKeyframe()) {
            return INVALID_OPERATION;
        }
        VideoPath path = editor.getPendingVideoPath();
        if (parameters->durationSeconds > 0.0f) {
            path.setDuration(parameters->durationSeconds);
        }
        path.setShakyCam(parameters->shakyCam ? capture::CameraMode::Shaky : capture::CameraMode::Steady);
        path.setEasingInOut(parameters->easingInOut ? vistrel::math::Easing::InOut : vistrel::math::Easing::None);
        return install(editor, std::move(path));
    });
}

extern "C" VistrelResult Vistrel_GetKeyframeParameters(IVistrel* handle, int32_t index, KeyframeParameters* keyframe)
{
    return withEditor("Vistrel_GetKeyframeParameters", handle, [&](VideoPathEditor& editor) -> VistrelResult {
        if (keyframe == nullptr) {
            return INVALID_PARAMETER;
        }
        const VideoPath path = editor.getPendingVideoPath();
        if (!validIndex(path, index)) {
            return INVALID_ID;
        }
        const KeyFrame& k = path.getConstKeyframes()[static_cast<size_t>(index)];
        for (int i = 0; i < 3; ++i) {
            keyframe->position[i] = k.position[i];
            keyframe->lookAt[i] = k.lookAt[i];
        }
        if (k.timestamp) {
            keyframe->timestampSeconds = *k.timestamp;
        }
        if (k.hour) {
            keyframe->hour = *k.hour;
        }
        if (k.fieldOfView) {
            keyframe->fieldOfViewRad = *k.fieldOfView;
        }
        if (k.focalPoint) {
            keyframe->focalPoint = *k.focalPoint;
        }
        const size_t count = path.getConstKeyframes().size();
        const float t = count >= 2 ? static_cast<float>(index) / static_cast<float>(count - 1) : 0.0f;
        keyframe->effectiveFieldOfViewRad = path.getFieldOfView(t).value_or(-1.0f);
        keyframe->effectiveFocalPoint = path.getFocalDistance(t).value_or(-1.0f);
        keyframe->effectiveHour = path.getTimeOfDay(t).value_or(-1.0f);
        keyframe->effectiveTimestampSeconds = path.getTimestamp(static_cast<size_t>(index));
        return OK;
    });
}

extern "C" VistrelResult Vistrel_CreateKeyframe(IVistrel* handle, const KeyframeParameters* keyframe, int32_t index)
{
    return withEditor("Vistrel_CreateKeyframe", handle, [&](VideoPathEditor& editor) -> VistrelResult {
        if (keyframe == nullptr) {
            return INVALID_PARAMETER;
        }
        if (editor.isEditingKeyframe()) {
            return INVALID_OPERATION;
        }
        const VideoPath path = editor.getPendingVideoPath();
        const KeyFrame created = keyframeOf(*keyframe, false);
        const size_t count = path.getConstKeyframes().size();
        if (index < 0 || static_cast<size_t>(index) > count) {
            return install(editor, capture::appendKeyframe(path, created));
        }
        return install(editor, capture::insertKeyframe(path, created, static_cast<size_t>(index)));
    });
}

extern "C" VistrelResult Vistrel_DeleteKeyframe(IVistrel* handle, int32_t index)
{
    return changingPath("Vistrel_DeleteKeyframe", handle, [&](VideoPathEditor& editor) -> VistrelResult {
        const VideoPath path = editor.getPendingVideoPath();
        if (!validIndex(path, index)) {
            return INVALID_ID;
        }
        return install(editor, capture::removeKeyframe(path, static_cast<size_t>(index)));
    });
}

extern "C" VistrelResult Vistrel_DeleteAllKeyframes(IVistrel* handle)
{
    return changingPath("Vistrel_DeleteAllKeyframes", handle, [&](VideoPathEditor& editor) -> VistrelResult {
        VideoPath path = editor.getPendingVideoPath();
        path.getKeyframes().clear();
        path.updatePathFromKeyframes();
        editor.setVideoPath(std::move(path));
        return OK;
    });
}

extern "C" VistrelResult Vistrel_UpdateKeyframe(IVistrel* handle, const KeyframeParameters* keyframe, int32_t index)
{
    return withEditor("Vistrel_UpdateKeyframe", handle, [&](VideoPathEditor& editor) -> VistrelResult {
        if (keyframe == nullptr) {
            return INVALID_PARAMETER;
        }
        const VideoPath path = editor.getPendingVideoPath();
        if (!validIndex(path, index)) {
            return INVALID_ID;
        }
        VideoPath changed = capture::modifyKeyframe(path, keyframeOf(*keyframe, true), static_cast<size_t>(index));
        if (install(editor, std::move(changed)) != OK) {
            return INVALID_PARAMETER;
        }
        // The entered key frame is entered again, so that the editor takes the new values over.
        if (editor.isEditingKeyframe() && editor.getCurrentKeyframeIndex() == index) {
            editor.requestEditorMode(3, index);
        }
        return OK;
    });
}

extern "C" VistrelResult Vistrel_EnterKeyframe(IVistrel* handle, int32_t index)
{
    return withEditor("Vistrel_EnterKeyframe", handle, [&](VideoPathEditor& editor) -> VistrelResult {
        if (!validIndex(editor.getPendingVideoPath(), index)) {
            return INVALID_ID;
        }
        editor.requestEditorMode(3, index);
        return OK;
    });
}

extern "C" VistrelResult Vistrel_LeaveKeyframe(IVistrel* handle)
{
    return withEditor("Vistrel_LeaveKeyframe", handle, [&](VideoPathEditor& editor) -> VistrelResult {
        editor.requestEditorMode(1, -1);
        return OK;
    });
}

extern "C" VistrelResult Vistrel_GetEnteredKeyframe(IVistrel* handle, int32_t* index)
{
    return withEditor("Vistrel_GetEnteredKeyframe", handle, [&](VideoPathEditor& editor) -> VistrelResult {
        if (index == nullptr) {
            return INVALID_PARAMETER;
        }
        *index = editor.isEditingKeyframe() ? editor.getCurrentKeyframeIndex() : -1;
        return OK;
    });
}

extern "C" VistrelResult Vistrel_RegisterOnKeyframeEnteredInteractivelyCallback(IVistrel* handle,
                                                                                void (*callback)(uint32_t))
{
    return withEditor("Vistrel_RegisterOnKeyframeEnteredInteractivelyCallback", handle,
                      [&](VideoPathEditor& editor) -> VistrelResult {
                          editor.setEnteredKeyframeInteractivelyCallback(callback);
                          return OK;
                      });
}

extern "C" VistrelResult Vistrel_RegisterOnKeyframeCreatedInteractivelyCallback(IVistrel* handle,
                                                                                void (*callback)(uint32_t))
{
    return withEditor("Vistrel_RegisterOnKeyframeCreatedInteractivelyCallback", handle,
                      [&](VideoPathEditor& editor) -> VistrelResult {
                          editor.setCreatedKeyframeInteractivelyCallback(callback);
                          return OK;
                      });
}
