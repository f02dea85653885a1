#pragma once

// The help panel's "Controls" section: one row per camera or window control, the action on the
// left and its keys on the right, drawn as key caps, arrows and mouse pictograms. GUI thread.

#include <QString>

class QLabel;
class QWidget;

namespace Vistrel {

// A text of the panel, translated in its context.
QString HelpTr(char const* text);

// A heading: a plain-text label, which the style sheet draws bold.
QLabel* HelpHeading(QWidget* parent, char const* text);

class Spoiler;

// The section, built on the given parent with its basic and advanced rows.
Spoiler* MakeHelpControls(QWidget* parent);

// The view management tab's row of the keys that step through the favourite views.
QWidget* MakeFavoriteViewKeys();

// The look of the key caps, for the panel's own style sheet.
char const* HelpKeyCapStyle();

} // namespace Vistrel
