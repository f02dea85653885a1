/*
 * Runs a monitor thread that measures the time since the last progress and calls a handler once a
 * whole time-out passes without any. Callers and monitor share their state under m_mutex; notify()
 * and resume() advance m_progress and wake the monitor, which then sets a new deadline. After
 * firing, the thread ends, and watching again takes another start().
 */
#include "foundation/threading/Watchdog.h"

#include "foundation/Log.h"
#include "foundation/system/ThreadName.h"

Watchdog::Watchdog() = default;

Watchdog::~Watchdog()
{
    stop();
}

void Watchdog::setTimeout(std::chrono::milliseconds timeout)
{
    {
        std::lock_guard lock(m_mutex);
        m_timeout = timeout;
    }
    m_wakeup.notify_all();
}

std::chrono::milliseconds Watchdog::getTimeout() const
{
    std::lock_guard lock(m_mutex);
    return m_timeout;
}

void Watchdog::setTimeoutHandler(std::function<void()> handler)
{
    std::lock_guard lock(m_mutex);
    m_handler = std::move(handler);
}

void Watchdog::start()
{
    std::thread previous;
    {
        std::lock_guard lock(m_mutex);
        if (m_running) {
            return;
        }
        // A thread left by an earlier firing has ended or is ending.
        previous = std::move(m_thread);
    }
    // Joined without the lock, since a handler still running may call methods that take m_mutex.
    // When the handler itself calls start(), the previous thread is the current one and cannot
    // join itself, so it is detached.
    if (previous.joinable() && previous.get_id() != std::this_thread::get_id()) {
        previous.join();
    } else if (previous.joinable()) {
        previous.detach();
    }
    std::lock_guard lock(m_mutex);
    m_running = true;
    m_stopRequested = false;
    ++m_progress;
    m_thread = std::thread(&Watchdog::monitor, this);
}

void Watchdog::notify()
{
    {
        std::lock_guard lock(m_mutex);
        ++m_progress;
    }
    m_wakeup.notify_all();
}

void Watchdog::pause()
{
    std::lock_guard lock(m_mutex);
    ++m_pauseDepth;
}

void Watchdog::resume()
{
    {
        std::lock_guard lock(m_mutex);
        // Pauses nest, so two need two resumes; an unmatched resume() leaves the depth at 0 rather
        // than cancelling a later pause().
        if (m_pauseDepth > 0) {
            --m_pauseDepth;
        }
        ++m_progress;
    }
    m_wakeup.notify_all();
}

void Watchdog::stop()
{
    std::thread thread;
    {
        std::lock_guard lock(m_mutex);
        m_stopRequested = true;
        m_running = false;
        // Taken out under the lock but joined after its release, because the monitor must
        // reacquire m_mutex to see the stop request.
        thread = std::move(m_thread);
    }
    m_wakeup.notify_all();
    if (!thread.joinable()) {
        return;
    }
    if (thread.get_id() == std::this_thread::get_id()) {
        // Called by the handler on the monitor thread, which ends right after it.
        thread.detach();
    } else {
        thread.join();
    }
}

bool Watchdog::isRunning() const
{
    std::lock_guard lock(m_mutex);
    return m_running;
}

void Watchdog::monitor()
{
    vistrel::system::setCurrentThreadName("Vistrel Watchdog");
    std::unique_lock lock(m_mutex);
    PLOG_INFO << "Watchdog started " << m_timeout.count() << "ms";
    std::uint64_t seenProgress = m_progress;
    auto deadline = std::chrono::steady_clock::now() + m_timeout;
    while (!m_stopRequested) {
        const bool woken =
            m_wakeup.wait_until(lock, deadline, [&] { return m_stopRequested || m_progress != seenProgress; });
        if (m_stopRequested) {
            return;
        }
        // While paused, an expired deadline just starts the next one.
        if (woken || m_pauseDepth > 0) {
            seenProgress = m_progress;
            deadline = std::chrono::steady_clock::now() + m_timeout;
            continue;
        }
        // A whole time-out without progress: fire once and stop running.
        m_running = false;
        // The handler runs from a copy and without the lock, so it may call start() or stop(), and
        // setTimeoutHandler() cannot replace the function during the call.
        std::function<void()> handler = m_handler;
        lock.unlock();
        if (handler) {
            handler();
        }
        return;
    }
}
