#pragma once

// The rows of the help panel's "Controls" section: one row per camera or window control, the
// action on the left and its keys on the right, drawn as key caps, arrows and mouse pictograms.
// GUI thread.

#include <QString>

class QFrame;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace Vistrel {

// A text of the panel, translated in its context.
QString HelpTr(char const* text);

// A heading: a plain-text label, which the style sheet draws bold.
QLabel* HelpHeading(QWidget* parent, char const* text);

// What the form names of the rows below.
struct HelpControls {
    QLabel* labelSpace;
    QFrame* line;
};

// The "Controls" section's rows, basic and advanced, added to the container's layout.
HelpControls AddHelpControls(QWidget* container, QVBoxLayout* layout);

// The view management tab's row of the keys that step through the favourite views.
void AddFavoriteViewKeys(QVBoxLayout* into);

// The look of the key caps, for the panel's own style sheet.
char const* HelpKeyCapStyle();

} // namespace Vistrel
