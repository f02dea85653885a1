#include "rl/gui/kit/Border.h"

#include "rl/gui/kit/Brush.h"
#include "rl/gui/kit/DrawingContext.h"

#include <algorithm>

namespace Noesis {

const TypeClass* Decorator::StaticGetClassType()
{
    static const TypeClass* type = TypeBuilder<Decorator>("Decorator", FrameworkElement::StaticGetClassType()).Build();
    return type;
}

const TypeClass* Border::StaticGetClassType()
{
    static const TypeClass* type = TypeBuilder<Border>("Border", Decorator::StaticGetClassType()).Build();
    return type;
}

const DependencyProperty* Border::BackgroundProperty = DependencyProperty::Register(
    "Background", Border::StaticGetClassType(), ValueKind::Brush, Ptr<BaseComponent>(), PropertyFlags::AffectsRender);
const DependencyProperty* Border::BorderBrushProperty = DependencyProperty::Register(
    "BorderBrush", Border::StaticGetClassType(), ValueKind::Brush, Ptr<BaseComponent>(), PropertyFlags::AffectsRender);
const DependencyProperty* Border::BorderThicknessProperty =
    DependencyProperty::Register("BorderThickness", Border::StaticGetClassType(), ValueKind::Thickness,
                                 Boxing::Box(Thickness{}), PropertyFlags::AffectsMeasure);
const DependencyProperty* Border::PaddingProperty =
    DependencyProperty::Register("Padding", Border::StaticGetClassType(), ValueKind::Thickness,
                                 Boxing::Box(Thickness{}), PropertyFlags::AffectsMeasure);

void Decorator::SetChild(UIElement* child)
{
    ClearVisualChildren();
    AddVisualChild(child);
}

bool Border::HitTestCore(const Point&) const
{
    return GetValue<SolidColorBrush*>(BackgroundProperty) != nullptr
           || GetValue<SolidColorBrush*>(BorderBrushProperty) != nullptr;
}

void Border::OnRender(DrawingContext& context) const
{
    const Thickness frame = GetValue<Thickness>(BorderThicknessProperty);
    if (const auto* background = GetValue<SolidColorBrush*>(BackgroundProperty)) {
        context.DrawRectangle(Rect{m_layoutRect.x + frame.left, m_layoutRect.y + frame.top,
                                   m_layoutRect.width - frame.left - frame.right,
                                   m_layoutRect.height - frame.top - frame.bottom},
                              background->GetColor());
    }
    if (const auto* brush = GetValue<SolidColorBrush*>(BorderBrushProperty)) {
        context.DrawFrame(m_layoutRect, frame, brush->GetColor());
    }
}

Size Border::MeasureOverride(const Size& available)
{
    const Thickness frame = GetValue<Thickness>(BorderThicknessProperty);
    const Thickness padding = GetValue<Thickness>(PaddingProperty);
    const float x = frame.left + frame.right + padding.left + padding.right;
    const float y = frame.top + frame.bottom + padding.top + padding.bottom;
    Size wanted{x, y};
    if (auto* child = dynamic_cast<FrameworkElement*>(GetChild())) {
        child->Measure(Size{std::max(0.0f, available.width - x), std::max(0.0f, available.height - y)});
        wanted.width += child->GetDesiredSize().width;
        wanted.height += child->GetDesiredSize().height;
    }
    return wanted;
}

Size Border::ArrangeOverride(const Rect& rect)
{
    const Thickness frame = GetValue<Thickness>(BorderThicknessProperty);
    const Thickness padding = GetValue<Thickness>(PaddingProperty);
    if (auto* child = dynamic_cast<FrameworkElement*>(GetChild())) {
        const float left = frame.left + padding.left;
        const float top = frame.top + padding.top;
        child->Arrange(Rect{rect.x + left, rect.y + top,
                            std::max(0.0f, rect.width - left - frame.right - padding.right),
                            std::max(0.0f, rect.height - top - frame.bottom - padding.bottom)});
    }
    return Size{rect.width, rect.height};
}

} // namespace Noesis
