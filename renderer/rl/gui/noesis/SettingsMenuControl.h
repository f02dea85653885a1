#pragma once

// The settings menu's control: loads "SettingsMenuControl.xaml" as its content; the element of
// that document that names "SettingsMenu_PreviewMouseWheel" has its wheel events swallowed
// while the pointer is not over the menu, so that they do not scroll what lies behind it.

#include "rl/gui/kit/Control.h"

namespace vistrel::renderer::rl::gui::noesis {

class SettingsMenuControl final : public Noesis::UserControl {
    NS_DECLARE_REFLECTION(SettingsMenuControl)
public:
    SettingsMenuControl();
    static void InitializeComponent(Noesis::BaseComponent* component);

    bool ConnectEvent(Noesis::BaseComponent* source, const char* event, const char* handler) override;
    void SettingsMenu_PreviewMouseWheel(Noesis::BaseComponent* sender, Noesis::MouseWheelEventArgs& args) const;
};

} // namespace vistrel::renderer::rl::gui::noesis
