#include "CustomColorDialog.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

CustomColorDialog::CustomColorDialog(QWidget* parent, std::function<void()> const& onDeactivated)
    : QColorDialog(parent)
    , m_onDeactivated(onDeactivated)
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint);
    qApp->installEventFilter(this);
}

void CustomColorDialog::sendClose()
{
    QTimer::singleShot(0, this, &QDialog::accept);
}

bool CustomColorDialog::event(QEvent* event)
{
    if (event->type() == QEvent::WindowDeactivate && isVisible()) {
        sendClose();
    }
    return QColorDialog::event(event);
}

bool CustomColorDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick && isActiveWindow()) {
        sendClose();
    }
    return QColorDialog::eventFilter(watched, event);
}

void CustomColorDialog::mouseDoubleClickEvent(QMouseEvent* event)
{
    sendClose();
    QColorDialog::mouseDoubleClickEvent(event);
}

void CustomColorDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && m_onDeactivated) {
        m_onDeactivated();
    }
    QColorDialog::changeEvent(event);
}
