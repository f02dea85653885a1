#pragma once

// One window of the developer menu: how to open it (and, for some, close it its own way), and the
// window last opened, held while the process runs or until the window is gone. The submenu's
// actions share one entry, so they act on the same window. Main thread.

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

#include "text/String.h"

namespace Vistrel::Gui {

struct DialogInfo {
    String name;
    // Opens or makes the window; an empty pointer when there is none.
    std::function<std::shared_ptr<QWidget>()> factory;
    // May be empty.
    std::function<void()> closer;
    std::shared_ptr<QWidget> held;
    QPointer<QWidget> window;

    // The window, opened first when there is none; shown when there is one. Null without one.
    QWidget* widget();
    // true: widget(); false: the closer, or without one the window hidden.
    void show(bool visible);
    bool isVisible() const { return window != nullptr && window->isVisible(); }
};

} // namespace Vistrel::Gui
