#pragma once

// Pressing a button of the next modal message box, as a person answers it, for tests of code
// that shows boxes (Qt widgets tests only).

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <functional>
#include <memory>

namespace Vistrel::testsupport {

// Waits for a modal message box to be shown and presses the button that choose picks in it
// (none: the box is left alone). Lives as long as the returned handle.
inline std::shared_ptr<QTimer> PressInNextMessageBox(std::function<QAbstractButton*(QMessageBox&)> choose)
{
    auto timer = std::make_shared<QTimer>();
    QObject::connect(timer.get(), &QTimer::timeout, timer.get(), [choose, raw = timer.get()] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        raw->stop();
        if (QAbstractButton* button = choose(*box)) {
            button->click();
        }
    });
    timer->start(10);
    return timer;
}

} // namespace Vistrel::testsupport
