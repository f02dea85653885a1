#pragma once

// Message boxes of the application. Each box is application-modal for the user but does not
// block its caller: the event loop, and with it the link, keeps running while it is open. The
// box deletes itself when closed. Main thread only.

#include "text/String.h"

namespace Vistrel::Gui {

// Logs the text as a warning and shows it in a box titled "Warning".
void ShowWarning(String const& text);
// Shows the text in a box titled "Error" (the caller logs it when it should be logged).
void ShowErrorBox(String const& text);

} // namespace Vistrel::Gui
