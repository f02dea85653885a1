#pragma once

// A decorator holds one child; a border draws a background and a frame around its child,
// inside its padding.

#include "rl/gui/kit/FrameworkElement.h"

namespace Noesis {

class Decorator : public FrameworkElement {
    NS_DECLARE_REFLECTION(Decorator)
public:
    UIElement* GetChild() const noexcept { return GetVisualChildrenCount() > 0 ? GetVisualChild(0) : nullptr; }
    void SetChild(UIElement* child);
};

class Border : public Decorator {
    NS_DECLARE_REFLECTION(Border)
public:
    static const DependencyProperty* BackgroundProperty;
    static const DependencyProperty* BorderBrushProperty;
    static const DependencyProperty* BorderThicknessProperty;
    static const DependencyProperty* PaddingProperty;

    bool HitTestCore(const Point& point) const override;
    void OnRender(DrawingContext& context) const override;

protected:
    Size MeasureOverride(const Size& available) override;
    Size ArrangeOverride(const Rect& rect) override;
};

} // namespace Noesis
