#include "rl/gui/kit/ScrollViewer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Noesis {

const TypeClass* ScrollViewer::StaticGetClassType()
{
    static const TypeClass* type = TypeBuilder<ScrollViewer>("ScrollViewer", ContentControl::StaticGetClassType())
                                       .Prop("VerticalOffset", &ScrollViewer::GetVerticalOffset)
                                       .Prop("ExtentHeight", &ScrollViewer::GetExtentHeight)
                                       .Prop("ViewportHeight", &ScrollViewer::GetViewportHeight)
                                       .Build();
    return type;
}

float ScrollViewer::GetScrollableHeight() const noexcept
{
    return std::max(0.0f, m_extent - m_viewport);
}

void ScrollViewer::ScrollToVerticalOffset(float offset)
{
    const float clamped = std::isfinite(offset) ? std::clamp(offset, 0.0f, GetScrollableHeight()) : 0.0f;
    if (clamped != m_offset) {
        m_offset = clamped;
        // The content keeps its measure; only its place changes.
        if (GetVisualChildrenCount() > 0) {
            ArrangeOverride(m_layoutRect);
        }
        InvalidateVisual();
    }
}

void ScrollViewer::OnMouseWheel(MouseWheelEventArgs& args)
{
    if (args.wheelRotation == 0 || GetScrollableHeight() <= 0.0f) {
        return;
    }
    ScrollToVerticalOffset(m_offset - WheelStep * float(args.wheelRotation) / 120.0f);
    args.handled = true;
}

Size ScrollViewer::MeasureOverride(const Size& available)
{
    const Thickness inset = contentInset();
    const float x = inset.left + inset.right;
    const float y = inset.top + inset.bottom;
    Size content;
    for (size_t i = 0; i < GetVisualChildrenCount(); ++i) {
        if (auto* child = dynamic_cast<FrameworkElement*>(GetVisualChild(i))) {
            child->Measure(Size{std::max(0.0f, available.width - x), std::numeric_limits<float>::infinity()});
            content.width = std::max(content.width, child->GetDesiredSize().width);
            content.height = std::max(content.height, child->GetDesiredSize().height);
        }
    }
    return Size{std::min(content.width + x, available.width), std::min(content.height + y, available.height)};
}

Size ScrollViewer::ArrangeOverride(const Rect& rect)
{
    const Thickness inset = contentInset();
    const Rect inner{rect.x + inset.left, rect.y + inset.top, std::max(0.0f, rect.width - inset.left - inset.right),
                     std::max(0.0f, rect.height - inset.top - inset.bottom)};
    m_viewport = inner.height;
    m_extent = 0.0f;
    for (size_t i = 0; i < GetVisualChildrenCount(); ++i) {
        if (const auto* child = dynamic_cast<FrameworkElement*>(GetVisualChild(i))) {
            m_extent = std::max(m_extent, child->GetDesiredSize().height);
        }
    }
    m_offset = std::clamp(m_offset, 0.0f, GetScrollableHeight());
    for (size_t i = 0; i < GetVisualChildrenCount(); ++i) {
        if (auto* child = dynamic_cast<FrameworkElement*>(GetVisualChild(i))) {
            child->Arrange(Rect{inner.x, inner.y - m_offset, inner.width, std::max(m_extent, m_viewport)});
        }
    }
    return Size{rect.width, rect.height};
}

} // namespace Noesis
