/*
 * Appends a framed button row to a layout and returns it, with a leading stretch that pushes later
 * additions to the right.
 */
#include "windows/ButtonsFrame.h"

#include <QFrame>
#include <QHBoxLayout>

namespace Vistrel::Gui {

QHBoxLayout* addButtonsFrame(QWidget* owner, QBoxLayout* layout)
{
    auto* frame = new QFrame(owner);
    frame->setObjectName(QStringLiteral("buttonsFrame"));
    auto* row = new QHBoxLayout(frame);
    row->setSpacing(7);
    row->setContentsMargins(8, 8, 7, 7);
    row->addStretch(1);
    layout->addWidget(frame);
    return row;
}

} // namespace Vistrel::Gui
