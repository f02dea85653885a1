#pragma once

// Where the studio's side windows (materials, lights, settings, uploads) open: beside the main
// window, so that they leave the picture being edited in sight. A window opens wholly on the main
// window's screen: to the right of the main window when the screen has room for it there, else to
// its left, below or above it, else in a corner of the screen below the main window's title bar;
// of these the first that leaves the title bar (and its buttons) clear and hides the least of the
// main window, a lower corner before an upper one (the toolbar stays in sight). Once the person has
// moved it, it opens where they left it, in this and later runs (the application's settings store,
// group "SideWindows", under the window's class name); a place no screen holds any more is
// forgotten. Main thread only.

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace Vistrel::Gui {

// Shows the top-level window normally, activated and raised, placed as above when it is hidden;
// a shown window keeps its place. Without a main window (or one not shown) the window is only
// shown, where the window manager puts it.
void OpenBeside(QWidget& window, QWidget const* mainWindow);

// The top left corner of a side window's frame of the size `frame` on the screen's free area
// `screen`, beside the main window with the frame `mainFrame` and its own area `mainArea` (below
// the title bar), chosen as above. All in screen coordinates.
QPoint SideWindowFramePlace(QRect const& screen, QRect const& mainFrame, QRect const& mainArea, QSize const& frame);

} // namespace Vistrel::Gui
