// Event loops with their nesting rules.
#include "tasks/EventLoop.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>

#include "base/Defer.h"
#include "base/Exception.h"
#include "tasks/MainThread.h"

namespace Vistrel {

namespace {

thread_local int t_loopDepth = 0;

void ProcessPendingEvents(bool withinLoop)
{
    if (t_loopDepth > (withinLoop ? 1 : 0)) {
        return;
    }
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (dispatcher == nullptr) {
        return;
    }
    Push<int> depth(t_loopDepth);
    ++t_loopDepth;
    QEventLoop::ProcessEventsFlags const flags =
        withinLoop
            ? QEventLoop::ProcessEventsFlags(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers)
            : QEventLoop::ProcessEventsFlags(QEventLoop::AllEvents);
    dispatcher->processEvents(flags);
}

} // namespace

int RunEventLoop()
{
    if (t_loopDepth > 0) {
        throw Exception("Can't nest event loops.");
    }
    Push<int> depth(t_loopDepth);
    ++t_loopDepth;
    if (InMainThread() && QCoreApplication::instance() != nullptr) {
        return QCoreApplication::exec();
    }
    QEventLoop loop;
    return loop.exec();
}

void ProcessEvents(bool withinLoop)
{
    ProcessPendingEvents(withinLoop);
}

void WaitForEvents(bool withinLoop)
{
    ProcessPendingEvents(withinLoop);
}

bool InEventLoop() noexcept
{
    return t_loopDepth > 0;
}

} // namespace Vistrel
