#pragma once

// Text on one line, sized by its font's line height and advance widths; hit-testable over its
// rectangle.

#include "rl/gui/kit/FrameworkElement.h"

namespace Noesis {

class TextBlock : public FrameworkElement {
    NS_DECLARE_REFLECTION(TextBlock)
public:
    static const DependencyProperty* TextProperty;
    static const DependencyProperty* TextAlignmentProperty;

    String GetText() const { return GetValue<String>(TextProperty); }
    void SetText(const String& text) { SetValue(TextProperty, text); }

    bool HitTestCore(const Point& point) const override;
    void OnRender(DrawingContext& context) const override;

protected:
    Size MeasureOverride(const Size& available) override;
};

} // namespace Noesis
