#include "rl/gui/kit/Slider.h"

#include "rl/gui/kit/DrawingContext.h"

#include <algorithm>

namespace Noesis {

const TypeClass* Slider::StaticGetClassType()
{
    static const TypeClass* type = TypeBuilder<Slider>("Slider", Control::StaticGetClassType()).Build();
    return type;
}

const DependencyProperty* Slider::MinimumProperty =
    DependencyProperty::Register("Minimum", Slider::StaticGetClassType(), 0.0f, PropertyFlags::AffectsRender);
const DependencyProperty* Slider::MaximumProperty =
    DependencyProperty::Register("Maximum", Slider::StaticGetClassType(), 1.0f, PropertyFlags::AffectsRender);
const DependencyProperty* Slider::ValueProperty = DependencyProperty::Register(
    "Value", Slider::StaticGetClassType(), 0.0, PropertyFlags::BindsTwoWayByDefault | PropertyFlags::AffectsRender);

namespace {
constexpr float SliderThumbWidth = 8.0f;
} // namespace

bool Slider::HitTestCore(const Point&) const
{
    return true;
}

Size Slider::MeasureOverride(const Size&)
{
    return Size{60.0f, 16.0f};
}

void Slider::OnRender(DrawingContext& context) const
{
    const double minimum = DependencyObject::GetValue<double>(MinimumProperty);
    const double maximum = DependencyObject::GetValue<double>(MaximumProperty);
    const double value = GetValue();
    const float share = maximum > minimum ? float(std::clamp((value - minimum) / (maximum - minimum), 0.0, 1.0)) : 0.0f;
    const TextStyle style = TextElement::StyleOf(*this);
    const float track = m_layoutRect.width - SliderThumbWidth;
    context.DrawRectangle(
        Rect{m_layoutRect.x, m_layoutRect.y + m_layoutRect.height * 0.5f - 1.0f, m_layoutRect.width, 2.0f},
        Color{style.color.r, style.color.g, style.color.b, style.color.a * 0.5f});
    context.DrawRectangle(Rect{m_layoutRect.x + track * share, m_layoutRect.y, SliderThumbWidth, m_layoutRect.height},
                          style.color);
}

void Slider::setFromPointer(float x)
{
    const double minimum = DependencyObject::GetValue<double>(MinimumProperty);
    const double maximum = DependencyObject::GetValue<double>(MaximumProperty);
    const float track = std::max(1.0f, m_layoutRect.width - SliderThumbWidth);
    const double share = std::clamp(double(x - m_layoutRect.x - SliderThumbWidth * 0.5f) / double(track), 0.0, 1.0);
    SetValue(float(minimum + (maximum - minimum) * share));
}

void Slider::OnMouseLeftButtonDown(MouseButtonEventArgs& args)
{
    CaptureMouse();
    setFromPointer(args.position.x);
    args.handled = true;
}

void Slider::OnMouseMove(MouseEventArgs& args)
{
    if (IsMouseCaptured()) {
        setFromPointer(args.position.x);
        args.handled = true;
    }
}

void Slider::OnMouseLeftButtonUp(MouseButtonEventArgs& args)
{
    if (IsMouseCaptured()) {
        ReleaseMouseCapture();
        args.handled = true;
    }
}

} // namespace Noesis
