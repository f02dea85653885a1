#pragma once

// The renderer's fixed-size pool of worker threads with two ordered task maps, a low-priority and
// a high-priority one, each keyed by an unsigned 64-bit number chosen by whoever queues (a task
// goes after the tasks already filed under an equal key). A free worker takes the smallest key
// of the high-priority map unless the pool is paused, else the smallest key of the low-priority
// map unless the pool or its low-priority half is paused, and runs it outside the pool's lock.
// Tasks are packaged tasks: what they throw lands in their future.
//
// An owner may start a control thread that replaces a worker whose task has run too long; the
// abandoned thread is detached and ends when its task returns, without touching the pool (the
// pool's state is shared with its threads, so it may be gone by then).
//
// Thread-safe: every member may be called from any thread but a worker's own task.

#include "foundation/threading/ThreadPriority.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

class ThreadPool {
public:
    using TaskMap = std::multimap<std::uint64_t, std::function<void()>>;
    enum class TaskPriority { Low, High };
    // What worker i runs.
    enum class ActiveTaskType : int { None = 0, LowPriority = 1, HighPriority = 2 };

    // Waits without a time-out last at most this long.
    static constexpr std::chrono::seconds NO_TIMEOUT_DEFAULT_VALUE{10000};

    // Starts workerCount workers named name + " thread " + index. A pool of 0 workers is valid
    // and never runs a task.
    ThreadPool(std::size_t workerCount, std::string_view name, VistrelThreadPriority priority);
    // Stops the pool: no further task starts, running tasks finish and every thread is joined;
    // queued tasks are dropped (their futures report a broken promise).
    ~ThreadPool();

    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Files the call of function(arguments...) under key in the chosen map, wakes one worker and
    // answers the future of its result. Throws std::runtime_error "enqueue on stopped ThreadPool"
    // once the pool is stopping.
    template <typename F, typename... Args>
    auto enqueueToTaskMap(TaskPriority taskMap, std::uint64_t key, F&& function, Args&&... arguments)
        -> std::future<std::invoke_result_t<std::decay_t<F>, std::decay_t<Args>...>>
    {
        using Result = std::invoke_result_t<std::decay_t<F>, std::decay_t<Args>...>;
        auto task = std::make_shared<std::packaged_task<Result()>>(
            [f = std::forward<F>(function), ... args = std::forward<Args>(arguments)]() mutable -> Result {
                return std::invoke(f, args...);
            });
        std::future<Result> future = task->get_future();
        {
            std::lock_guard lock(m_state->m_mutex);
            if (m_state->m_stop) {
                throw std::runtime_error("enqueue on stopped ThreadPool");
            }
            m_state->mapOf(taskMap).emplace(key, [task] { (*task)(); });
        }
        m_state->m_taskAvailable.notify_one();
        return future;
    }

    // Sets the pause and waits until no task runs; false (with an error logged) when the time-out
    // passes first. The pause stays set either way.
    bool pauseAndWaitUntilPausedBlocking(std::optional<std::chrono::milliseconds> timeout = std::nullopt);
    // The same for low-priority tasks only.
    bool pauseLowPriorityAndWaitUntilPausedBlocking(std::optional<std::chrono::milliseconds> timeout = std::nullopt);
    // Clears both pauses and wakes every worker.
    void resume();
    // Clears only the low-priority pause and wakes every worker.
    void resumeLowPriority();
    // Waits until the high-priority map is empty and no high-priority task runs; false (with an
    // error logged) after the time-out.
    bool waitUntilHighPriorityTasksFinished(std::optional<std::chrono::milliseconds> timeout = std::nullopt);

    // Drops every queued task of one map.
    void clearTasks(TaskPriority taskMap);
    // Drops every queued task filed under the key, in both maps.
    void removeTasksWithKey(std::uint64_t key);

    std::size_t getQueuedTaskCount(TaskPriority taskMap) const;
    std::uint64_t getActiveTaskCount(TaskPriority taskMap) const;
    std::size_t getWorkerCount() const noexcept { return m_workerCount; }
    const std::string& getName() const noexcept { return m_state->m_name; }

    // Starts the control thread (once): every checkInterval, each worker that has run its current
    // task for more than stuckTimeout is abandoned and replaced.
    void startControlThread(std::chrono::milliseconds stuckTimeout, std::chrono::milliseconds checkInterval,
                            VistrelThreadPriority priority);
    // Body of the control thread.
    void controlThreadFunction(std::chrono::milliseconds stuckTimeout, std::chrono::milliseconds checkInterval,
                               VistrelThreadPriority priority);

    // Returns as soon as the predicate holds (tested first); otherwise waits on the condition in
    // timed waits until it holds or the time-out (NO_TIMEOUT_DEFAULT_VALUE when none) has passed
    // since the call, and answers the predicate's value.
    template <typename Predicate>
    static bool waitUntilTimeoutOrCondition(std::optional<std::chrono::milliseconds> timeout,
                                            std::condition_variable& condition, std::unique_lock<std::mutex>& lock,
                                            Predicate predicate)
    {
        if (predicate()) {
            return true;
        }
        const auto deadline =
            std::chrono::steady_clock::now()
            + timeout.value_or(std::chrono::duration_cast<std::chrono::milliseconds>(NO_TIMEOUT_DEFAULT_VALUE));
        while (!predicate()) {
            if (condition.wait_until(lock, deadline) == std::cv_status::timeout) {
                break;
            }
        }
        return predicate();
    }

private:
    // Everything the worker threads touch; shared with them so that an abandoned worker may
    // outlive the pool.
    struct State {
        TaskMap& mapOf(TaskPriority priority) noexcept
        {
            return priority == TaskPriority::High ? m_highPriorityTasks : m_lowPriorityTasks;
        }
        bool pauseTargetReached() const noexcept;
        // Closes the bookkeeping of worker index's task; m_mutex must be held.
        void closeTask(std::size_t index) noexcept;

        TaskMap m_lowPriorityTasks;
        TaskMap m_highPriorityTasks;
        // Guards the maps, the flags and the per-worker vectors.
        mutable std::mutex m_mutex;
        std::condition_variable m_taskAvailable;
        std::condition_variable m_pausedCondition;
        std::condition_variable m_highPriorityFinished;
        std::vector<std::optional<std::chrono::steady_clock::time_point>> m_taskStartTimes;
        std::vector<ActiveTaskType> m_activeTaskTypes;
        // The generation of the thread that owns each index; a thread whose generation is no
        // longer current has been replaced and leaves without touching the index.
        std::vector<std::uint64_t> m_workerGeneration;
        std::atomic<bool> m_stop{false};
        bool m_pauseLowPriority = false;
        bool m_pauseAll = false;
        std::atomic<std::uint64_t> m_activeLowPriorityTasks{0};
        std::atomic<std::uint64_t> m_activeHighPriorityTasks{0};
        std::string m_name;
        VistrelThreadPriority m_priority = VistrelThreadPriority::Normal;
    };

    static void workerThreadFunction(std::shared_ptr<State> state, std::size_t index, std::uint64_t generation);
    // Abandons the thread of worker index and starts a replacement; m_state->m_mutex must be held.
    void restartWorker(std::size_t index);

    std::shared_ptr<State> m_state;
    std::size_t m_workerCount;
    std::vector<std::thread> m_workers;
    std::optional<std::thread> m_controlThread;
    std::mutex m_controlMutex;
    std::condition_variable m_controlWakeup;
};
