#pragma once

// A watchdog over a thread that must keep making progress (the render thread): the watched
// thread notifies it at least once per time-out; when a whole time-out passes without a
// notification while the watchdog is not paused, it calls its time-out handler once, on its own
// thread, and stops running.

#include <chrono>
#include <functional>

class IWatchdog {
public:
    virtual ~IWatchdog() = default;

    virtual void setTimeout(std::chrono::milliseconds timeout) = 0;
    virtual std::chrono::milliseconds getTimeout() const = 0;
    // Called on the watchdog's thread when it fires; the owner writes its crash report there.
    virtual void setTimeoutHandler(std::function<void()> handler) = 0;

    // Starts the monitor thread; the countdown begins now.
    virtual void start() = 0;
    // The watched thread is still making progress: restarts the countdown.
    virtual void notify() = 0;
    // Suspend and restart the countdown (pauses nest: each pause needs its resume). Resuming
    // restarts the countdown in full.
    virtual void pause() = 0;
    virtual void resume() = 0;
    // Ends the monitor thread without firing; may be called from the handler.
    virtual void stop() = 0;
    // True from start() until stop() or until the watchdog has fired.
    virtual bool isRunning() const = 0;
};
