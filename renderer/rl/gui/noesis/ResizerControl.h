#pragma once

// A panel the user resizes ("Vistrel.Ui.ResizerControl"): dragging the thumb of
// "ResizerControl.xaml" changes the control's width and height by the drag, within its minimum
// and maximum width and height; a double click on the thumb gives back the size it had when it
// loaded. "MinSize" and "MaxSize" are offered to the XAML. Render thread only.

#include "rl/gui/kit/Control.h"

namespace Noesis {
struct DragDeltaEventArgs;
}

namespace vistrel::renderer::rl::gui::noesis {

class ResizerControl final : public Noesis::UserControl {
    NS_DECLARE_REFLECTION(ResizerControl)
public:
    static const Noesis::DependencyProperty* MinSizeProperty;
    static const Noesis::DependencyProperty* MaxSizeProperty;

    ResizerControl();
    static void InitializeComponent(Noesis::BaseComponent* component);

    bool ConnectEvent(Noesis::BaseComponent* source, const char* event, const char* handler) override;

    void ResizerControl_OnLoaded();
    void Thumb_DragDelta(const Noesis::DragDeltaEventArgs& args);
    void Thumb_MouseDoubleClick();

private:
    float m_loadedHeight = 0.0f;
    float m_loadedWidth = 0.0f;
};

} // namespace vistrel::renderer::rl::gui::noesis
