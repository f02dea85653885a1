#pragma once

// The swatch's colour dialog: Qt's own, without buttons, a separate window above the
// application's. It accepts itself (keeping the colour) on the next turn of the event loop when
// it stops being the active window or on a double-click while it is active; onDeactivated is
// called whenever it loses the activation. It watches the application's events, never taking one.

#include <QColorDialog>

#include <functional>

class CustomColorDialog : public QColorDialog {
public:
    CustomColorDialog(QWidget* parent, std::function<void()> const& onDeactivated);

    void sendClose();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    std::function<void()> m_onDeactivated;
};
