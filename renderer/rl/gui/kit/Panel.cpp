#include "rl/gui/kit/Panel.h"

#include "rl/gui/kit/DrawingContext.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Noesis {

const TypeClass* Panel::StaticGetClassType()
{
    static const TypeClass* type = TypeBuilder<Panel>("Panel", FrameworkElement::StaticGetClassType()).Build();
    return type;
}

const TypeClass* StackPanel::StaticGetClassType()
{
    static const TypeClass* type = TypeBuilder<StackPanel>("StackPanel", Panel::StaticGetClassType()).Build();
    return type;
}

const TypeClass* Canvas::StaticGetClassType()
{
    static const TypeClass* type = TypeBuilder<Canvas>("Canvas", Panel::StaticGetClassType()).Build();
    return type;
}

const DependencyProperty* Panel::BackgroundProperty = DependencyProperty::Register(
    "Background", Panel::StaticGetClassType(), ValueKind::Brush, Ptr<BaseComponent>(), PropertyFlags::AffectsRender);
const DependencyProperty* Panel::ZIndexProperty =
    DependencyProperty::Register("ZIndex", Panel::StaticGetClassType(), int32_t(0), PropertyFlags::AffectsRender);
const DependencyProperty* StackPanel::OrientationProperty =
    DependencyProperty::Register("Orientation", StackPanel::StaticGetClassType(), Orientation::Vertical,
                                 PropertyFlags::AffectsMeasure, {}, {"Horizontal", "Vertical"});
const DependencyProperty* Canvas::LeftProperty =
    DependencyProperty::Register("Left", Canvas::StaticGetClassType(), 0.0f, PropertyFlags::AffectsMeasure);
const DependencyProperty* Canvas::TopProperty =
    DependencyProperty::Register("Top", Canvas::StaticGetClassType(), 0.0f, PropertyFlags::AffectsMeasure);

std::vector<UIElement*> Panel::GetChildrenInDrawOrder() const
{
    std::vector<UIElement*> children;
    for (size_t i = 0; i < GetVisualChildrenCount(); ++i) {
        children.push_back(GetVisualChild(i));
    }
    std::stable_sort(children.begin(), children.end(),
                     [](const UIElement* a, const UIElement* b) { return GetZIndex(a) < GetZIndex(b); });
    return children;
}

bool Panel::HitTestCore(const Point&) const
{
    return GetValue<SolidColorBrush*>(BackgroundProperty) != nullptr;
}

void Panel::OnRender(DrawingContext& context) const
{
    if (const auto* brush = GetValue<SolidColorBrush*>(BackgroundProperty)) {
        context.DrawRectangle(m_layoutRect, brush->GetColor());
    }
}

Size StackPanel::MeasureOverride(const Size& available)
{
    const bool vertical = GetValue<Orientation>(OrientationProperty) == Orientation::Vertical;
    const float infinity = std::numeric_limits<float>::infinity();
    const Size offered = vertical ? Size{available.width, infinity} : Size{infinity, available.height};
    Size wanted;
    for (size_t i = 0; i < GetVisualChildrenCount(); ++i) {
        if (auto* child = dynamic_cast<FrameworkElement*>(GetVisualChild(i))) {
            child->Measure(offered);
            const Size& d = child->GetDesiredSize();
            if (vertical) {
                wanted.width = std::max(wanted.width, d.width);
                wanted.height += d.height;
            } else {
                wanted.width += d.width;
                wanted.height = std::max(wanted.height, d.height);
            }
        }
    }
    return wanted;
}

Size StackPanel::ArrangeOverride(const Rect& rect)
{
    const bool vertical = GetValue<Orientation>(OrientationProperty) == Orientation::Vertical;
    float offset = 0.0f;
    for (size_t i = 0; i < GetVisualChildrenCount(); ++i) {
        if (auto* child = dynamic_cast<FrameworkElement*>(GetVisualChild(i))) {
            const Size& d = child->GetDesiredSize();
            if (vertical) {
                child->Arrange(Rect{rect.x, rect.y + offset, rect.width, d.height});
                offset += d.height;
            } else {
                child->Arrange(Rect{rect.x + offset, rect.y, d.width, rect.height});
                offset += d.width;
            }
        }
    }
    return Size{rect.width, rect.height};
}

Size Canvas::MeasureOverride(const Size&)
{
    const float infinity = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < GetVisualChildrenCount(); ++i) {
        if (auto* child = dynamic_cast<FrameworkElement*>(GetVisualChild(i))) {
            child->Measure(Size{infinity, infinity});
        }
    }
    return Size{};
}

Size Canvas::ArrangeOverride(const Rect& rect)
{
    for (size_t i = 0; i < GetVisualChildrenCount(); ++i) {
        if (auto* child = dynamic_cast<FrameworkElement*>(GetVisualChild(i))) {
            const Size& d = child->GetDesiredSize();
            child->Arrange(Rect{rect.x + child->GetValue<float>(LeftProperty),
                                rect.y + child->GetValue<float>(TopProperty), d.width, d.height});
        }
    }
    return Size{rect.width, rect.height};
}

} // namespace Noesis
