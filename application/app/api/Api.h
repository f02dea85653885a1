#pragma once

// The application's one gate to the renderer: result codes turned into exceptions or log lines,
// the renderer handle, settings held back until the renderer is ready and sent as console
// commands, the camera, console commands, and one renderer task at a time with its overrides.
// Main thread only, but for the static callbacks, which the renderer calls on its threads.

#include <QString>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "Vistrel.h"
#include "api/ApiException.h"
#include "tasks/Task.h"
#include "text/String.h"

namespace Vistrel::Api {

// Result codes.
char const* ErrorString(VistrelResult result);
// Returns for OK; throws CancelException "Cancelled" for CANCELLED; otherwise Api::Exception
// "{code} returned by {name}" (the code's name alone without a name).
void CheckResult(VistrelResult result, char const* name);
// True for OK; logs a cancellation as a warning and any other code as an error.
bool CheckResult_NoThrow(VistrelResult result, char const* name);

// The renderer handle; null while there is none.
void SetInstance(std::shared_ptr<IVistrel> const& renderer);
IVistrel* Instance();

void LogError(String const& text);

template <class F, class... Args>
void Check(char const* name, F& function, Args&&... args)
{
    CheckResult(function(Instance(), std::forward<Args>(args)...), name);
}

// Check, logging a failure (cancellation included) instead of throwing.
template <class F, class... Args>
bool CheckNoThrow(char const* name, F& function, Args&&... args)
{
    try {
        Check(name, function, std::forward<Args>(args)...);
        return true;
    } catch (std::exception const& error) {
        LogError(String(error));
        return false;
    }
}

// A callable that calls `function` on the renderer with the arguments it is given, checks the
// result under `name` and logs a failure at error level instead of throwing.
template <class F>
auto FnNoThrow(F& function, char const* name)
{
    return [&function, name](auto&&... args) {
        return CheckNoThrow(name, function, std::forward<decltype(args)>(args)...);
    };
}

// Settings and the camera.
void SetInitialized(bool initialized);
bool IsInitialized();
bool IsReady();
String StatusText();
void SetProperty(String const& name, String const& value);
String GetProperty(String const& name, bool current);
std::map<String, String> AppliedProperties();
void SetCameraParams(CameraParams const& camera, CameraTransitionFlags flags);
CameraParams GetCameraParams(bool current);
void Flush(bool dump);
Task<void> ConsoleCommand(String const& command, bool wait);
Task<void> Buffer(std::function<void()> const& action);
// Actions that go with the host's first model: while that model is expected (ExpectHostWorld)
// they wait, and run (as Buffer does) right after the renderer has taken the model's first
// commit (WorldCommitted), so that the frame that switches the model in takes them too: the
// host's date then lights the sky box once, with the model's ground, instead of a frame before
// it. The settings held back until the renderer started wait for that model too (a setting
// given later goes at once). Once the renderer runs, a further action sends what waits and goes
// at once; so does expecting no model (or no longer).
Task<void> BufferWithHostWorld(std::function<void()> const& action);
void ExpectHostWorld(bool expected);
bool IsHostWorldExpected();
void WorldCommitted();
Task<void> BeginTask(String const& name, std::map<String, String> const& overrides, CameraParams const* camera);
// BeginTask for a capture (a still, a panorama, an export): the work a person waits for and that
// closing the main window would throw away.
Task<void> BeginCapture(String const& name, std::map<String, String> const& overrides, CameraParams const* camera);
Task<void> CurrentTask();
// The name of the capture under way; empty while none runs.
String CurrentCapture();
// A screenshot of the render window's view written to `path` (empty: a new temporary ".png"
// file); resolves with the file's path once written, is rejected when the renderer refuses or
// fails, and cancelling it cancels the capture. `overrides`: renderer variables set for the
// capture only (such as its resolution).
Task<String> CaptureScreenshot(String const& path, std::map<String, String> const& overrides = {});
// Panoramas: the bloom, vignette, lens flare, chromatic aberration and depth of field are off
// for the capture and put back after it; stereo panoramas are refused; empty path: a temporary
// ".jpg". Resolves with the file's path.
Task<String> CapturePanorama(String const& path, bool stereo);
// A standalone viewer bundle named "model" written into `folder` (empty: the temporary folder
// "Standalone"); resolves with the folder. It cannot be cancelled.
Task<String> CaptureStandalone(String const& folder, StandaloneMode mode);
// The renderer's world file: saved through a standalone export in mode 2; loaded with the "map"
// command, the data folder above a "Data/Maps" folder added first.
Task<void> SaveVur(std::filesystem::path const& path);
Task<void> LoadVur(std::filesystem::path const& path);
// Every renderer variable written to `path` ("g_dumpValues" run in the file's folder, its
// "CMDValues.txt" renamed); and a file of console commands run in the renderer, after which the
// applied values are read back.
Task<void> SaveConfig(std::filesystem::path const& path);
Task<void> LoadConfig(std::filesystem::path const& path);
// The renderer's world switched to the pending updates: at once, or when the renderer reports
// the switch done.
Task<void> UpdateWorld(bool immediate);
Task<void> CreateModelFromAssetFile(int modelId, String const& file);
Task<void> AddModelInstance(int modelId, int instanceId, ModelInstanceParams const& params);
// The variable dump `file` read into the applied values: "#" lines are logged, lines without a
// name skipped, the value is what follows the name and its blanks. False when it cannot be read.
bool ReadAppliedProperties(std::filesystem::path const& file);
// Forgets every setting, task and the handle (for tests and shut-down).
void Reset();

// What the renderer calls when a long operation ends or advances; the work is queued to the
// main thread, where it settles the current task.
namespace StaticCallback {
void Result(int code);
void Progress(float value);
void ResultWithMessage(int code, char const* message);
} // namespace StaticCallback

} // namespace Vistrel::Api

// The same names as a Qt text, for the world interface's logs.
QString toString(VistrelResult result);
