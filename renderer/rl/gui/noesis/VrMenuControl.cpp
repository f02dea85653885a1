#include "rl/gui/noesis/VrMenuControl.h"

#include "rl/gui/kit/Storyboard.h"

#include <cstring>

namespace vistrel::renderer::rl::gui::noesis {

const Noesis::TypeClass* VrMenuControl::StaticGetClassType()
{
    static const Noesis::TypeClass* type =
        Noesis::TypeBuilder<VrMenuControl>("Vistrel.Ui.VrMenuControl", Noesis::StackPanel::StaticGetClassType())
            .Build();
    return type;
}

bool VrMenuControl::ConnectEvent(Noesis::BaseComponent* source, const char* event, const char* handler)
{
    auto* timeline = dynamic_cast<Noesis::Storyboard*>(source);
    if (timeline == nullptr || std::strcmp(event, "Completed") != 0
        || std::strcmp(handler, "HideStoryboard_OnCompleted") != 0) {
        return false;
    }
    timeline->Completed() += [this](Noesis::BaseComponent* sender, const Noesis::RoutedEventArgs& args) {
        HideStoryboard_OnCompleted(sender, args);
    };
    return true;
}

void VrMenuControl::HideStoryboard_OnCompleted(Noesis::BaseComponent*, const Noesis::RoutedEventArgs&) const
{
    // The layer has no keyboard focus to clear; the tab strip goes back to the collapsed menu.
    Noesis::FrameworkElement* tabs = FindName("MainTabControl");
    if (tabs == nullptr) {
        return;
    }
    if (const Noesis::DependencyProperty* selected =
            Noesis::DependencyProperty::Find(tabs->GetClassType(), "SelectedIndex")) {
        tabs->SetValue(selected, 0);
    }
}

} // namespace vistrel::renderer::rl::gui::noesis
