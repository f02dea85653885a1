#pragma once

// The application-wide watch that keeps the widgets' "hover" property current: every mouse
// movement, enter, leave, show, hide, close and hover event anywhere queues a recomputation of
// the hover states, and so does every change of the application's active state that the window
// manager sees. It never takes an event. Main thread.

#include <QObject>

namespace Vistrel::Gui {

class HoverRefreshFilter final : public QObject {
public:
    // Installs one filter on the application object (a second call adds none); it lives as the
    // application's child.
    static HoverRefreshFilter* Install();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};

} // namespace Vistrel::Gui
