#include "rl/gui/noesis/SettingsMenuControl.h"

#include "rl/gui/kit/GUI.h"

#include <cstring>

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
    InitializeComponent(this);
}

void SettingsMenuControl::InitializeComponent(Noesis::BaseComponent* component)
{
    // The loader holds the control while it fills it; the control is not yet owned by anyone.
    component->AddReference();
    Noesis::GUI::LoadComponent(component, "SettingsMenuControl.xaml");
    component->ReleaseKeepAlive();
}

bool SettingsMenuControl::ConnectEvent(Noesis::BaseComponent* source, const char* event, const char* handler)
{
    auto* element = dynamic_cast<Noesis::UIElement*>(source);
    if (element == nullptr || std::strcmp(event, "PreviewMouseWheel") != 0
        || std::strcmp(handler, "SettingsMenu_PreviewMouseWheel") != 0) {
        return false;
    }
    element->PreviewMouseWheel() += [this](Noesis::UIElement* sender, Noesis::MouseWheelEventArgs& args) {
        SettingsMenu_PreviewMouseWheel(sender, args);
    };
    return true;
}

void SettingsMenuControl::SettingsMenu_PreviewMouseWheel(Noesis::BaseComponent*,
                                                         Noesis::MouseWheelEventArgs& args) const
{
    if (!GetIsMouseOver()) {
        args.handled = true;
    }
}

} // namespace vistrel::renderer::rl::gui::noesis
