/*
 * Holds functions in a first-in, first-out queue under its own mutex and counts them separately
 * under the process-wide one; the two locks are taken one after the other, never nested.
 */
#include "foundation/threading/TaskQueue.h"

#include "foundation/threading/GlobalMutex.h"

void TaskQueue::push(const std::function<void()>& function)
{
    {
        std::unique_lock lock(m_queueMutex);
        if (m_shortcutId && *m_shortcutId == std::this_thread::get_id()) {
            // Unlocked first because the function may push or pop on this queue again, and the
            // mutex is not recursive.
            lock.unlock();
            function();
            return;
        }
        m_queue.push_back(function);
    }
    std::lock_guard global(getGlobalMutex());
    ++m_pendingCount;
}

bool TaskQueue::tryPop(std::function<void()>& function)
{
    {
        std::lock_guard lock(m_queueMutex);
        if (m_queue.empty()) {
            return false;
        }
        function = std::move(m_queue.front());
        m_queue.pop_front();
    }
    std::lock_guard global(getGlobalMutex());
    --m_pendingCount;
    return true;
}

void TaskQueue::setShortcutId(std::thread::id id)
{
    std::lock_guard lock(m_queueMutex);
    m_shortcutId = id;
}

std::size_t TaskQueue::getPendingCount() const
{
    std::lock_guard global(getGlobalMutex());
    return m_pendingCount;
}
