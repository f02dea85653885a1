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
    SetSelectedIndex(-1);
    SetSelectedIndex(selected);
    m_refreshing = false;
    ComboBox::OnSelectionChanged(args);
}

} // namespace vistrel::renderer::rl::gui::noesis
