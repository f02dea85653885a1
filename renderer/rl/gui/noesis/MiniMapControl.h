#pragma once

// The mini map inside the render window ("Vistrel.Ui.MiniMapControl"): the renderer's top-down
// picture, shifted so that the viewer's place lies at the control's centre where the viewer's
// marker points along its heading; the wheel zooms about the centre, a click sends the viewer to
// the place under the pointer, and the control's size sets the shown area's shape and the
// picture's resolution. Its data context must be the mini map's view model. Render thread only.

#include "rl/gui/kit/Control.h"
#include "rl/gui/kit/RoutedEvents.h"
#include "rl/gui/kit/Types.h"

namespace Noesis {
class DependencyProperty;
class FrameworkElement;
} // namespace Noesis

namespace vistrel::renderer::rl::gui::noesis {

class MiniMapViewModel;

class MiniMapControl final : public Noesis::UserControl {
    NS_DECLARE_REFLECTION(MiniMapControl)
public:
    static const Noesis::DependencyProperty* TextureSourceProperty;
    static const Noesis::DependencyProperty* TranslationXProperty;
    static const Noesis::DependencyProperty* TranslationYProperty;
    static const Noesis::DependencyProperty* CurrentPosProperty;
    static const Noesis::DependencyProperty* SpectatorOrientationProperty;
    static const Noesis::DependencyProperty* SpectatorPositionProperty;
    static const Noesis::DependencyProperty* ScaleProperty;
    static const Noesis::DependencyProperty* TrueNorthRotationOffsetProperty;

    MiniMapControl();
    static void InitializeComponent(Noesis::BaseComponent* component);

    Noesis::Vector3 GetCurrentPos() const;
    Noesis::Vector3 GetSpectatorPosition() const;
    void SetSpectatorPosition(const Noesis::Vector3& position);
    float GetScale() const;
    float GetTranslationX() const;
    void SetTranslationX(float x);
    float GetTranslationY() const;
    void SetTranslationY(float y);
    float GetTrueNorthRotationOffset() const;
    // The view model's, or 1 without one.
    float GetSizeMultiplier() const;

    // The world x and z under a point in window pixels, over the element's area.
    Noesis::Point ToWorld2D(const Noesis::FrameworkElement& element, const Noesis::Point& screenPoint) const;

    void UIElement_OnMouseWheel(Noesis::UIElement* sender, Noesis::MouseWheelEventArgs& args);
    void UIElement_OnMouseDown(Noesis::UIElement* sender, Noesis::MouseButtonEventArgs& args);
    void MiniMapControl_OnSizeChanged(float width, float height);

    bool HitTestCore(const Noesis::Point& point) const override;
    void OnRender(Noesis::DrawingContext& context) const override;
    void OnMouseWheel(Noesis::MouseWheelEventArgs& args) override;
    void OnMouseLeftButtonDown(Noesis::MouseButtonEventArgs& args) override;

protected:
    Noesis::Size ArrangeOverride(const Noesis::Rect& rect) override;

private:
    Noesis::Size m_arrangedSize;
};

void Resize(MiniMapControl& control, float width, float height);
void SetMinimapTextureTranslation(MiniMapControl& control, const Noesis::Vector3& reference);
Noesis::Point GetCenter(const Noesis::FrameworkElement& element);

namespace detail {
MiniMapViewModel* getViewModel(const MiniMapControl& control);
}

} // namespace vistrel::renderer::rl::gui::noesis
