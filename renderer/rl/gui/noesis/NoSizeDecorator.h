#pragma once

// A decorator that asks for no room in layout ("Vistrel.Ui.NoSizeDecorator"): its child is
// measured with no room and it reports no size, yet the child is arranged in whatever room the
// parent gives it. Lets an overlay hang over its neighbours without pushing them aside.

#include "rl/gui/kit/Border.h"

namespace vistrel::renderer::rl::gui::noesis {

class NoSizeDecorator final : public Noesis::Decorator {
    NS_DECLARE_REFLECTION(NoSizeDecorator)

protected:
    Noesis::Size MeasureOverride(const Noesis::Size& available) override;
};

} // namespace vistrel::renderer::rl::gui::noesis
