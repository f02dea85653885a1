#include "rl/gui/kit/UIElement.h"

#include "rl/gui/kit/MatrixTransform.h"
#include "rl/gui/kit/TranslateTransform.h"

#include "rl/gui/kit/View.h"

#include <algorithm>

namespace Noesis {

const TypeClass* UIElement::StaticGetClassType()
{
    static const TypeClass* type = TypeBuilder<UIElement>("UIElement", DependencyObject::StaticGetClassType()).Build();
    return type;
}

const DependencyProperty* UIElement::VisibilityProperty =
    DependencyProperty::Register("Visibility", UIElement::StaticGetClassType(), Visibility::Visible,
                                 PropertyFlags::AffectsMeasure, {}, {"Collapsed", "Hidden", "Visible"});
const DependencyProperty* UIElement::OpacityProperty =
    DependencyProperty::Register("Opacity", UIElement::StaticGetClassType(), 1.0f, PropertyFlags::AffectsRender);
const DependencyProperty* UIElement::ClipToBoundsProperty =
    DependencyProperty::Register("ClipToBounds", UIElement::StaticGetClassType(), false, PropertyFlags::AffectsRender);
const DependencyProperty* UIElement::RenderTransformProperty =
    DependencyProperty::Register("RenderTransform", UIElement::StaticGetClassType(), ValueKind::Object,
                                 Ptr<BaseComponent>(), PropertyFlags::AffectsRender);
const DependencyProperty* UIElement::IsHitTestVisibleProperty =
    DependencyProperty::Register("IsHitTestVisible", UIElement::StaticGetClassType(), true);
const DependencyProperty* UIElement::IsMouseOverProperty =
    DependencyProperty::Register("IsMouseOver", UIElement::StaticGetClassType(), false, PropertyFlags::AffectsRender);

UIElement::UIElement() = default;

UIElement::~UIElement()
{
    for (const Ptr<UIElement>& child : m_children) {
        child->m_parent = nullptr;
    }
}

Point UIElement::PointFromScreen(const Point& point) const noexcept
{
    return Point(point.x - m_layoutRect.x, point.y - m_layoutRect.y);
}

bool UIElement::HitTestCore(const Point&) const
{
    return false;
}

void UIElement::OnRender(DrawingContext&) const {}

View* UIElement::GetView() const noexcept
{
    const UIElement* element = this;
    while (element->m_parent != nullptr) {
        element = element->m_parent;
    }
    return element->m_view;
}

bool UIElement::CaptureMouse()
{
    View* view = GetView();
    return view != nullptr && view->CaptureMouse(this);
}

void UIElement::ReleaseMouseCapture()
{
    if (View* view = GetView(); view != nullptr && view->GetMouseCaptured() == this) {
        view->CaptureMouse(nullptr);
    }
}

bool UIElement::IsMouseCaptured() const
{
    const View* view = GetView();
    return view != nullptr && view->GetMouseCaptured() == this;
}

void UIElement::OnMouseLeftButtonDown(MouseButtonEventArgs&) {}
void UIElement::OnMouseLeftButtonUp(MouseButtonEventArgs&) {}
void UIElement::OnMouseMove(MouseEventArgs&) {}
void UIElement::OnMouseWheel(MouseWheelEventArgs&) {}
void UIElement::OnMouseEnter(MouseEventArgs&) {}
void UIElement::OnMouseLeave(MouseEventArgs&) {}
bool UIElement::ClipsChildren() const
{
    return GetValue<bool>(ClipToBoundsProperty);
}

Point UIElement::GetRenderOffset() const
{
    const auto* shift = dynamic_cast<const TranslateTransform*>(GetValueObject(RenderTransformProperty).GetPtr());
    return shift != nullptr ? Point(shift->GetX(), shift->GetY()) : Point();
}

void UIElement::GetRenderPlacement(Point& scale, Point& shift) const
{
    scale = Point(1.0f, 1.0f);
    shift = GetRenderOffset();
    if (const auto* matrix = dynamic_cast<const MatrixTransform*>(GetValueObject(RenderTransformProperty).GetPtr())) {
        const Transform2& m = matrix->GetMatrix();
        scale = Point(m.m11, m.m22);
        shift = Point(m_layoutRect.x * (1.0f - m.m11) + m.offsetX, m_layoutRect.y * (1.0f - m.m22) + m.offsetY);
    }
}

void UIElement::OnPreviewMouseWheel(MouseWheelEventArgs&) {}

void UIElement::InvalidateMeasure()
{
    if (View* view = GetView()) {
        view->InvalidateLayout();
    }
}

void UIElement::InvalidateVisual()
{
    if (View* view = GetView()) {
        view->InvalidateRender();
    }
}

void UIElement::AddVisualChild(UIElement* child)
{
    if (child == nullptr) {
        return;
    }
    if (child->m_parent != nullptr) {
        child->m_parent->RemoveVisualChild(child);
    }
    child->m_parent = this;
    m_children.emplace_back(child);
    // The child now inherits this element's values: its bindings see the new data context.
    child->RefreshTreeBindings();
    InvalidateMeasure();
}

void UIElement::RefreshTreeBindings()
{
    RefreshBindings();
    const std::vector<Ptr<UIElement>> children = m_children;
    for (const Ptr<UIElement>& child : children) {
        child->RefreshTreeBindings();
    }
}

void UIElement::RemoveVisualChild(UIElement* child)
{
    const auto it = std::find_if(m_children.begin(), m_children.end(),
                                 [child](const Ptr<UIElement>& entry) { return entry.GetPtr() == child; });
    if (it == m_children.end()) {
        return;
    }
    if (View* view = GetView()) {
        view->OnElementRemoved(child);
    }
    child->m_parent = nullptr;
    m_children.erase(it);
    InvalidateMeasure();
}

void UIElement::ClearVisualChildren()
{
    while (!m_children.empty()) {
        RemoveVisualChild(m_children.back());
    }
}

void UIElement::OnPropertyChanged(const DependencyPropertyChangedEventArgs& args)
{
    if (args.prop->HasFlag(PropertyFlags::AffectsMeasure)) {
        InvalidateMeasure();
    } else {
        InvalidateVisual();
    }
    if (args.prop->HasFlag(PropertyFlags::Inherits)) {
        propagateInherited(args);
    }
}

void UIElement::propagateInherited(const DependencyPropertyChangedEventArgs& args)
{
    const std::vector<Ptr<UIElement>> children = m_children;
    for (const Ptr<UIElement>& child : children) {
        child->OnInheritedValueChanged(args);
    }
}

} // namespace Noesis
