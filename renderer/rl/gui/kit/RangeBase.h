#pragma once

// A value within a range, as scroll bars and similar controls hold it. The value is kept as
// given; the bounds are for those who show it.

#include "rl/gui/kit/Control.h"

namespace Noesis {

class RangeBase : public Control {
    NS_DECLARE_REFLECTION(RangeBase)
public:
    static const DependencyProperty* MinimumProperty;
    static const DependencyProperty* MaximumProperty;
    static const DependencyProperty* ValueProperty;

    float GetValue() const { return DependencyObject::GetValue<float>(ValueProperty); }
    void SetValue(float value) { DependencyObject::SetValue(ValueProperty, value); }
    using DependencyObject::GetValue;
    using DependencyObject::SetValue;
};

} // namespace Noesis
