#include "rl/gui/noesis/LoopScroll.h"

#include "rl/gui/kit/GUI.h"
#include "rl/gui/kit/TranslateTransform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vistrel::renderer::rl::gui::noesis {

using Noesis::DependencyProperty;

namespace {
const Noesis::TypeClass* loopScrollType()
{
    return LoopScroll::StaticGetClassType();
}
} // namespace

const Noesis::TypeClass* LoopScroll::StaticGetClassType()
{
    static const Noesis::TypeClass* type =
        Noesis::TypeBuilder<LoopScroll>("Vistrel.Ui.LoopScroll", Noesis::UserControl::StaticGetClassType()).Build();
    return type;
}

const DependencyProperty* LoopScroll::MinimumProperty = DependencyProperty::Register("Minimum", loopScrollType(), 0.0f);
const DependencyProperty* LoopScroll::MaximumProperty = DependencyProperty::Register("Maximum", loopScrollType(), 1.0f);
const DependencyProperty* LoopScroll::AllowedMinProperty =
    DependencyProperty::Register("AllowedMin", loopScrollType(), 0.0f);
const DependencyProperty* LoopScroll::AllowedMaxProperty =
    DependencyProperty::Register("AllowedMax", loopScrollType(), 1.0f);
const DependencyProperty* LoopScroll::ValueProperty = DependencyProperty::Register(
    "Value", loopScrollType(), 0.0f, Noesis::PropertyFlags::BindsTwoWayByDefault,
    [](Noesis::DependencyObject& object, const Noesis::DependencyPropertyChangedEventArgs& args) {
        static_cast<LoopScroll&>(object).setViewToValue(Noesis::Boxing::Unbox<float>(args.newValue));
    });
const DependencyProperty* LoopScroll::StartValueOffsetProperty =
    DependencyProperty::Register("StartValueOffset", loopScrollType(), 0.0f);
const DependencyProperty* LoopScroll::EndValueOffsetProperty =
    DependencyProperty::Register("EndValueOffset", loopScrollType(), 0.0f);
const DependencyProperty* LoopScroll::IsLoopedProperty =
    DependencyProperty::Register("IsLooped", loopScrollType(), true);
const DependencyProperty* LoopScroll::SpeedupFactorProperty =
    DependencyProperty::Register("SpeedupFactor", loopScrollType(), 1.0f);
const DependencyProperty* LoopScroll::WriteOnMoveProperty =
    DependencyProperty::Register("WriteOnMove", loopScrollType(), true);
const DependencyProperty* LoopScroll::ScrollableContentProperty = DependencyProperty::Register(
    "ScrollableContent", loopScrollType(), Noesis::ValueKind::Object, Noesis::Ptr<Noesis::BaseComponent>());

LoopScroll::LoopScroll()
{
    InitializeComponent(this);
}

void LoopScroll::InitializeComponent(Noesis::BaseComponent* component)
{
    // The loader holds the control while it fills it; the control is not yet owned by anyone.
    component->AddReference();
    Noesis::GUI::LoadComponent(component, "LoopScroll.xaml");
    component->ReleaseKeepAlive();
}

bool LoopScroll::ConnectEvent(Noesis::BaseComponent* source, const char* event, const char* handler)
{
    auto* element = dynamic_cast<Noesis::FrameworkElement*>(source);
    if (element == nullptr) {
        return false;
    }
    if (std::strcmp(event, "Loaded") == 0 && std::strcmp(handler, "LoopScroll_OnLoaded") == 0) {
        element->Loaded() += [this](Noesis::BaseComponent*, const Noesis::RoutedEventArgs&) { LoopScroll_OnLoaded(); };
        return true;
    }
    if (std::strcmp(event, "MouseWheel") == 0 && std::strcmp(handler, "LoopScroll_OnMouseWheel") == 0) {
        element->MouseWheel() +=
            [this](Noesis::UIElement*, Noesis::MouseWheelEventArgs& args) { LoopScroll_OnMouseWheel(args); };
        return true;
    }
    return false;
}

