#pragma once

// The main-thread dispatcher service: the one place that touches Qt's queued calls and timers.

#include <functional>
#include <memory>

#include "services/Dependency.h"

namespace Vistrel {

class DispatchHandler {
public:
    virtual ~DispatchHandler() = default;
    // Runs the function later on the main thread, never inside this call. Throws Exception
    // "QCoreApplication instance not found" without a Qt application object.
    virtual void invokeMethod(std::function<void()> const& function) = 0;
    // A timer on the calling thread, alive while the returned handle (or a copy) is; the delay
    // is seconds * 1000 truncated to whole milliseconds. A std::exception thrown by the
    // function is logged ("Timeout exception: {}") and the timer carries on.
    virtual std::shared_ptr<void> onTimeout(std::function<void()> const& function, double seconds, bool repeat) = 0;
    // Runs the function once after the delay on the calling thread's event loop.
    virtual void singleShot(std::function<void()> const& function, double seconds) = 0;
};

// The Qt dispatcher (exported by the link library; every handle of both deliverables uses it).
template <>
Dependency<DispatchHandler> Instantiate<DispatchHandler>();

} // namespace Vistrel
