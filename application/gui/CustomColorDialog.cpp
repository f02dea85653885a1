#include "CustomColorDialog.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QTimer>

CustomColorDialog::CustomColorDialog(QWidget* parent, std::function<void()> const& onDeactivated)
    : QColorDialog(parent)
    , m_onDeactivated(onDeactivated)
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint);
    qApp->installEventFilter(this);
    // Names for the tests' automation: the window and its field of the colour's HTML notation
    // (the one text field that is not a spin box's).
    setObjectName(QStringLiteral("CustomColorDialog"));
    for (QLineEdit* field : findChildren<QLineEdit*>()) {
        if (qobject_cast<QAbstractSpinBox*>(field->parentWidget()) == nullptr) {
            field->setObjectName(QStringLiteral("htmlField"));
        }
    }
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
