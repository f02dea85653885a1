#pragma once

// The text properties every element carries and passes down to the elements below it:
// foreground brush, font size and font family (a name that the font provider resolves).

#include "rl/gui/kit/DependencyProperty.h"
#include "rl/gui/kit/DrawingContext.h"

namespace Noesis {

class FrameworkElement;

struct TextElement {
    static const DependencyProperty* ForegroundProperty;
    static const DependencyProperty* FontSizeProperty;
    static const DependencyProperty* FontFamilyProperty;
    // The style of text drawn by the element, from its (inherited) text properties.
    static TextStyle StyleOf(const FrameworkElement& element);
};

} // namespace Noesis
