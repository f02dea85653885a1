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

// The six fonts the sheets name, compiled in (":/Resources/fonts/OpenSans-Regular.ttf",
// "Roboto-Bold", "Roboto-Light", "Roboto-Regular", "Poppins-Bold" and "Poppins-Italic"), added to
// the application's font database in that order. One that cannot be added is logged and left to
// Qt's own choice of family; the count added is returned. Once, after the application object exists.
int AddApplicationFonts();

// target: the application object or a widget.
template <class Target, class... Files>
void ApplyStyles(Target* target, Files const&... files)
{
    target->setStyleSheet(JoinStyleSheets({String(files)...}));
}

} // namespace Vistrel::Gui
