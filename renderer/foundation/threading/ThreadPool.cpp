/*
 * Runs queued tasks on worker threads that loop over one shared State: close the last task, sleep
 * until a task may start, take it under m_mutex and run it unlocked. Pausing and waiting callers
 * sleep on condition variables that closeTask signals as the active counts fall. An optional
 * control thread scans the start times and swaps out an overdue worker; a generation number per
 * index then tells the old thread that it has lost its slot. Shutdown raises m_stop under the
 * lock, wakes the sleepers and joins the control thread before the workers.
 */
#include "foundation/threading/ThreadPool.h"

#include "foundation/Log.h"
#include "foundation/system/ThreadName.h"

ThreadPool::ThreadPool(std::size_t workerCount, std::string_view name, VistrelThreadPriority priority)
    : m_state(std::make_shared<State>())
    , m_workerCount(workerCount)
{
    m_state->m_taskStartTimes.resize(workerCount);
    m_state->m_activeTaskTypes.resize(workerCount, ActiveTaskType::None);
    m_state->m_workerGeneration.resize(workerCount, 0);
    m_state->m_name = std::string(name);
    m_state->m_priority = priority;
    m_workers.reserve(workerCount);
    for (std::size_t i = 0; i < workerCount; ++i) {
        // The vectors are sized before this because a new worker indexes them at once; generation
        // 0 matches the value they were filled with.
        m_workers.emplace_back(&ThreadPool::workerThreadFunction, m_state, i, 0);
    }
}

ThreadPool::~ThreadPool()
{
    {
        std::lock_guard lock(m_state->m_mutex);
        m_state->m_pauseAll = false;
        m_state->m_stop = true;
        m_state->m_pauseLowPriority = false;
    }
    m_state->m_taskAvailable.notify_all();
    // The control thread goes first so that it replaces no worker while they are joined.
    if (m_controlThread) {
        {
            // m_stop is not guarded by m_controlMutex, so this empty lock makes sure the control
            // thread is either asleep or has yet to test m_stop; otherwise the wake-up could fall
            // between its test and its sleep.
            std::lock_guard lock(m_controlMutex);
        }
        m_controlWakeup.notify_one();
        m_controlThread->join();
    }
    for (std::thread& worker : m_workers) {
        if (worker.joinable()) {
            worker.join();
        }
    }
    std::lock_guard lock(m_state->m_mutex);
    m_state->m_lowPriorityTasks.clear();
    m_state->m_highPriorityTasks.clear();
}

bool ThreadPool::State::pauseTargetReached() const noexcept
{
    // With one high-priority task running and no low-priority one, a low-priority pause is reached
    // but a full pause is not.
    return (m_pauseLowPriority && m_activeLowPriorityTasks == 0)
           || (m_pauseAll && m_activeLowPriorityTasks == 0 && m_activeHighPriorityTasks == 0);
}

void ThreadPool::State::closeTask(std::size_t index) noexcept
{
    switch (m_activeTaskTypes[index]) {
    case ActiveTaskType::HighPriority:
        --m_activeHighPriorityTasks;
        m_highPriorityFinished.notify_all();
        break;
    case ActiveTaskType::LowPriority:
        --m_activeLowPriorityTasks;
        break;
    case ActiveTaskType::None:
        break;
    }
    m_activeTaskTypes[index] = ActiveTaskType::None;
    m_taskStartTimes[index].reset();
    if (pauseTargetReached()) {
        m_pausedCondition.notify_all();
    }
}

