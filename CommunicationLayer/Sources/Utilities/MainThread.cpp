// Bringing work to the main thread, time-outs and waiting.
#include "tasks/MainThread.h"

#include <chrono>
#include <thread>

#include "Utilities/ServiceAccess.h"
#include "logging/Log.h"
#include "tasks/AsyncTask.h"
#include "tasks/DispatchHandler.h"

namespace Vistrel {

namespace {

// Recorded by the library's static initialisation, on the thread that loads it.
std::thread::id const g_mainThread = std::this_thread::get_id();

std::shared_ptr<DispatchHandler> MainThreadDispatcher()
{
    return detail::CurrentService<DispatchHandler>();
}

} // namespace

bool InMainThread() noexcept
{
    return std::this_thread::get_id() == g_mainThread;
}

Task<void> InvokeOnMainThread(std::function<void()> const& function, bool force)
{
    Task<void> task;
    auto step = [function, task] {
        try {
            function();
        } catch (std::exception const& error) {
            task.reject(error);
            return;
        }
        task.resolve();
    };
    if (!force && InMainThread()) {
        step();
    } else {
        MainThreadDispatcher()->invokeMethod(step);
    }
    return task;
}

std::shared_ptr<void> OnTimeout(std::function<void()> const& function, double seconds, bool repeat)
{
    return MainThreadDispatcher()->onTimeout(function, seconds, repeat);
}

Task<void> Wait(double seconds)
{
    Task<void> task;
    MainThreadDispatcher()->singleShot([task] { task.resolve(); }, seconds);
    return task;
}

void Sleep(double seconds)
{
    if (seconds <= 0.0) {
        return;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long long>(seconds * 1000000.0)));
}

namespace detail {

void SettleOnMainThread(std::function<void()> const& step) noexcept
{
    try {
        InvokeOnMainThread(step, false);
        return;
    } catch (std::exception const& error) {
        try {
            Log::Warning("No main loop to settle a worker task on ({}); settled on the worker thread", error.what());
        } catch (...) {
        }
    }
    try {
        step();
    } catch (...) {
    }
}

} // namespace detail

} // namespace Vistrel
