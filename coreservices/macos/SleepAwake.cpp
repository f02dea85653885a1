#include "macos/SleepAwake.h"

namespace Vistrel {

namespace {

SleepAwakeNotificationHandler* sleepAwakeNotificationHandler = nullptr;

} // namespace

void SleepAwakeNotificationHandler::receiveSleepNote()
{
    if (m_willSleepCallback) {
        m_willSleepCallback();
    }
}

void SleepAwakeNotificationHandler::receiveWakeNote()
{
    if (m_didAwakeCallback) {
        m_didAwakeCallback();
    }
}

void InitializeSleepAwakeHandler()
{
    if (sleepAwakeNotificationHandler == nullptr) {
        sleepAwakeNotificationHandler = new SleepAwakeNotificationHandler();
        sleepAwakeNotificationHandler->registerSleepAwakeNotifiers();
    }
}

void SetWillSleepCallback(std::function<void()> const& callback)
{
    InitializeSleepAwakeHandler();
    sleepAwakeNotificationHandler->setWillSleepCallback(callback);
}

void SetDidAwakeCallback(std::function<void()> const& callback)
{
    InitializeSleepAwakeHandler();
    sleepAwakeNotificationHandler->setDidAwakeCallback(callback);
}

void ClearSleepAwakeCallbacks()
{
    if (sleepAwakeNotificationHandler != nullptr) {
        sleepAwakeNotificationHandler->clearSleepAwakeCallbacks();
    }
}

namespace detail {

SleepAwakeNotificationHandler* CurrentSleepAwakeHandler()
{
    return sleepAwakeNotificationHandler;
}

} // namespace detail

} // namespace Vistrel
