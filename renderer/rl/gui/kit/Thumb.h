#pragma once

// A handle to drag: a left press captures the mouse, and every move while it is held raises
// `DragDelta` with the pointer's movement since the last one (window pixels); the release ends
// the drag.

#include "rl/gui/kit/Control.h"

namespace Noesis {

struct DragDeltaEventArgs : RoutedEventArgs {
    float horizontalChange = 0.0f;
    float verticalChange = 0.0f;
};

class Thumb : public Control {
    NS_DECLARE_REFLECTION(Thumb)
public:
    bool GetIsDragging() const noexcept { return m_dragging; }
    bool HitTestCore(const Point& point) const override;
    Delegate<void(BaseComponent*, const DragDeltaEventArgs&)>& DragDelta() { return m_dragDelta; }

protected:
    void OnMouseLeftButtonDown(MouseButtonEventArgs& args) override;
    void OnMouseMove(MouseEventArgs& args) override;
    void OnMouseLeftButtonUp(MouseButtonEventArgs& args) override;

private:
    bool m_dragging = false;
    Point m_last;
    Delegate<void(BaseComponent*, const DragDeltaEventArgs&)> m_dragDelta;
};

} // namespace Noesis