void ThreadPool::workerThreadFunction(std::shared_ptr<State> state, std::size_t index, std::uint64_t generation)
{
    vistrel::system::setCurrentThreadName(state->m_name + " thread " + std::to_string(index));
    SetCurrentThreadPriority(state->m_priority);

    std::unique_lock lock(state->m_mutex);
    for (;;) {
        // Tested before closeTask: a thread of generation 0 returning after its index moved to
        // generation 1 would otherwise close the task of its replacement.
        if (state->m_workerGeneration[index] != generation) {
            // Replaced while running its last task: the index belongs to the new thread.
            return;
        }
        // Leaves the counts alone on a thread's first pass, where the type is still None.
        state->closeTask(index);
        for (;;) {
            if (state->m_stop) {
                return;
            }
            // A high-priority task may start during a low-priority pause; a full pause holds back
            // both maps.
            if (!state->m_pauseAll
                && (!state->m_highPriorityTasks.empty()
                    || (!state->m_pauseLowPriority && !state->m_lowPriorityTasks.empty()))) {
                break;
            }
            state->m_taskAvailable.wait(lock);
        }
        state->m_taskStartTimes[index] = std::chrono::steady_clock::now();
        std::function<void()> task;
        if (!state->m_highPriorityTasks.empty()) {
            auto first = state->m_highPriorityTasks.begin();
            task = std::move(first->second);
            state->m_highPriorityTasks.erase(first);
            state->m_activeTaskTypes[index] = ActiveTaskType::HighPriority;
            ++state->m_activeHighPriorityTasks;
        } else {
            auto first = state->m_lowPriorityTasks.begin();
            task = std::move(first->second);
            state->m_lowPriorityTasks.erase(first);
            state->m_activeTaskTypes[index] = ActiveTaskType::LowPriority;
            ++state->m_activeLowPriorityTasks;
        }
        lock.unlock();
        task();
        // Destroys what the task captured while this thread does not hold the lock, and before
        // closeTask reports the task as ended.
        task = nullptr;
        lock.lock();
    }
}

bool ThreadPool::pauseAndWaitUntilPausedBlocking(std::optional<std::chrono::milliseconds> timeout)
{
    std::unique_lock lock(m_state->m_mutex);
    m_state->m_pauseAll = true;
    // The flag was set under the same lock, so no further task starts unless another thread
    // resumes the pool. A task whose worker was abandoned no longer counts, even if it still runs.
    const bool paused = waitUntilTimeoutOrCondition(timeout, m_state->m_pausedCondition, lock, [this] {
        return m_state->m_activeLowPriorityTasks == 0 && m_state->m_activeHighPriorityTasks == 0;
    });
    if (!paused) {
        PLOG_ERROR << "Timeout when waiting while pausing thread pool. Ignoring running threads.";
    }
    return paused;
}

bool ThreadPool::pauseLowPriorityAndWaitUntilPausedBlocking(std::optional<std::chrono::milliseconds> timeout)
{
    std::unique_lock lock(m_state->m_mutex);
    m_state->m_pauseLowPriority = true;
    const bool paused = waitUntilTimeoutOrCondition(timeout, m_state->m_pausedCondition, lock,
                                                    [this] { return m_state->m_activeLowPriorityTasks == 0; });
    if (!paused) {
        PLOG_ERROR << "Timeout when waiting while pausing thread pool. Ignoring running threads.";
    }
    return paused;
}

void ThreadPool::resume()
{
    {
        std::lock_guard lock(m_state->m_mutex);
        m_state->m_pauseLowPriority = false;
        m_state->m_pauseAll = false;
    }
    m_state->m_taskAvailable.notify_all();
}

void ThreadPool::resumeLowPriority()
{
    {
        std::lock_guard lock(m_state->m_mutex);
        m_state->m_pauseLowPriority = false;
    }
    m_state->m_taskAvailable.notify_all();
}

bool ThreadPool::waitUntilHighPriorityTasksFinished(std::optional<std::chrono::milliseconds> timeout)
{
    std::unique_lock lock(m_state->m_mutex);
    // Queued tasks count as unfinished, so during a full pause a non-empty map keeps this waiting
    // until the time-out, unless the pool is resumed or the map emptied.
    const bool finished = waitUntilTimeoutOrCondition(timeout, m_state->m_highPriorityFinished, lock, [this] {
        return m_state->m_activeHighPriorityTasks == 0 && m_state->m_highPriorityTasks.empty();
    });
    if (!finished) {
        PLOG_ERROR << "Timeout when waiting for high priority tasks.";
    }
    return finished;
}

