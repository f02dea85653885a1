#include "rl/gui/kit/ScrollBar.h"

namespace Noesis {

const TypeClass* ScrollBar::StaticGetClassType()
{
    static const TypeClass* type = TypeBuilder<ScrollBar>("ScrollBar", RangeBase::StaticGetClassType()).Build();
    return type;
}

} // namespace Noesis
