#pragma once

// A horizontal slider: a track and a thumb; pressing on it and dragging sets `Value` from the
// pointer's place between `Minimum` and `Maximum` (bound two-way by default).

#include "rl/gui/kit/Control.h"

namespace Noesis {

class Slider : public Control {
    NS_DECLARE_REFLECTION(Slider)
public:
    static const DependencyProperty* MinimumProperty;
    static const DependencyProperty* MaximumProperty;
    static const DependencyProperty* ValueProperty;

    using DependencyObject::GetValue;
    using DependencyObject::SetValue;
    float GetValue() const { return DependencyObject::GetValue<float>(ValueProperty); }
    void SetValue(float value) { DependencyObject::SetValue(ValueProperty, value); }

    bool HitTestCore(const Point& point) const override;
    void OnRender(DrawingContext& context) const override;

protected:
    Size MeasureOverride(const Size& available) override;
    void OnMouseLeftButtonDown(MouseButtonEventArgs& args) override;
    void OnMouseMove(MouseEventArgs& args) override;
    void OnMouseLeftButtonUp(MouseButtonEventArgs& args) override;

private:
    void setFromPointer(float x);
};

} // namespace Noesis
