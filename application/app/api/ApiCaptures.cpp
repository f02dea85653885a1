// Captures and exports through the renderer bridge: each a renderer task of its own whose end the
// renderer reports through the static callbacks. A start the renderer refuses rejects the task at
// once, since the renderer reports nothing for it, so that the bridge does not stay busy.

#include "api/Api.h"

#include "Utilities/Path.h"
#include "logging/Log.h"
#include "tasks/CancelException.h"
#include "text/Translate.h"

namespace Vistrel::Api {

namespace {

// The current task's result as the capture's file or folder; the current task is settled by the
// renderer's callbacks, or here when the start failed. A failure is logged with what failed and
// into what, since the renderer's result names only its code.
Task<String> resultOf(Task<void> task, String const& what, String const& output)
{
    Task<String> result = task.then([output] { return output; });
    result.onReject([what, output](std::exception const& error) {
        if (dynamic_cast<CancelException const*>(&error) == nullptr) {
            Log::Error("{} into {} failed: {}", what, output.empty() ? String("no file") : output, error.what());
        }
    });
    return result;
}

// Starts a capture of the begun task into `output`; a start the renderer refuses ends the task,
// a started capture is cancelled with it.
Task<String> startCapture(Task<void> task, String const& what, String const& output, char const* name,
                          VistrelResult (&start)(IVistrel*, wchar_t const*, void (*)(int), void (*)(float)))
{
    try {
        Check(name, start, static_cast<wchar_t const*>(output.wide()), &StaticCallback::Result,
              &StaticCallback::Progress);
    } catch (std::exception const& error) {
        task.reject(error);
        return resultOf(task, what, output);
    }
    task.onCancel([] { CheckNoThrow("Vistrel_CancelCapturing", Vistrel_CancelCapturing); });
    return resultOf(task, what, output);
}

} // namespace

Task<String> CaptureScreenshot(String const& path, std::map<String, String> const& overrides)
{
    String const what = tr("Save Screenshot");
    Task<void> task = BeginCapture(what, overrides, nullptr);
    if (!task.isPending()) {
        return resultOf(task, what, path);
    }
    String const output = path.empty() ? String(Path::TempFilename(".png").string()) : path;
    return startCapture(task, what, output, "Vistrel_StartScreenshotCapturing", Vistrel_StartScreenshotCapturing);
}

Task<String> CapturePanorama(String const& path, bool stereo)
{
    CameraParams camera;
    camera.setDepthOfFieldAmount(0.0f);
    std::map<String, String> const overrides = {
        {"r_bloomIntensity", "0"}, {"r_vignette", "0"}, {"r_lensFlare", "0"}, {"r_chromaticAberration", "0"}};
    String const what = tr("Save Panorama");
    Task<void> task = BeginCapture(what, overrides, &camera);
    if (!task.isPending()) {
        return resultOf(task, what, path);
    }
    if (stereo) {
        task.reject(Exception("Stereo panoramas not currently supported"));
        return resultOf(task, what, path);
    }
    String const output = path.empty() ? String(Path::TempFilename(".jpg").string()) : path;
    Log::Debug("Destination: {}", output);
    return startCapture(task, what, output, "Vistrel_StartPanoramaCapturing", Vistrel_StartPanoramaCapturing);
}

Task<String> CaptureStandalone(String const& folder, StandaloneMode mode)
{
    String const what = tr("Save Standalone");
    Task<void> task = BeginCapture(what, {}, nullptr);
    if (!task.isPending()) {
        return resultOf(task, what, folder);
    }
    std::filesystem::path const base = folder.empty() ? Path::TempFolder("Standalone") : std::filesystem::path(folder);
    std::filesystem::path const target = base / "model";
    Log::Debug("Destination: {}", target.string());
    try {
        Check("Vistrel_StartCreateStandalone", Vistrel_StartCreateStandalone, target.parent_path().wstring().c_str(),
              target.stem().wstring().c_str(), mode, &StaticCallback::ResultWithMessage);
    } catch (std::exception const& error) {
        task.reject(error);
    }
    return resultOf(task, what, String(base));
}

Task<void> SaveVur(std::filesystem::path const& path)
{
    return CaptureStandalone(String(path), 2).then([](String const&) {});
}

} // namespace Vistrel::Api
