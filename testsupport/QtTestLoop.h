#pragma once

// Runs the calling thread's Qt events until a condition holds, failing after a bound.

#include <chrono>
#include <functional>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace Vistrel::testsupport {

// Runs the calling thread's events that have arrived or, when none has, sleeps until one arrives
// or `most` has passed. processEvents with a time bound does not wait: it returns at once when no
// event is pending, so a loop of it spins and takes a core from the threads it waits for.
inline void WaitForEvents(std::chrono::milliseconds most = std::chrono::milliseconds(10))
{
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(static_cast<int>(most.count()));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

inline bool ProcessUntil(std::function<bool()> const& done, std::chrono::milliseconds bound = std::chrono::seconds(10))
{
    auto const deadline = std::chrono::steady_clock::now() + bound;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        WaitForEvents(std::chrono::milliseconds(20));
    }
    return true;
}

// A Qt application object for one test.
class QtApplication {
public:
    QtApplication()
        : m_application(m_argc, m_argv)
    {
    }

private:
    int m_argc = 1;
    char m_name[16] = "tests";
    char* m_argv[2] = {m_name, nullptr};
    QCoreApplication m_application;
};

} // namespace Vistrel::testsupport
