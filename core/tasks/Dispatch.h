#pragma once

// DispatchTask and OnInterval: running work on the main thread with a task for its result.

#include <functional>
#include <memory>
#include <type_traits>

#include "tasks/Devoid.h"
#include "tasks/MainThread.h"
#include "tasks/Task.h"

namespace Vistrel {

// Queues the callable on the main thread (also when called there) and returns a task settled
// there with its result or its std::exception. Cancelling the task does not stop the call.
template <class F, class R = std::remove_cvref_t<std::invoke_result_t<F const&>>>
Task<R> DispatchTask(F const& callable)
{
    Task<R> result;
    Task<void> dispatched = InvokeOnMainThread([callable, result] { result.resolve(DevoidInvoke(callable)); }, true);
    dispatched.except([result](std::exception const& error) { result.reject(error); });
    return result;
}

// Resolves on the main thread once the main loop has processed everything queued before.
inline Task<void> DispatchTask()
{
    return InvokeOnMainThread([] {}, true);
}

// A repeating timer on the calling thread, alive while the handle is.
template <class F>
std::shared_ptr<void> OnInterval(F const& callable, double seconds)
{
    return OnTimeout(std::function<void()>(callable), seconds, true);
}

} // namespace Vistrel
