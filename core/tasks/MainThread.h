#pragma once

// Bringing work to the main thread (the thread that loaded the link library), time-outs and
// waiting. Exported by the link library; they go through the registered DispatchHandler.

#include <functional>
#include <memory>

#include "tasks/Task.h"

namespace Vistrel {

bool InMainThread() noexcept;

// Runs the function on the main thread: inline when called there without force, otherwise
// queued. The task resolves after the function returned and is rejected with a std::exception
// it throws. Throws "QCoreApplication instance not found" when it must queue without Qt.
Task<void> InvokeOnMainThread(std::function<void()> const& function, bool force);

// A timer alive while the returned handle is (see DispatchHandler::onTimeout).
std::shared_ptr<void> OnTimeout(std::function<void()> const& function, double seconds, bool repeat);

// Resolves on the calling thread's event loop once the delay has passed.
Task<void> Wait(double seconds);

// Blocks the calling thread; zero or negative returns at once.
void Sleep(double seconds);

// Seconds since the Unix epoch.
double TimeNow();

} // namespace Vistrel
