#pragma once

// Whether a modal widget is active; for GUI code only (includes QApplication).

#include <QApplication>

#include "tasks/MainThread.h"

namespace Vistrel {

// True on the main thread while a modal widget is active; never queries widgets elsewhere.
inline bool InModalLoop()
{
    return InMainThread() && qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr
           && QApplication::activeModalWidget() != nullptr;
}

} // namespace Vistrel
