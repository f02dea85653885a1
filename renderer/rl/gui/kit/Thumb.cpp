#include "rl/gui/kit/Thumb.h"

namespace Noesis {

const TypeClass* Thumb::StaticGetClassType()
{
    static const TypeClass* type = TypeBuilder<Thumb>("Thumb", Control::StaticGetClassType()).Build();
    return type;
}

bool Thumb::HitTestCore(const Point&) const
{
    return true;
}

void Thumb::OnMouseLeftButtonDown(MouseButtonEventArgs& args)
{
    if (CaptureMouse()) {
        m_dragging = true;
        m_last = args.position;
    }
    args.handled = true;
}

void Thumb::OnMouseMove(MouseEventArgs& args)
{
    if (!m_dragging) {
        return;
    }
    DragDeltaEventArgs delta;
    delta.source = this;
    delta.horizontalChange = args.position.x - m_last.x;
    delta.verticalChange = args.position.y - m_last.y;
    m_last = args.position;
    args.handled = true;
    if (delta.horizontalChange != 0.0f || delta.verticalChange != 0.0f) {
        // The handlers may hold the thumb's tree: it is kept for the call.
        const Ptr<Thumb> self(this);
        m_dragDelta(this, delta);
    }
}

void Thumb::OnMouseLeftButtonUp(MouseButtonEventArgs& args)
{
    if (m_dragging) {
        m_dragging = false;
        ReleaseMouseCapture();
        args.handled = true;
    }
}

} // namespace Noesis
