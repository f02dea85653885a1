#pragma once

// Style-sheet states of widgets as dynamic properties, and hover computed by the application
// itself (from the cursor, the active popup or modal window and the application's state)
// rather than left to the platform, which under some window systems misses leaves. A hovered
// widget carries the property "hover" = true; otherwise the property is absent. Main thread.

#include <QVariant>

class QWidget;

namespace Vistrel::Gui {

void SetHoverState(QWidget* widget, bool hovered);
// Queues a recomputation of every widget's hover state (runs after the current event).
void RefreshHoverStates();
// Sets the property to true, or removes it, and re-polishes the widget.
void SetStyleProperty(QWidget* widget, char const* name, bool on);
// Re-polishes the widget so that rules on its dynamic properties apply.
void RefreshStyle(QWidget* widget);
// Sets the widget's own style sheet again, re-evaluating it for it and its children.
void RefreshStylesheet(QWidget* widget);

} // namespace Vistrel::Gui

// Sets a dynamic property and re-polishes the widget.
void applyProperty(QWidget* widget, char const* name, QVariant const& value);
// Gives the widget the process-wide plain "Windows" style.
void setWindowsStyle(QWidget* widget);
// Shows the window normally, activates and raises it; deactivate hides it.
void activate(QWidget* widget);
void deactivate(QWidget* widget);
