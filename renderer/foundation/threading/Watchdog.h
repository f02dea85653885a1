#pragma once

// The frame watchdog: a monitor thread named "Vistrel Watchdog" that waits for a notification
// for at most the time-out and calls the time-out handler once when none came while it was not
// paused. See IWatchdog.

#include "foundation/threading/IWatchdog.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class Watchdog final : public IWatchdog {
public:
    Watchdog();
    // Stops the monitor thread.
    ~Watchdog() override;

    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    void setTimeout(std::chrono::milliseconds timeout) override;
    std::chrono::milliseconds getTimeout() const override;
    void setTimeoutHandler(std::function<void()> handler) override;
    void start() override;
    void notify() override;
    void pause() override;
    void resume() override;
    void stop() override;
    bool isRunning() const override;

private:
    void monitor();

    // Guards every field below.
    mutable std::mutex m_mutex;
    std::condition_variable m_wakeup;
    std::chrono::milliseconds m_timeout{60000};
    std::function<void()> m_handler;
    bool m_running = false;
    bool m_stopRequested = false;
    // Counts notifications and resumes, so the monitor sees progress it slept through.
    std::uint64_t m_progress = 0;
    int m_pauseDepth = 0;
    std::thread m_thread;
};
