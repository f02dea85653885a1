#pragma once

// Layout containers: `Panel` holds children and an optional background (which makes its whole
// rectangle hit-testable); `StackPanel` stacks them, `Canvas` places them at their attached
// `Canvas.Left` and `Canvas.Top`, `Grid` (Grid.h) puts them into rows and columns.

#include "rl/gui/kit/Brush.h"
#include "rl/gui/kit/FrameworkElement.h"

#include <cstdint>
#include <vector>

namespace Noesis {

class Panel : public FrameworkElement {
    NS_DECLARE_REFLECTION(Panel)
public:
    static const DependencyProperty* BackgroundProperty;
    // Attached to a panel's children: those of a higher index are drawn over (and hit before)
    // those of a lower one; children of one index keep their order.
    static const DependencyProperty* ZIndexProperty;
    static void SetZIndex(UIElement* element, int32_t index) { element->SetValue(ZIndexProperty, index); }
    static int32_t GetZIndex(const UIElement* element) { return element->GetValue<int32_t>(ZIndexProperty); }
    // The children in the order they are drawn.
    std::vector<UIElement*> GetChildrenInDrawOrder() const;

    void AddChild(UIElement* child) { AddVisualChild(child); }
    void RemoveChild(UIElement* child) { RemoveVisualChild(child); }
    void ClearChildren() { ClearVisualChildren(); }
    size_t GetChildrenCount() const noexcept { return GetVisualChildrenCount(); }
    UIElement* GetChild(size_t index) const noexcept { return GetVisualChild(index); }

    bool HitTestCore(const Point& point) const override;
    void OnRender(DrawingContext& context) const override;
};

class StackPanel : public Panel {
    NS_DECLARE_REFLECTION(StackPanel)
public:
    static const DependencyProperty* OrientationProperty;

protected:
    Size MeasureOverride(const Size& available) override;
    Size ArrangeOverride(const Rect& rect) override;
};

class Canvas : public Panel {
    NS_DECLARE_REFLECTION(Canvas)
public:
    static const DependencyProperty* LeftProperty;
    static const DependencyProperty* TopProperty;
    static void SetLeft(UIElement* element, float left) { element->SetValue(LeftProperty, left); }
    static void SetTop(UIElement* element, float top) { element->SetValue(TopProperty, top); }

protected:
    Size MeasureOverride(const Size& available) override;
    Size ArrangeOverride(const Rect& rect) override;
};

} // namespace Noesis
