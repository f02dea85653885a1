#include "rl/gui/kit/RangeBase.h"

namespace Noesis {

const TypeClass* RangeBase::StaticGetClassType()
{
    static const TypeClass* type = TypeBuilder<RangeBase>("RangeBase", Control::StaticGetClassType()).Build();
    return type;
}

const DependencyProperty* RangeBase::MinimumProperty =
    DependencyProperty::Register("Minimum", RangeBase::StaticGetClassType(), 0.0f);
const DependencyProperty* RangeBase::MaximumProperty =
    DependencyProperty::Register("Maximum", RangeBase::StaticGetClassType(), 1.0f);
const DependencyProperty* RangeBase::ValueProperty =
    DependencyProperty::Register("Value", RangeBase::StaticGetClassType(), 0.0f, PropertyFlags::BindsTwoWayByDefault);

} // namespace Noesis
