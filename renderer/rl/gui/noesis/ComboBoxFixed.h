#pragma once

// The menus' combo box ("Vistrel.Ui.ComboBoxFixed"): after every change of its selection it
// selects nothing and then the same entry again, so that its box shows the entry; those nested
// changes do not reach the base handling, which sees each change once. Render thread only.

#include "rl/gui/kit/ComboBox.h"

namespace vistrel::renderer::rl::gui::noesis {

class ComboBoxFixed final : public Noesis::ComboBox {
    NS_DECLARE_REFLECTION(ComboBoxFixed)

protected:
    void OnSelectionChanged(const Noesis::SelectionChangedEventArgs& args) override;

private:
    bool m_refreshing = false;
};

} // namespace vistrel::renderer::rl::gui::noesis
