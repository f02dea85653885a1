// SleepAwakeNotificationHandler: the subscription to the system's sleep and wake notices, on
// Linux the login manager's "PrepareForSleep" signal on the system bus (true before the machine
// sleeps, false once it has woken). Without a system bus or a login manager nothing arrives.
#include <QDBusConnection>
#include <QDBusError>
#include <QObject>

#include "logging/Log.h"
#include "macos/SleepAwake.h"

namespace Vistrel {

namespace {

constexpr char const* LoginService = "org.freedesktop.login1";
constexpr char const* LoginPath = "/org/freedesktop/login1";
constexpr char const* LoginInterface = "org.freedesktop.login1.Manager";

} // namespace

// Turns the signal into the handler's notes; made on the main thread, it lives, like the handler,
// to the end of the process, and its slot runs there.
class LoginManagerSleepWatch final : public QObject {
    Q_OBJECT
public:
    explicit LoginManagerSleepWatch(SleepAwakeNotificationHandler& handler)
        : m_handler(handler)
    {
    }

public slots:
    void prepareForSleep(bool sleeping)
    {
        if (sleeping) {
            m_handler.receiveSleepNote();
        } else {
            m_handler.receiveWakeNote();
        }
    }

private:
    SleepAwakeNotificationHandler& m_handler;
};

void SleepAwakeNotificationHandler::registerSleepAwakeNotifiers()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        Log::Information("No system bus: the machine's sleep and wake are not followed");
        return;
    }
    auto* watch = new LoginManagerSleepWatch(*this);
    if (!bus.connect(LoginService, LoginPath, LoginInterface, "PrepareForSleep", watch, SLOT(prepareForSleep(bool)))) {
        Log::Information("The login manager's sleep signal cannot be followed: {}",
                         bus.lastError().message().toStdString());
    }
}

} // namespace Vistrel

#include "SleepAwakeLinux.moc"
