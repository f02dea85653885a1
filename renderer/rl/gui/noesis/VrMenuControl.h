#pragma once

// The root panel of the headset menu's XAML ("Vistrel.Ui.VrMenuControl"): when the menu's hide
// animation has finished, its tab strip ("MainTabControl", any control with a selected index)
// goes back to the first, collapsed tab. Render thread only.

#include "rl/gui/kit/Panel.h"

namespace vistrel::renderer::rl::gui::noesis {

class VrMenuControl final : public Noesis::StackPanel {
    NS_DECLARE_REFLECTION(VrMenuControl)
public:
    bool ConnectEvent(Noesis::BaseComponent* source, const char* event, const char* handler) override;
    void HideStoryboard_OnCompleted(Noesis::BaseComponent* sender, const Noesis::RoutedEventArgs& args) const;
};

} // namespace vistrel::renderer::rl::gui::noesis