float LoopScroll::GetValue() const
{
    return UserControl::GetValue<float>(ValueProperty);
}
void LoopScroll::SetValue(float value)
{
    UserControl::SetValue(ValueProperty, value);
}
float LoopScroll::GetMinimum() const
{
    return UserControl::GetValue<float>(MinimumProperty);
}
void LoopScroll::SetMinimum(float minimum)
{
    UserControl::SetValue(MinimumProperty, minimum);
}
float LoopScroll::GetMaximum() const
{
    return UserControl::GetValue<float>(MaximumProperty);
}
void LoopScroll::SetMaximum(float maximum)
{
    UserControl::SetValue(MaximumProperty, maximum);
}
float LoopScroll::GetAllowedMin() const
{
    return UserControl::GetValue<float>(AllowedMinProperty);
}
void LoopScroll::SetAllowedMin(float allowedMin)
{
    UserControl::SetValue(AllowedMinProperty, allowedMin);
}
float LoopScroll::GetAllowedMax() const
{
    return UserControl::GetValue<float>(AllowedMaxProperty);
}
void LoopScroll::SetAllowedMax(float allowedMax)
{
    UserControl::SetValue(AllowedMaxProperty, allowedMax);
}
float LoopScroll::GetStartValueOffset() const
{
    return UserControl::GetValue<float>(StartValueOffsetProperty);
}
float LoopScroll::GetEndValueOffset() const
{
    return UserControl::GetValue<float>(EndValueOffsetProperty);
}
bool LoopScroll::GetIsLooped() const
{
    return UserControl::GetValue<bool>(IsLoopedProperty);
}
void LoopScroll::SetIsLooped(bool looped)
{
    UserControl::SetValue(IsLoopedProperty, looped);
}
float LoopScroll::GetSpeedupFactor() const
{
    return UserControl::GetValue<float>(SpeedupFactorProperty);
}
bool LoopScroll::GetWriteOnMove() const
{
    return UserControl::GetValue<bool>(WriteOnMoveProperty);
}
void LoopScroll::SetWriteOnMove(bool writeOnMove)
{
    UserControl::SetValue(WriteOnMoveProperty, writeOnMove);
}
Noesis::BaseComponent* LoopScroll::GetScrollableContent() const
{
    return GetValueObject(ScrollableContentProperty).GetPtr();
}
void LoopScroll::SetScrollableContent(Noesis::BaseComponent* content)
{
    UserControl::SetValue(ScrollableContentProperty, content);
}

Noesis::FrameworkElement* LoopScroll::GetContentPresenter() const
{
    return FindName("PART_ContentPresenter");
}

void LoopScroll::OnPropertyChanged(const Noesis::DependencyPropertyChangedEventArgs& args)
{
    // The presenter of "LoopScroll.xaml" shows the scrollable content.
    if (args.prop == ScrollableContentProperty) {
        if (auto* presenter = dynamic_cast<Noesis::ContentControl*>(GetContentPresenter())) {
            presenter->SetContent(args.newValue.GetPtr());
        }
    }
    UserControl::OnPropertyChanged(args);
}

namespace detail {

float clampScrollValue(const LoopScroll& scroll, float value)
{
    float lo = scroll.getValueLowerLimit().value_or(std::max(scroll.GetMinimum(), scroll.GetAllowedMin()));
    float hi = scroll.getValueUpperLimit().value_or(std::min(scroll.GetMaximum(), scroll.GetAllowedMax()));
    if (!(lo <= hi)) {
        lo = scroll.GetMinimum();
        hi = scroll.GetMaximum();
    }
    if (value < lo) {
        return lo;
    }
    if (hi < value) {
        return hi;
    }
    return value;
}

float getMovedValue(const LoopScroll& scroll, float pixels, float value)
{
    const float range = scroll.GetMaximum() - scroll.GetMinimum();
    const auto content = float(scroll.getContentWidth());
    if (scroll.GetIsLooped()) {
        return value - 2.0f * range * pixels / content;
    }
    return clampScrollValue(scroll, value - range * pixels / content);
}

} // namespace detail

