// Console commands and command files, the waits for frames and for rest, and what the
// application tells the renderer about its window and the system's sleep.

#include "api/ApiBoundary.h"

#include "system/CommandHandler.h"
#include "system/Console.h"

#include "api/public/Vistrel.h"
#include "cvars/CVarRegistry.h"
#include "foundation/text/StringUtils.h"

#include <atomic>
#include <cwchar>

using namespace vistrel::renderer;

namespace {

// Runs on the render thread at the end of queue 0: notifies `done` once both queues have run
// empty, otherwise goes to the end of the queue again. Held by the queue, the event is released
// when the loop ends before that.
void enqueueDrainMarker(system::CommandHandler& commands, const std::shared_ptr<vistrel::Event>& done)
{
    commands.enqueueLambda(
        [&commands, done] {
            if (commands.checkIfDrained()) {
                done->notify();
            } else {
                enqueueDrainMarker(commands, done);
            }
        },
        nullptr, system::CommandHandler::QueueType::AfterPresent);
}

// Waits for one notification of an event that a queued command holds; a wait that ends
// otherwise (the loop ended and the queue let the waiter go) is not a success.
VistrelResult waitForQueued(const std::shared_ptr<system::RenderWindow>& window,
                            const std::shared_ptr<vistrel::Event>& event)
{
    if (!window->isRunning()) {
        event->release();
    }
    event->waitOne();
    return event->getCount() >= 1 ? OK : INTERNAL_TIMEOUT;
}

} // namespace

extern "C" VistrelResult Vistrel_ExecuteConsoleCommand(IVistrel* handle, const wchar_t* command, bool wait)
{
    return api::guarded("Vistrel_ExecuteConsoleCommand", handle, [&]() -> VistrelResult {
        if (!api::running(handle)) {
            return ENGINE_NOT_INITIALIZED;
        }
        if (command == nullptr) {
            return api::fail(handle, INVALID_PARAMETER, "command is NULL");
        }
        if (*command == L'\0') {
            return api::fail(handle, INVALID_PARAMETER, "command is empty");
        }
        const std::string line = util::WidestringToString(command);
        if (line.empty()) {
            return api::fail(handle, INVALID_PARAMETER, "error converting utf16 command string to utf8");
        }
        VistrelResult result = OK;
        std::shared_ptr<system::RenderWindow> window = api::windowOf(handle, result);
        if (!window) {
            return result;
        }
        if (!wait) {
            window->enqueueConsoleCommand(line, nullptr);
            return OK;
        }
        auto event = std::make_shared<vistrel::Event>();
        auto failure = std::make_shared<std::string>();
        window->enqueueConsoleCommand(line, event, failure);
        result = waitForQueued(window, event);
        if (result != OK) {
            return api::fail(handle, result, "the console command did not run: the render loop has ended");
        }
        if (!failure->empty()) {
            // A long line is quoted by its start: the answer is read into a caller's small buffer.
            const std::string quoted = line.size() > 200 ? line.substr(0, 200) + "..." : line;
            return api::fail(handle, INVALID_PARAMETER, "console command '" + quoted + "' failed: " + *failure);
        }
        return OK;
    });
}

extern "C" VistrelResult Vistrel_LoadConfig(IVistrel* handle, const wchar_t* file, bool wait)
{
    return api::guarded("Vistrel_LoadConfig", handle, [&]() -> VistrelResult {
        if (!api::running(handle)) {
            return ENGINE_NOT_INITIALIZED;
        }
        if (file == nullptr) {
            return api::fail(handle, INVALID_PARAMETER, "script is NULL");
        }
        if (*file == L'\0') {
            return api::fail(handle, INVALID_PARAMETER, "script is empty");
        }
        const std::filesystem::path path{std::wstring(file)};
        if (!handle->getConsole().loadConfig(path, false)) {
            return api::fail(handle, INVALID_FILE, "could not load config " + util::convertToUtf8String(path));
        }
        if (!wait) {
            return OK;
        }
        VistrelResult result = OK;
        std::shared_ptr<system::RenderWindow> window = api::windowOf(handle, result);
        if (!window) {
            return result;
        }
        auto done = std::make_shared<vistrel::Event>();
        enqueueDrainMarker(handle->getCommandHandler(), done);
        result = waitForQueued(window, done);
        return result == OK ? OK : api::fail(handle, result, "the command file did not run: the render loop has ended");
    });
}

