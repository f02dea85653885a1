#include "rl/gui/noesis/SettingsMenuControl.h"

#include "rl/gui/kit/GUI.h"

namespace vistrel::renderer::rl::gui::noesis {

const Noesis::TypeClass* SettingsMenuControl::StaticGetClassType()
{
    static const Noesis::TypeClass* type =
        Noesis::TypeBuilder<SettingsMenuControl>("Vistrel.Ui.SettingsMenuControl",
                                                 Noesis::UserControl::StaticGetClassType())
            .Build();
    return type;
}

SettingsMenuControl::SettingsMenuControl()
{
    // The loader holds the control while it fills it; the control is not yet owned by anyone.
    AddReference();
    Noesis::GUI::LoadComponent(this, "SettingsMenuControl.xaml");
    ReleaseKeepAlive();
}

void SettingsMenuControl::OnMouseWheel(Noesis::MouseWheelEventArgs& args)
{
    if (!GetIsMouseOver()) {
        args.handled = true;
    }
}

} // namespace vistrel::renderer::rl::gui::noesis
