#include "rl/gui/kit/Line.h"

#include "rl/gui/kit/Brush.h"
#include "rl/gui/kit/DrawingContext.h"

#include <algorithm>
#include <cmath>

namespace Noesis {

const TypeClass* Line::StaticGetClassType()
{
    static const TypeClass* type = TypeBuilder<Line>("Line", FrameworkElement::StaticGetClassType()).Build();
    return type;
}

const DependencyProperty* Line::X1Property =
    DependencyProperty::Register("X1", Line::StaticGetClassType(), 0.0f, PropertyFlags::AffectsMeasure);
const DependencyProperty* Line::Y1Property =
    DependencyProperty::Register("Y1", Line::StaticGetClassType(), 0.0f, PropertyFlags::AffectsMeasure);
const DependencyProperty* Line::X2Property =
    DependencyProperty::Register("X2", Line::StaticGetClassType(), 0.0f, PropertyFlags::AffectsMeasure);
const DependencyProperty* Line::Y2Property =
    DependencyProperty::Register("Y2", Line::StaticGetClassType(), 0.0f, PropertyFlags::AffectsMeasure);
const DependencyProperty* Line::StrokeProperty = DependencyProperty::Register(
    "Stroke", Line::StaticGetClassType(), ValueKind::Brush, Ptr<BaseComponent>(), PropertyFlags::AffectsRender);
const DependencyProperty* Line::StrokeThicknessProperty =
    DependencyProperty::Register("StrokeThickness", Line::StaticGetClassType(), 1.0f, PropertyFlags::AffectsRender);

Size Line::MeasureOverride(const Size&)
{
    return Size{std::max(GetValue<float>(X1Property), GetValue<float>(X2Property)),
                std::max(GetValue<float>(Y1Property), GetValue<float>(Y2Property))};
}

void Line::OnRender(DrawingContext& context) const
{
    const auto* brush = GetValue<SolidColorBrush*>(StrokeProperty);
    if (brush == nullptr) {
        return;
    }
    const float thickness = GetValue<float>(StrokeThicknessProperty);
    const float x1 = GetValue<float>(X1Property);
    const float x2 = GetValue<float>(X2Property);
    const float y1 = GetValue<float>(Y1Property);
    const float y2 = GetValue<float>(Y2Property);
    const float left = std::min(x1, x2);
    const float top = std::min(y1, y2);
    const float width = std::abs(x2 - x1);
    const float height = std::abs(y2 - y1);
    // The stroke is centred on the line.
    if (width < height) {
        context.DrawRectangle(Rect{m_layoutRect.x + left - thickness * 0.5f, m_layoutRect.y + top, thickness, height},
                              brush->GetColor());
    } else {
        context.DrawRectangle(Rect{m_layoutRect.x + left, m_layoutRect.y + top - thickness * 0.5f, width, thickness},
                              brush->GetColor());
    }
}

} // namespace Noesis