float LoopScroll::getValueForMousePosition(float x) const
{
    const float d = x - float(m_pressX);
    const float factor = std::pow(GetSpeedupFactor(), std::abs(d) / (0.5f * GetActualWidth()));
    return detail::getMovedValue(*this, std::max(1.0f, factor) * d, m_valueAtPress);
}

float LoopScroll::getViewOffset() const
{
    return m_transform ? m_transform->GetX() : 0.0f;
}

void LoopScroll::setViewToValue(float value) const
{
    if (!m_transform) {
        return;
    }
    const float range = GetMaximum() - GetMinimum();
    if (std::abs(range) < 0.00001f) {
        return;
    }
    const auto content = float(m_contentWidth);
    const auto own = float(m_ownWidth);
    float x = 0.0f;
    if (GetIsLooped()) {
        const float f = std::fmod(value - GetMinimum(), range) / range;
        const float r = f - std::round(f);
        x = (own - content * (r + 1.0f)) * 0.5f + GetStartValueOffset();
    } else {
        const float c = std::round(10.0f * detail::clampScrollValue(*this, value)) / 10.0f;
        x = -(c / GetMaximum()) * (content - own + GetStartValueOffset() + GetEndValueOffset());
    }
    m_transform->SetX(x);
    const_cast<LoopScroll*>(this)->InvalidateVisual();
}

void LoopScroll::LoopScroll_OnLoaded()
{
    m_ownWidth = int(GetActualWidth());
    Noesis::FrameworkElement* content = FindName("LoopScrollContent");
    if (content == nullptr) {
        return;
    }
    m_transform = Noesis::MakePtr<Noesis::TranslateTransform>();
    content->SetValue(RenderTransformProperty, m_transform.GetPtr());
    updateContentWidth(content->GetActualWidth());
    setViewToValue(std::clamp(GetValue(), GetMinimum(), std::max(GetMinimum(), GetMaximum())));
}

void LoopScroll::OnWidthChanged(float width)
{
    m_ownWidth = int(width);
    setViewToValue(GetValue());
}

Noesis::Size LoopScroll::ArrangeOverride(const Noesis::Rect& rect)
{
    const Noesis::Size size = UserControl::ArrangeOverride(rect);
    if (m_transform) {
        if (int(rect.width) != m_ownWidth) {
            OnWidthChanged(rect.width);
        }
        // The strip's size changes reach the view as well.
        if (Noesis::FrameworkElement* content = FindName("LoopScrollContent");
            content != nullptr && int(content->GetActualWidth()) != m_contentWidth) {
            updateContentWidth(content->GetActualWidth());
            setViewToValue(GetValue());
        }
    }
    return size;
}

void LoopScroll::OnMouseLeftButtonDown(Noesis::MouseButtonEventArgs& args)
{
    CaptureMouse();
    m_pressed = true;
    m_pressX = int(args.position.x);
    m_lastX = m_pressX;
    m_valueAtPress = GetValue();
    args.handled = true;
}

void LoopScroll::OnMouseMove(Noesis::MouseEventArgs& args)
{
    if (!m_pressed || args.position.x - float(m_lastX) == 0.0f) {
        return;
    }
    const float value = getValueForMousePosition(args.position.x);
    if (GetWriteOnMove()) {
        SetValue(value);
    } else {
        setViewToValue(value);
    }
    m_lastX = int(args.position.x);
}

void LoopScroll::OnMouseLeftButtonUp(Noesis::MouseButtonEventArgs& args)
{
    if (!m_pressed) {
        return;
    }
    m_pressed = false;
    ReleaseMouseCapture();
    if (!GetWriteOnMove()) {
        SetValue(getValueForMousePosition(args.position.x));
    }
}

void LoopScroll::LoopScroll_OnMouseWheel(const Noesis::MouseWheelEventArgs& args)
{
    const float range = GetMaximum() - GetMinimum();
    const auto content = float(m_contentWidth);
    const float pixels = float(args.wheelRotation) / 10.0f;
    SetValue(GetIsLooped() ? GetValue() + pixels * range / (-0.5f * content)
                           : detail::clampScrollValue(*this, GetValue() - pixels * range / content));
}

} // namespace vistrel::renderer::rl::gui::noesis
