#pragma once

// Message boxes of the application. Each box is application-modal for the user; but for the
// information box, none blocks its caller: the event loop, and with it the link, keeps running
// while it is open, and the box deletes itself when closed. Main thread only.

#include "text/String.h"

namespace Vistrel::Gui {

// Logs the text at information level and shows it in a box titled "Information"; returns once
// the user has closed the box.
void ShowInformation(String const& text);
// Logs the text as a warning and shows it in a box titled "Warning".
void ShowWarning(String const& text);
// Shows the text in a box titled "Error" (the caller logs it when it should be logged).
void ShowErrorBox(String const& text);

} // namespace Vistrel::Gui
