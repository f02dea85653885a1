// Captures: screenshots of the render window's view, batches of the saved views, panoramas,
// and videos and previews along the video path. The exports check the capture controller's
// state and register the application's callbacks, then start the capture with a console
// command that the render thread runs.

#include "api/ApiBoundary.h"
#include "api/public/Vistrel.h"

#include "capture/CaptureController.h"
#include "cvars/CVarRegistry.h"

#include <string>

using namespace vistrel::renderer;

namespace {

VistrelResult runCommand(IVistrel* handle, const wchar_t* name, const wchar_t* argument)
{
    const std::wstring text = std::wstring(name) + L" " + argument;
    return Vistrel_ExecuteConsoleCommand(handle, text.c_str(), false);
}

VistrelResult startCapture(const char* exportName, IVistrel* handle, const wchar_t* argument, void (*onFinished)(int),
                           void (*onProgress)(float), const wchar_t* command)
{
    return api::guarded(exportName, handle, [&]() -> VistrelResult {
        if (!api::running(handle)) {
            return ENGINE_NOT_INITIALIZED;
        }
        if (argument == nullptr) {
            return api::fail(handle, INVALID_PARAMETER, std::string(exportName) + ": path is NULL");
        }
        VistrelResult result = OK;
        std::shared_ptr<system::RenderWindow> window = api::windowOf(handle, result);
        if (!window) {
            return result;
        }
        capture::CaptureController& controller = window->getCaptureController();
        if (controller.isCaptureActive()) {
            return api::fail(handle, INVALID_OPERATION, std::string(exportName) + ": a capture is running");
        }
        if (onFinished != nullptr) {
            // A finish callback still registered stays; the capture reports to it.
            controller.setApiFinishCallback(onFinished);
        }
        if (onProgress != nullptr) {
            controller.setProgressCallback([onProgress](float progress) { onProgress(progress); });
        }
        return runCommand(handle, command, argument);
    });
}

} // namespace

extern "C" VistrelResult Vistrel_StartScreenshotCapturing(IVistrel* handle, const wchar_t* path,
                                                          void (*onFinished)(int), void (*onProgress)(float))
{
    return startCapture("Vistrel_StartScreenshotCapturing", handle, path, onFinished, onProgress, L"r_screenshot");
}

extern "C" VistrelResult Vistrel_StartBatchScreenshotCapturing(IVistrel* handle, const wchar_t* pattern,
                                                               void (*onFinished)(int), void (*onProgress)(float))
{
    return startCapture("Vistrel_StartBatchScreenshotCapturing", handle, pattern, onFinished, onProgress,
                        L"r_screenshotBatch");
}

extern "C" VistrelResult Vistrel_StartPanoramaCapturing(IVistrel* handle, const wchar_t* path, void (*onFinished)(int),
                                                        void (*onProgress)(float))
{
    if (api::running(handle) && handle->getCVarRegistry().vr_hmd.value) {
        return api::fail(handle, INVALID_OPERATION, "Vistrel_StartPanoramaCapturing: a headset is active");
    }
    return startCapture("Vistrel_StartPanoramaCapturing", handle, path, onFinished, onProgress, L"pa_start");
}

extern "C" VistrelResult Vistrel_StartVideoCapturing(IVistrel* handle, const wchar_t* path, void (*onFinished)(int),
                                                     void (*onProgress)(float))
{
    if (api::running(handle) && path == nullptr) {
        return api::fail(handle, INVALID_PARAMETER, "Vistrel_StartVideoCapturing: path is NULL");
    }
    return api::withWindow("Vistrel_StartVideoCapturing", handle, [&](system::RenderWindow& window) -> VistrelResult {
        capture::CaptureController& controller = window.getCaptureController();
        if (controller.isCaptureActive() || controller.hasCaptureRequest() || handle->getCVarRegistry().vr_hmd.value) {
            return api::fail(handle, INVALID_OPERATION, "Vistrel_StartVideoCapturing: a capture is running");
        }
        if (!controller.setApiFinishCallback(onFinished)) {
            return api::fail(handle, INVALID_OPERATION, "Vistrel_StartVideoCapturing: a capture is still reporting");
        }
        if (onProgress != nullptr) {
            controller.setProgressCallback([onProgress](float progress) { onProgress(progress); });
        }
        return runCommand(handle, L"rec_start", path);
    });
}

extern "C" VistrelResult Vistrel_StartVideoPreview(IVistrel* handle, int fromKeyframe, int toKeyframe,
                                                   void (*onFinished)(int))
{
    return api::withWindow("Vistrel_StartVideoPreview", handle, [&](system::RenderWindow& window) -> VistrelResult {
        capture::CaptureController& controller = window.getCaptureController();
        if (controller.isCaptureActive() || controller.hasCaptureRequest() || handle->getCVarRegistry().vr_hmd.value) {
            return api::fail(handle, INVALID_OPERATION, "Vistrel_StartVideoPreview: a capture is running");
        }
        if (!controller.setApiFinishCallback(onFinished)) {
            return api::fail(handle, INVALID_OPERATION, "Vistrel_StartVideoPreview: a capture is still reporting");
        }
        const std::wstring from = std::to_wstring(fromKeyframe);
        const std::wstring to = std::to_wstring(toKeyframe);
        runCommand(handle, L"rec_previewFromKeyframe", from.c_str());
        runCommand(handle, L"rec_previewToKeyframe", to.c_str());
        return Vistrel_ExecuteConsoleCommand(handle, L"rec_preview", false);
    });
}

extern "C" VistrelResult Vistrel_CancelCapturing(IVistrel* handle)
{
    return api::withWindow("Vistrel_CancelCapturing", handle, [&](system::RenderWindow& window) -> VistrelResult {
        capture::CaptureController& controller = window.getCaptureController();
        if (!controller.isCaptureActive()) {
            return api::fail(handle, INVALID_OPERATION, "Vistrel_CancelCapturing: no capture is running");
        }
        controller.cancelCapturing(CANCELLED);
        return OK;
    });
}

extern "C" VistrelResult Vistrel_ShowCaptureSafeFrame(IVistrel* handle, bool show, void (*onPreviewClosed)(int))
{
    return api::withWindow("Vistrel_ShowCaptureSafeFrame", handle, [&](system::RenderWindow& window) -> VistrelResult {
        capture::CaptureController& controller = window.getCaptureController();
        if (controller.isCaptureActive()) {
            return api::fail(handle, INVALID_OPERATION, "Vistrel_ShowCaptureSafeFrame: a capture is running");
        }
        const capture::VideoPathEditor& editor = controller.getVideoPathEditor();
        if (editor.isVisible() || editor.isEditingKeyframe()) {
            return api::fail(handle, INVALID_OPERATION, "Vistrel_ShowCaptureSafeFrame: the video editor is open");
        }
        if (onPreviewClosed != nullptr) {
            controller.setApiPreviewClosedCallback(onPreviewClosed);
        }
        CVarRegistry& registry = handle->getCVarRegistry();
        if (show || registry.r_showCaptureSafeFrame.value) {
            window.enqueueLambdaCommand(
                [&registry, show] { registry.r_showCaptureSafeFrame.set(show, SignalingMode::Emit); }, nullptr);
        }
        return OK;
    });
}
