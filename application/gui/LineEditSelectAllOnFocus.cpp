#include "LineEditSelectAllOnFocus.h"

#include <QTimer>

#include "StyleProperties.h"

namespace Vistrel {

LineEditSelectAllOnFocus::LineEditSelectAllOnFocus(QWidget* parent)
    : QLineEdit(parent)
{
    setWindowsStyle(this);
}

void LineEditSelectAllOnFocus::focusInEvent(QFocusEvent* event)
{
    m_editing = true;
    emit focusIn();
    QLineEdit::focusInEvent(event);
    QTimer::singleShot(0, this, &QLineEdit::selectAll);
}

void LineEditSelectAllOnFocus::focusOutEvent(QFocusEvent* event)
{
    m_editing = false;
    emit focusOut();
    QLineEdit::focusOutEvent(event);
    QTimer::singleShot(0, this, &QLineEdit::deselect);
}

} // namespace Vistrel

#include "moc_LineEditSelectAllOnFocus.cpp"
