// Captures and exports through the renderer bridge: each a renderer task of its own whose end the
// renderer reports through the static callbacks. A start the renderer refuses rejects the task at
// once, since the renderer reports nothing for it, so that the bridge does not stay busy.

#include "api/Api.h"

#include "Utilities/Path.h"
#include "logging/Log.h"
#include "text/Translate.h"

namespace Vistrel::Api {

namespace {

// The current task's result as the capture's file or folder; the current task is settled by the
// renderer's callbacks, or here when the start failed.
Task<String> resultOf(Task<void> task, String const& output)
{
    return task.then([output] { return output; });
}

// Starts a capture of the begun task into `output`; a start the renderer refuses ends the task,
// a started capture is cancelled with it.
Task<String> startCapture(Task<void> task, String const& output, char const* name,
                          VistrelResult (&start)(IVistrel*, wchar_t const*, void (*)(int), void (*)(float)))
{
    try {
        Check(name, start, static_cast<wchar_t const*>(output.wide()), &StaticCallback::Result,
              &StaticCallback::Progress);
    } catch (std::exception const& error) {
        task.reject(error);
        return resultOf(task, output);
    }
    task.onCancel([] { CheckNoThrow("Vistrel_CancelCapturing", Vistrel_CancelCapturing); });
    return resultOf(task, output);
}

} // namespace

Task<String> CaptureScreenshot(String const& path, std::map<String, String> const& overrides)
{
    Task<void> task = BeginTask(tr("Save Screenshot"), overrides, nullptr);
    if (!task.isPending()) {
        return resultOf(task, String());
    }
    String const output = path.empty() ? String(Path::TempFilename(".png").string()) : path;
    return startCapture(task, output, "Vistrel_StartScreenshotCapturing", Vistrel_StartScreenshotCapturing);
}

Task<String> CapturePanorama(String const& path, bool stereo)
{
    CameraParams camera;
    camera.setDepthOfFieldAmount(0.0f);
    std::map<String, String> const overrides = {
        {"r_bloomIntensity", "0"}, {"r_vignette", "0"}, {"r_lensFlare", "0"}, {"r_chromaticAberration", "0"}};
    Task<void> task = BeginTask(tr("Save Panorama"), overrides, &camera);
    if (!task.isPending()) {
        return resultOf(task, String());
    }
    if (stereo) {
        task.reject(Exception("Stereo panoramas not currently supported"));
        return resultOf(task, String());
    }
    String const output = path.empty() ? String(Path::TempFilename(".jpg").string()) : path;
    Log::Debug("Destination: {}", output);
    return startCapture(task, output, "Vistrel_StartPanoramaCapturing", Vistrel_StartPanoramaCapturing);
}

Task<String> CaptureStandalone(String const& folder, StandaloneMode mode)
{
    Task<void> task = BeginTask(tr("Save Standalone"), {}, nullptr);
    if (!task.isPending()) {
        return resultOf(task, String());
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
    return resultOf(task, String(base));
}

Task<void> SaveVur(std::filesystem::path const& path)
{
    return CaptureStandalone(String(path), 2).then([](String const&) {});
}

} // namespace Vistrel::Api
