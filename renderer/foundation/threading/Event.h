#pragma once

// A counting event: notify() adds one and wakes a waiter; waitForN(n) waits until the count
// reaches n or the event is released. A wait gives up after one slice (300 seconds unless the
// event was made with another) with the error "Event timed out!". Thread-safe.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace vistrel {

class Event {
public:
    explicit Event(std::chrono::milliseconds waitSlice = std::chrono::seconds(300));
    // Releases every waiter.
    ~Event();

    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void notify();
    // Marks the event finished when it returns.
    void waitForN(std::uint64_t n);
    void waitOne() { waitForN(1); }
    bool isFinished() const;
    // Lets every present and future wait return at once.
    void release();
    std::uint64_t getCount() const;

private:
    const std::chrono::milliseconds m_waitSlice;
    // Guards the fields below.
    mutable std::mutex m_mutex;
    std::condition_variable m_condition;
    std::uint64_t m_count = 0;
    bool m_released = false;
    bool m_finished = false;
};

} // namespace vistrel
