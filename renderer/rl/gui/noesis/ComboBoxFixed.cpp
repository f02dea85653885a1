#include "rl/gui/noesis/ComboBoxFixed.h"

namespace vistrel::renderer::rl::gui::noesis {

const Noesis::TypeClass* ComboBoxFixed::StaticGetClassType()
{
    static const Noesis::TypeClass* type =
        Noesis::TypeBuilder<ComboBoxFixed>("Vistrel.Ui.ComboBoxFixed", Noesis::ComboBox::StaticGetClassType()).Build();
    return type;
}

void ComboBoxFixed::OnSelectionChanged(const Noesis::SelectionChangedEventArgs& args)
{
    if (m_refreshing) {
        return;
    }
    const int selected = GetSelectedIndex();
    m_refreshing = true;
    // The passing "nothing selected" stays in the box: a bound source gets only the choice
    // (a setting bound to the index would otherwise go to its lowest value and back).
    SetValueFromBinding(SelectedIndexProperty, Noesis::Boxing::Box(-1));
    SetValueFromBinding(SelectedIndexProperty, Noesis::Boxing::Box(selected));
    m_refreshing = false;
    ComboBox::OnSelectionChanged(args);
}

} // namespace vistrel::renderer::rl::gui::noesis
