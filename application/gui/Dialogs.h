#pragma once

// How every window of the application talks to the user: message boxes (logged first, then
// shown without a parent), yes/no questions, modal and non-blocking dialogs, sizing a window to
// the screen and stacking it against the host's windows. Main thread only.
//
// Every box and dialog runs through ExecModal or ExecAsync, so the environment's modal time-out
// (Environment::debug.modalDialogTimeoutMs, 0 by default) accepts a dialog left open; tests set
// it and never hang on a box.

#include <list>

#include "macos/WindowManager.h"
#include "tasks/Task.h"
#include "text/String.h"

class QDialog;
class QWidget;

namespace Vistrel::Gui {

void ShowError(String const& text);
void ShowWarning(String const& text);
void ShowInformation(String const& text);
// As ShowWarning and ShowError, but return at once: the box deletes itself when closed. For warnings raised
// while the link's tasks are taken, which must not wait in a nested event loop.
void ShowWarningWithoutWaiting(String const& text);
void ShowErrorWithoutWaiting(String const& text);
// A CancelException shows as information titled "Cancelled"; any other as an error titled
// "Exception".
void ShowException(std::exception const& error);
// True only for Yes.
bool AskConfirmation(String const& prompt);
// A question with two answers the caller names; true only when the first is clicked (Escape and
// closing the box answer the second).
bool AskChoice(String const& title, String const& prompt, String const& first, String const& second);

// The name (or "[Untitled]") cut to limit bytes with "..." when longer; limit >= 3.
String GetDisplayName(String const& name, int limit);
// With no root, the application's top-level widgets; a given root answers an empty list.
std::list<QWidget*> GetWidgets(QWidget* root);
// Clamps the widget to the primary screen; fixed: that becomes its fixed size, otherwise it is
// centred on the screen.
void FixWidgetSize(QWidget* widget, bool fixed);
void SetWindowLevel(QWidget* widget, WindowManager::Level level);

// Runs the dialog in a nested event loop and answers its result code.
int ExecModal(QDialog& dialog);
// Shows the dialog and answers a task that resolves with a non-zero result and is rejected
// with CancelException("Cancelled") for 0 or when the dialog goes; cancelling it rejects the
// dialog. The caller keeps owning the dialog.
Task<int> ExecAsync(QDialog& dialog);

} // namespace Vistrel::Gui
