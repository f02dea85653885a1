#pragma once

// The row of buttons at the foot of a panel or dialog: the frame "buttonsFrame" (the style sheet
// draws its top border), its buttons on the right.

class QBoxLayout;
class QFrame;
class QHBoxLayout;
class QWidget;

namespace Vistrel::Gui {

// Adds the frame at the end of `layout`; the buttons go into the answered row, after its stretch.
QHBoxLayout* addButtonsFrame(QWidget* owner, QBoxLayout* layout);

} // namespace Vistrel::Gui
