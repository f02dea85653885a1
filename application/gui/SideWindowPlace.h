#pragma once

// Where the studio's side windows (materials, lights, settings, uploads) open: beside the main
// window, so that they leave the picture being edited in sight. A window opens to the right of the
// main window when the main window's screen has room for it there, else against that screen's
// right edge, level with the main window's top (moved up as far as it must to fit). Once the person
// has moved it, it opens where they left it, in this and later runs (the application's settings
// store, group "SideWindows", under the window's class name); a place no screen holds any more is
// forgotten. Main thread only.

class QWidget;

namespace Vistrel::Gui {

// Shows the top-level window normally, activated and raised, placed as above when it is hidden;
// a shown window keeps its place. Without a main window (or one not shown) the window is only
// shown, where the window manager puts it.
void OpenBeside(QWidget& window, QWidget const* mainWindow);

} // namespace Vistrel::Gui
