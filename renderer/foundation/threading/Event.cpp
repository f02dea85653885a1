/*
 * Counts notifications under one mutex and lets waiters sleep on a condition variable until the
 * count or a release satisfies them.
 */
#include "foundation/threading/Event.h"

#include "foundation/Log.h"

namespace vistrel {

Event::Event(std::chrono::milliseconds waitSlice)
    : m_waitSlice(waitSlice)
{
}

Event::~Event()
{
    release();
}

void Event::notify()
{
    {
        std::lock_guard lock(m_mutex);
        ++m_count;
    }
    m_condition.notify_one();
}

void Event::waitForN(std::uint64_t n)
{
    std::unique_lock lock(m_mutex);
    // Waiting does not lower m_count, so after three notifications waitForN(2) returns at once.
    const bool reached = m_condition.wait_for(lock, m_waitSlice, [this, n] { return m_count >= n || m_released; });
    if (!reached) {
        PLOG_ERROR << "Event timed out!";
    }
    // Set after a time-out too: isFinished() tells that a wait ended.
    m_finished = true;
}

bool Event::isFinished() const
{
    std::lock_guard lock(m_mutex);
    return m_finished;
}

void Event::release()
{
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
    }
    m_condition.notify_all();
}

std::uint64_t Event::getCount() const
{
    std::lock_guard lock(m_mutex);
    return m_count;
}

} // namespace vistrel
