#pragma once

// A straight line between two points of the element's own coordinates, drawn with its stroke
// brush and thickness; the layer draws horizontal and vertical lines (others as their bounding
// strip).

#include "rl/gui/kit/FrameworkElement.h"

namespace Noesis {

class Line : public FrameworkElement {
    NS_DECLARE_REFLECTION(Line)
public:
    static const DependencyProperty* X1Property;
    static const DependencyProperty* Y1Property;
    static const DependencyProperty* X2Property;
    static const DependencyProperty* Y2Property;
    static const DependencyProperty* StrokeProperty;
    static const DependencyProperty* StrokeThicknessProperty;

    void OnRender(DrawingContext& context) const override;

protected:
    Size MeasureOverride(const Size& available) override;
};

} // namespace Noesis
