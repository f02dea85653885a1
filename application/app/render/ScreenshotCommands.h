#pragma once

// The screenshot commands of the application: a still of the render window's view written to an
// image file, and one still of each of a list of saved views written into a folder. The folder,
// the file type and whether to ask for the name come from the settings; the captures run in the
// renderer and show as a progress entry. Main thread only.

#include <filesystem>
#include <string>
#include <vector>

#include "tasks/Task.h"

class QWidget;

namespace Vistrel::Commands {

// Where stills are kept: the settings' automatic folder, or the person's Pictures folder.
std::filesystem::path stillsFolder();
// "<prefix><name>_<time><suffix>" (without a name "<prefix><time><suffix>"), the time now as
// "YYYY-MM-DD_hh-mm-ss"; separators and control characters of the name become "_", and a name too
// long for a file name is cut.
std::string stampedFileName(std::string const& prefix, std::string const& name, std::string const& suffix);

// Returns once the capture has started (or the user cancelled the file dialog).
void singleScreenshot(QWidget* parent);

// Asks for the folder, then captures the views (identifiers of the views model) one after the
// other as "Vistrel_<time>_<view name>.<extension>"; the renderer's camera, projection, sun and
// visual preset are given back when the batch ends in any way. Returns once the batch has started
// (or the user cancelled the folder dialog).
void batchScreenshots(QWidget* parent, std::vector<std::string> const& viewIds);
// The batch into the given folder, without asking; the task ends with the batch (cancelling it
// cancels the batch) and the visual state is given back first.
Task<void> batchScreenshotsInto(std::filesystem::path const& folder, std::vector<std::string> const& viewIds);

} // namespace Vistrel::Commands