void ThreadPool::clearTasks(TaskPriority taskMap)
{
    // Declared outside the locked block so that the tasks are destroyed after unlocking;
    // destructors of their captures may then call the pool.
    TaskMap dropped;
    {
        std::lock_guard lock(m_state->m_mutex);
        dropped.swap(m_state->mapOf(taskMap));
    }
    // A wait for the high-priority map to empty may now be satisfied.
    m_state->m_highPriorityFinished.notify_all();
}

void ThreadPool::removeTasksWithKey(std::uint64_t key)
{
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard lock(m_state->m_mutex);
        for (TaskMap* map : {&m_state->m_lowPriorityTasks, &m_state->m_highPriorityTasks}) {
            auto [first, last] = map->equal_range(key);
            for (auto it = first; it != last; ++it) {
                dropped.push_back(std::move(it->second));
            }
            map->erase(first, last);
        }
    }
    // Removing the last queued high-priority task can satisfy waitUntilHighPriorityTasksFinished
    // without a worker signalling it.
    m_state->m_highPriorityFinished.notify_all();
}

std::size_t ThreadPool::getQueuedTaskCount(TaskPriority taskMap) const
{
    std::lock_guard lock(m_state->m_mutex);
    return m_state->mapOf(taskMap).size();
}

std::uint64_t ThreadPool::getActiveTaskCount(TaskPriority taskMap) const
{
    return taskMap == TaskPriority::High ? m_state->m_activeHighPriorityTasks.load()
                                         : m_state->m_activeLowPriorityTasks.load();
}

void ThreadPool::startControlThread(std::chrono::milliseconds stuckTimeout, std::chrono::milliseconds checkInterval,
                                    VistrelThreadPriority priority)
{
    if (m_controlThread) {
        return;
    }
    m_controlThread.emplace(&ThreadPool::controlThreadFunction, this, stuckTimeout, checkInterval, priority);
}

void ThreadPool::controlThreadFunction(std::chrono::milliseconds stuckTimeout, std::chrono::milliseconds checkInterval,
                                       VistrelThreadPriority priority)
{
    SetCurrentThreadPriority(priority);
    while (!m_state->m_stop) {
        {
            std::lock_guard lock(m_state->m_mutex);
            const auto now = std::chrono::steady_clock::now();
            for (std::size_t i = 0; i < m_workerCount && !m_state->m_stop; ++i) {
                const auto& started = m_state->m_taskStartTimes[i];
                // An idle worker has no start time and is skipped. With a stuckTimeout of 1000 ms
                // and a checkInterval of 250 ms, a task is abandoned at the first scan after 1000
                // ms, so at roughly 1250 ms.
                if (started && now - *started > stuckTimeout) {
                    PLOG_WARNING << m_state->m_name << " worker thread " << i
                                 << " stuck. Abandoning active thread and starting new thread for worker pool.";
                    restartWorker(i);
                }
            }
        }
        if (checkInterval.count() > 0) {
            std::unique_lock lock(m_controlMutex);
            m_controlWakeup.wait_for(lock, checkInterval, [this] { return m_state->m_stop.load(); });
        }
    }
}

void ThreadPool::restartWorker(std::size_t index)
{
    // Detached first, since assigning to a std::thread that is still joinable ends the program.
    m_workers[index].detach();
    ++m_state->m_workerGeneration[index];
    // Takes the abandoned task out of the counts and clears its start time, so it no longer holds
    // up waiters and the next scan does not replace the index again.
    m_state->closeTask(index);
    m_workers[index] =
        std::thread(&ThreadPool::workerThreadFunction, m_state, index, m_state->m_workerGeneration[index]);
}
