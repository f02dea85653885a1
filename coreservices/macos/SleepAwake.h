#pragma once

// Callbacks for when the machine is about to sleep and when it has woken. Set and clear them on
// the main thread; they run on the thread that delivers the system's notices (on Linux the main
// thread, from the login manager's signal on the system bus, SleepAwakeLinux.cpp).

#include <functional>

namespace Vistrel {

// Creates the one observer and subscribes it to the system's notices; later calls do nothing.
void InitializeSleepAwakeHandler();
// Each creates the observer when needed and replaces the earlier callable.
void SetWillSleepCallback(std::function<void()> const& callback);
void SetDidAwakeCallback(std::function<void()> const& callback);
// Empties both callables when the observer exists; never creates it.
void ClearSleepAwakeCallbacks();

// The observer of the system's sleep and wake notices; it lives to the end of the process.
class SleepAwakeNotificationHandler {
public:
    std::function<void()> willSleepCallback() const { return m_willSleepCallback; }
    std::function<void()> didAwakeCallback() const { return m_didAwakeCallback; }

    void setWillSleepCallback(std::function<void()> const& callback) { m_willSleepCallback = callback; }
    void setDidAwakeCallback(std::function<void()> const& callback) { m_didAwakeCallback = callback; }
    void clearSleepAwakeCallbacks()
    {
        m_willSleepCallback = nullptr;
        m_didAwakeCallback = nullptr;
    }

    // Subscribes the two notes below to the system's notices; never unsubscribed.
    void registerSleepAwakeNotifiers();

    // The subscribed handlers: each calls its callable when one is set.
    void receiveSleepNote();
    void receiveWakeNote();

private:
    std::function<void()> m_willSleepCallback;
    std::function<void()> m_didAwakeCallback;
};

namespace detail {

// The observer, or null before it was needed.
SleepAwakeNotificationHandler* CurrentSleepAwakeHandler();

} // namespace detail

} // namespace Vistrel
