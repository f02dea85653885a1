#pragma once

// A horizontal scroller ("Vistrel.Ui.LoopScroll"): its "Value" changes by dragging with the left
// button or with the wheel, and its content strip ("LoopScrollContent" of "LoopScroll.xaml",
// C pixels wide) slides under the control's window (S pixels wide). Looped, the strip repeats
// every range R = "Maximum" − "Minimum" (C pixels cover two passes through the range) and the
// value grows without bound; not looped, the value stays within the allowed range (or the limits
// set in code) and the strip runs from its start to its end. "WriteOnMove" off lets the strip
// follow a drag while the value waits for the release; "SpeedupFactor" above 1 speeds up long
// drags. "ScrollableContent" is shown by "PART_ContentPresenter". Render thread only.

#include "rl/gui/kit/Control.h"

#include <optional>

namespace Noesis {
class TranslateTransform;
}

namespace vistrel::renderer::rl::gui::noesis {

class LoopScroll final : public Noesis::UserControl {
    NS_DECLARE_REFLECTION(LoopScroll)
public:
    static const Noesis::DependencyProperty* MinimumProperty;
    static const Noesis::DependencyProperty* MaximumProperty;
    static const Noesis::DependencyProperty* AllowedMinProperty;
    static const Noesis::DependencyProperty* AllowedMaxProperty;
    static const Noesis::DependencyProperty* ValueProperty;
    static const Noesis::DependencyProperty* StartValueOffsetProperty;
    static const Noesis::DependencyProperty* EndValueOffsetProperty;
    static const Noesis::DependencyProperty* IsLoopedProperty;
    static const Noesis::DependencyProperty* SpeedupFactorProperty;
    static const Noesis::DependencyProperty* WriteOnMoveProperty;
    static const Noesis::DependencyProperty* ScrollableContentProperty;

    LoopScroll();
    static void InitializeComponent(Noesis::BaseComponent* component);
    bool ConnectEvent(Noesis::BaseComponent* source, const char* event, const char* handler) override;

    // The scroller's "Value"; the layer's property access stays as it is.
    using Noesis::UserControl::GetValue;
    using Noesis::UserControl::SetValue;
    float GetValue() const;
    void SetValue(float value);
    float GetMinimum() const;
    void SetMinimum(float minimum);
    float GetMaximum() const;
    void SetMaximum(float maximum);
    float GetAllowedMin() const;
    void SetAllowedMin(float allowedMin);
    float GetAllowedMax() const;
    void SetAllowedMax(float allowedMax);
    float GetStartValueOffset() const;
    float GetEndValueOffset() const;
    bool GetIsLooped() const;
    void SetIsLooped(bool looped);
    float GetSpeedupFactor() const;
    bool GetWriteOnMove() const;
    void SetWriteOnMove(bool writeOnMove);
    Noesis::BaseComponent* GetScrollableContent() const;
    void SetScrollableContent(Noesis::BaseComponent* content);
    Noesis::FrameworkElement* GetContentPresenter() const;

    // Limits that replace the allowed range while set.
    std::optional<float> getValueLowerLimit() const noexcept { return m_lowerLimit; }
    void setValueLowerLimit(std::optional<float> limit) noexcept { m_lowerLimit = limit; }
    std::optional<float> getValueUpperLimit() const noexcept { return m_upperLimit; }
    void setValueUpperLimit(std::optional<float> limit) noexcept { m_upperLimit = limit; }
    int getContentWidth() const noexcept { return m_contentWidth; }
    void updateContentWidth(float width) noexcept { m_contentWidth = int(width); }
    // The value a drag from the press to the pointer's x (window pixels) gives.
    float getValueForMousePosition(float x) const;
    // Slides the strip to show the value (nothing before the control has loaded).
    void setViewToValue(float value) const;
    // The strip's shift, 0 before loading.
    float getViewOffset() const;

    void LoopScroll_OnLoaded();
    void LoopScroll_OnMouseWheel(const Noesis::MouseWheelEventArgs& args);
    void OnWidthChanged(float width);

protected:
    void OnMouseLeftButtonDown(Noesis::MouseButtonEventArgs& args) override;
    void OnMouseLeftButtonUp(Noesis::MouseButtonEventArgs& args) override;
    void OnMouseMove(Noesis::MouseEventArgs& args) override;
    Noesis::Size ArrangeOverride(const Noesis::Rect& rect) override;
    void OnPropertyChanged(const Noesis::DependencyPropertyChangedEventArgs& args) override;

private:
    Noesis::Ptr<Noesis::TranslateTransform> m_transform;
    int m_lastX = 0;
    int m_pressX = 0;
    float m_valueAtPress = 0.0f;
    int m_contentWidth = 0;
    int m_ownWidth = 0;
    std::optional<float> m_lowerLimit;
    std::optional<float> m_upperLimit;
    bool m_pressed = false;
};

namespace detail {
// The value limited to the scroller's limits, else its allowed range, else its whole range.
float clampScrollValue(const LoopScroll& scroll, float value);
// The value after a movement of `pixels` from `value`.
float getMovedValue(const LoopScroll& scroll, float pixels, float value);
} // namespace detail

} // namespace vistrel::renderer::rl::gui::noesis
