#include "rl/gui/noesis/ResizerControl.h"

#include "rl/gui/kit/GUI.h"
#include "rl/gui/kit/Thumb.h"

#include <algorithm>
#include <cstring>

namespace vistrel::renderer::rl::gui::noesis {

using Noesis::DependencyProperty;
using Noesis::FrameworkElement;

const Noesis::TypeClass* ResizerControl::StaticGetClassType()
{
    static const Noesis::TypeClass* type =
        Noesis::TypeBuilder<ResizerControl>("Vistrel.Ui.ResizerControl", Noesis::UserControl::StaticGetClassType())
            .Build();
    return type;
}

const DependencyProperty* ResizerControl::MinSizeProperty =
    DependencyProperty::Register("MinSize", ResizerControl::StaticGetClassType(), 1.0f);
const DependencyProperty* ResizerControl::MaxSizeProperty =
    DependencyProperty::Register("MaxSize", ResizerControl::StaticGetClassType(), 100.0f);

ResizerControl::ResizerControl()
{
    InitializeComponent(this);
}

void ResizerControl::InitializeComponent(Noesis::BaseComponent* component)
{
    // The loader holds the control while it fills it; the control is not yet owned by anyone.
    component->AddReference();
    Noesis::GUI::LoadComponent(component, "ResizerControl.xaml");
    component->ReleaseKeepAlive();
}

bool ResizerControl::ConnectEvent(Noesis::BaseComponent* source, const char* event, const char* handler)
{
    const auto is = [event, handler](const char* e, const char* h) {
        return std::strcmp(event, e) == 0 && std::strcmp(handler, h) == 0;
    };
    if (auto* thumb = dynamic_cast<Noesis::Thumb*>(source); thumb != nullptr && is("DragDelta", "Thumb_DragDelta")) {
        thumb->DragDelta() +=
            [this](Noesis::BaseComponent*, const Noesis::DragDeltaEventArgs& args) { Thumb_DragDelta(args); };
        return true;
    }
    if (auto* control = dynamic_cast<Noesis::Control*>(source);
        control != nullptr && is("MouseDoubleClick", "Thumb_MouseDoubleClick")) {
        control->MouseDoubleClick() +=
            [this](Noesis::UIElement*, Noesis::MouseButtonEventArgs&) { Thumb_MouseDoubleClick(); };
        return true;
    }
    if (auto* element = dynamic_cast<FrameworkElement*>(source);
        element != nullptr && is("Loaded", "ResizerControl_OnLoaded")) {
        element->Loaded() +=
            [this](Noesis::BaseComponent*, const Noesis::RoutedEventArgs&) { ResizerControl_OnLoaded(); };
        return true;
    }
    return false;
}

void ResizerControl::ResizerControl_OnLoaded()
{
    m_loadedHeight = GetHeight();
    m_loadedWidth = GetWidth();
}

void ResizerControl::Thumb_DragDelta(const Noesis::DragDeltaEventArgs& args)
{
    const float width = std::min(GetValue<float>(MaxWidthProperty),
                                 std::max(GetValue<float>(MinWidthProperty), GetWidth() + args.horizontalChange));
    const float height = std::min(GetValue<float>(MaxHeightProperty),
                                  std::max(GetValue<float>(MinHeightProperty), GetHeight() + args.verticalChange));
    SetWidth(width);
    SetHeight(height);
}

void ResizerControl::Thumb_MouseDoubleClick()
{
    SetWidth(m_loadedWidth);
    SetHeight(m_loadedHeight);
}

} // namespace vistrel::renderer::rl::gui::noesis
