#pragma once

// The settings menu's control: loads "SettingsMenuControl.xaml" as its content and swallows
// mouse-wheel events while the pointer is not over the menu, so that they do not scroll what
// lies behind it.

#include "rl/gui/kit/Control.h"

namespace vistrel::renderer::rl::gui::noesis {

class SettingsMenuControl final : public Noesis::UserControl {
    NS_DECLARE_REFLECTION(SettingsMenuControl)
public:
    SettingsMenuControl();

protected:
    void OnMouseWheel(Noesis::MouseWheelEventArgs& args) override;
};

} // namespace vistrel::renderer::rl::gui::noesis
