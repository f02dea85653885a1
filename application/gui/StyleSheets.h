#pragma once

// The look of every window: style sheets stored as Qt resources (":/Resources/*.css"), joined in
// the order given and set as the object's sheet. A file that cannot be read adds no text (and
// logs "Failed to load: <path>"); the sheet is always set. Main thread.

#include <QString>

#include <initializer_list>

#include "text/String.h"

namespace Vistrel::Gui {

// The files' texts joined with nothing between them.
QString JoinStyleSheets(std::initializer_list<String> files);

// The families the sheets name ("Open Sans", "Roboto", "Poppins") come from the system's fonts.
// Debian packages no Poppins, so the main look's headings are drawn in Open Sans in its place.
// One the system lacks is drawn with the first of the others it has, without a word; with none
// of them, Qt's own choice stands. Once, after the application object exists.
void UseSystemFonts();

// target: the application object or a widget.
template <class Target, class... Files>
void ApplyStyles(Target* target, Files const&... files)
{
    target->setStyleSheet(JoinStyleSheets({String(files)...}));
}

} // namespace Vistrel::Gui
