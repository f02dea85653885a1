#pragma once

// A queue of functions that any thread may fill and one thread drains. A push made on the
// queue's shortcut thread (when one is set) runs the function at once instead.

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

class TaskQueue {
public:
    // Runs the function at once on the shortcut thread (an empty function then throws
    // std::bad_function_call); otherwise appends a copy.
    void push(const std::function<void()>& function);
    // Moves the oldest function into the argument; false, argument untouched, when empty.
    bool tryPop(std::function<void()>& function);

    void setShortcutId(std::thread::id id);
    // Functions queued and not yet popped.
    std::size_t getPendingCount() const;

private:
    // Guards the queue and the shortcut id.
    mutable std::mutex m_queueMutex;
    std::deque<std::function<void()>> m_queue;
    std::optional<std::thread::id> m_shortcutId;
    // Kept under the process-wide mutex.
    std::size_t m_pendingCount = 0;
};
