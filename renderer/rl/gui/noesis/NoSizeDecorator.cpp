/*
 * Only the measure pass is overridden; arranging stays with the base class.
 */
#include "rl/gui/noesis/NoSizeDecorator.h"

namespace vistrel::renderer::rl::gui::noesis {

const Noesis::TypeClass* NoSizeDecorator::StaticGetClassType()
{
    static const Noesis::TypeClass* type =
        Noesis::TypeBuilder<NoSizeDecorator>("Vistrel.Ui.NoSizeDecorator", Noesis::Decorator::StaticGetClassType())
            .Build();
    return type;
}

Noesis::Size NoSizeDecorator::MeasureOverride(const Noesis::Size&)
{
    // The child is measured even though its result is ignored, because layout expects a measure
    // before an arrange. Without a child the answer is the same zero size.
    if (auto* child = dynamic_cast<Noesis::FrameworkElement*>(GetChild())) {
        child->Measure(Noesis::Size{0.0f, 0.0f});
    }
    return Noesis::Size{0.0f, 0.0f};
}

} // namespace vistrel::renderer::rl::gui::noesis
