#pragma once

// What the platform glue uses of the GUI toolkit, which lies above it: Gui::ExecModal and
// Gui::ApplyStyles with the same contracts, and the hover refresh, which the toolkit installs
// when it starts watching the widgets' hover states.

#include <functional>

class QDialog;
class QWidget;

namespace Vistrel::detail {

// Runs the dialog modally and answers its result. With the environment's modal time-out (ms)
// not 0, a dialog still visible then is accepted, after the line "Modal dialog timeout (<n>ms)".
int ExecModal(QDialog& dialog);

// Sets the text of the resource (":/...") as the widget's style sheet.
void ApplyStyles(QWidget& widget, char const* resource);

// Queues a re-evaluation of the widgets' hover states through the installed refresher; nothing
// before one is installed.
void RefreshHoverStates();
void SetHoverStatesRefresher(std::function<void()> refresher);

} // namespace Vistrel::detail
