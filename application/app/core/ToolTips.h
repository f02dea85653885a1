#pragma once

// Tool tips of the whole application as rich text: a widget's plain tool tip is shown wrapped in
// "<qt>…</qt>", so that long tips wrap; a tip that already is rich text is left to the widget.

class QObject;

namespace Vistrel::Gui {

// Installs the filter on the application object. Main thread only.
void ShowToolTipsAsRichText(QObject* application);

} // namespace Vistrel::Gui
