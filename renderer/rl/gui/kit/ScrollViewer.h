#pragma once

// A window onto content taller than itself: the content is measured at its full height, shown
// shifted up by the vertical offset and cut at the viewer's edges. The offset stays within
// [0, extent − viewport]; the wheel scrolls by three lines of 16 pixels a notch.

#include "rl/gui/kit/Control.h"

namespace Noesis {

class ScrollViewer : public ContentControl {
    NS_DECLARE_REFLECTION(ScrollViewer)
public:
    static constexpr float WheelStep = 48.0f;

    float GetVerticalOffset() const noexcept { return m_offset; }
    // The content's full height and the height shown, from the last layout.
    float GetExtentHeight() const noexcept { return m_extent; }
    float GetViewportHeight() const noexcept { return m_viewport; }
    float GetScrollableHeight() const noexcept;
    void ScrollToVerticalOffset(float offset);

    bool ClipsChildren() const override { return true; }
    void OnMouseWheel(MouseWheelEventArgs& args) override;

protected:
    Size MeasureOverride(const Size& available) override;
    Size ArrangeOverride(const Rect& rect) override;

private:
    float m_offset = 0.0f;
    float m_extent = 0.0f;
    float m_viewport = 0.0f;
};

} // namespace Noesis
