#pragma once

// A scroll bar's value: the position something is scrolled to, in the units of what it
// positions (which draws itself from the value).

#include "rl/gui/kit/RangeBase.h"

namespace Noesis {

class ScrollBar : public RangeBase {
    NS_DECLARE_REFLECTION(ScrollBar)
};

} // namespace Noesis