extern "C" VistrelResult Vistrel_WaitForNumFramesRendered(IVistrel* handle, size_t numFrames)
{
    return api::withWindow("Vistrel_WaitForNumFramesRendered", handle,
                           [&](system::RenderWindow& window) -> VistrelResult {
                               if (numFrames == 0) {
                                   return OK;
                               }
                               return window.waitForNumFramesRendered(numFrames) ? OK : INTERNAL_TIMEOUT;
                           });
}

extern "C" VistrelResult Vistrel_WaitForLoopModeIdle(IVistrel* handle)
{
    return api::withWindow("Vistrel_WaitForLoopModeIdle", handle, [&](system::RenderWindow& window) -> VistrelResult {
        auto event = std::make_shared<vistrel::Event>();
        window.setOnLoopModeIdleCallback(event);
        event->waitOne();
        window.setOnLoopModeIdleCallback(nullptr);
        return event->getCount() >= 1 ? OK : INTERNAL_TIMEOUT;
    });
}

extern "C" VistrelResult Vistrel_TriggerWindowFocusChanged(IVistrel* handle, bool focused)
{
    return api::withWindow("Vistrel_TriggerWindowFocusChanged", handle,
                           [&](system::RenderWindow& window) -> VistrelResult {
                               std::lock_guard lock(window.getGuiMutex());
                               window.triggerWindowFocusChanged(focused);
                               return OK;
                           });
}

extern "C" VistrelResult Vistrel_GetWindowContentResolutionAndPosition(IVistrel* handle, int32_t* width,
                                                                       int32_t* height, int32_t* x, int32_t* y)
{
    return api::guarded("Vistrel_GetWindowContentResolutionAndPosition", handle, [&]() -> VistrelResult {
        if (!api::EngineHandles::contains(handle)) {
            return ENGINE_NOT_INITIALIZED;
        }
        if (width == nullptr || height == nullptr || x == nullptr || y == nullptr) {
            return INVALID_PARAMETER;
        }
        vistrel::api::Vec<2, int> resolution;
        vistrel::api::Vec<2, int> position;
        handle->getWindowContentResolutionAndPosition(resolution, position);
        *width = resolution[0];
        *height = resolution[1];
        *x = position[0];
        *y = position[1];
        return OK;
    });
}

extern "C" VistrelResult Vistrel_ResizeWindow(IVistrel* handle, int32_t width, int32_t height)
{
    return api::guarded("Vistrel_ResizeWindow", handle, [&]() -> VistrelResult {
        if (!api::running(handle)) {
            return ENGINE_NOT_INITIALIZED;
        }
        handle->resizeWindow(width, height);
        return OK;
    });
}

extern "C" VistrelResult Vistrel_UpdateRendererScaleFactor(IVistrel* handle, float factor)
{
    return api::guarded("Vistrel_UpdateRendererScaleFactor", handle, [&]() -> VistrelResult {
        if (!api::running(handle)) {
            return ENGINE_NOT_INITIALIZED;
        }
        handle->getCVarRegistry().r_rendererScaleFactor.set(factor, SignalingMode::Emit);
        return OK;
    });
}

extern "C" VistrelResult Vistrel_SystemSleep(IVistrel* handle)
{
    return api::withWindow("Vistrel_SystemSleep", handle, [&](system::RenderWindow& window) -> VistrelResult {
        window.pauseWatchdog();
        return OK;
    });
}

extern "C" VistrelResult Vistrel_SystemResume(IVistrel* handle)
{
    return api::withWindow("Vistrel_SystemResume", handle, [&](system::RenderWindow& window) -> VistrelResult {
        window.resumeWatchdog();
        return OK;
    });
}
