#pragma once

// The hidden "DevTools" menu for developers and testers, there only while the debugging tools are
// on: it opens every window of the application on its own and restyles any of them from a
// watched CSS file, tries the message boxes, the progress window and the native pop-up menu,
// switches the web services' endpoints, fakes the product version, loads and saves renderer
// configurations and world snapshots, provokes failures on purpose, and opens the log file. The
// menu bar has no parent window: on macOS it is the application's bar at the top of the screen;
// elsewhere it shows as a small window of its own. Main thread.

#include <vector>

#include "core/DialogInfo.h"
#include "text/String.h"

class QMenu;
class QMenuBar;

namespace Vistrel::Gui {

// Builds the menu once (with the debugging tools on); later calls add nothing.
void ShowDeveloperMenu();
// The bar the menu is in; null until it is built.
QMenuBar* DeveloperMenuBar();

// The "DevTools" menu in the bar, with one submenu per window of the table.
QMenu* BuildDeveloperMenu(QMenuBar* bar, std::vector<DialogInfo> const& dialogs);

// The product version the version service reports from now on; empty: the real one again.
void ChangeProductVersion(String const& version);

} // namespace Vistrel::Gui
