#pragma once

// The screenshot command of the application: a still of the render window's view written to an
// image file. The folder, the file type and whether to ask for the name come from the settings;
// the capture runs in the renderer and shows as a progress entry. Main thread only.

class QWidget;

namespace Vistrel::Commands {

// Returns once the capture has started (or the user cancelled the file dialog).
void singleScreenshot(QWidget* parent);

} // namespace Vistrel::Commands
