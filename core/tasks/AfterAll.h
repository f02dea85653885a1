#pragma once

// AfterAll joins tasks; Resolve makes tasks that are resolved from the start.

#include <atomic>
#include <exception>
#include <type_traits>

#include "base/Heap.h"
#include "tasks/Task.h"

namespace Vistrel {

// With waitForAll true: resolves once every input has settled, whatever the outcome; never
// rejects. With false: resolves once every input has resolved and is rejected with the first
// rejection. An empty container gives a resolved task. Progress and cancels are not passed on.
template <class Container>
Task<void> AfterAll(Container const& tasks, bool waitForAll)
{
    if (tasks.empty()) {
        return Task<void>(nullptr);
    }
    Heap<std::atomic<int>> remaining(static_cast<int>(tasks.size()));
    Task<void> result;
    auto count = [remaining, result] {
        if (remaining->fetch_sub(1) == 1) {
            result.resolve(nullptr);
        }
    };
    for (Task<void> task : tasks) {
        if (waitForAll) {
            task.onFinish(count);
        } else {
            task.onResolve(count);
            task.onReject([result](std::exception const& error) { result.reject(error); });
        }
    }
    return result;
}

template <class T = void>
requires std::is_void_v<T> Task<void> Resolve()
{
    return Task<void>(nullptr);
}

template <class T>
Task<T> Resolve(T const& value)
{
    return Task<T>(value);
}

// A task is handed on as it is.
template <class T>
Task<T> Resolve(Task<T> const& task)
{
    return task;
}

} // namespace Vistrel
