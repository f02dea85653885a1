// The Qt implementation of the main-thread dispatcher.
#include <exception>

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>

#include "base/Heap.h"
#include "base/Ptr.h"
#include "logging/Log.h"
#include "tasks/DispatchHandler.h"

namespace Vistrel {

namespace {

int TimerMilliseconds(double seconds)
{
    return static_cast<int>(seconds * 1000.0);
}

// Exceptions must not pass through Qt's event loop: a standard one is logged with the prefix,
// anything else as being of unknown type.
void RunContainedInQtLoop(std::function<void()> const& function, char const* prefix) noexcept
{
    try {
        function();
    } catch (std::exception const& error) {
        try {
            Log::Error("{}: {}", prefix, error.what());
        } catch (...) {
        }
    } catch (...) {
        try {
            Log::Error("{}: exception of unknown type", prefix);
        } catch (...) {
        }
    }
}

} // namespace

template <>
Dependency<DispatchHandler> Instantiate<DispatchHandler>()
{
    class Implementation : public DispatchHandler {
    public:
        void invokeMethod(std::function<void()> const& function) override
        {
            QCoreApplication* application = QCoreApplication::instance();
            if (application == nullptr) {
                throw Exception("QCoreApplication instance not found");
            }
            QMetaObject::invokeMethod(
                application, [function] { RunContainedInQtLoop(function, "Queued call exception"); },
                Qt::QueuedConnection);
        }

        std::shared_ptr<void> onTimeout(std::function<void()> const& function, double seconds, bool repeat) override
        {
            Heap<QTimer> timer;
            std::weak_ptr<QTimer> weakTimer = timer.weak();
            QObject::connect(timer.get(), &QTimer::timeout, timer.get(), [function, weakTimer] {
                std::shared_ptr<QTimer> keepAlive = weakTimer.lock();
                if (!keepAlive) {
                    return;
                }
                RunContainedInQtLoop(function, "Timeout exception");
                // When the function released the last handle, the timer goes once its signal
                // has returned, not inside it.
                if (keepAlive.use_count() == 1) {
                    QTimer::singleShot(0, [last = std::move(keepAlive)] {});
                }
            });
            timer->setInterval(TimerMilliseconds(seconds));
            timer->setSingleShot(!repeat);
            timer->start();
            return timer;
        }

        void singleShot(std::function<void()> const& function, double seconds) override
        {
            QTimer::singleShot(TimerMilliseconds(seconds),
                               [function] { RunContainedInQtLoop(function, "Timeout exception"); });
        }
    };
    return Dependency<DispatchHandler>(Create<DispatchHandler, Implementation>());
}

} // namespace Vistrel
