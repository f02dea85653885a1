#include "rl/gui/kit/ButtonBase.h"

#include "rl/gui/kit/BaseCommand.h"
#include "rl/gui/kit/Brush.h"
#include "rl/gui/kit/DrawingContext.h"

namespace Noesis {

const TypeClass* ButtonBase::StaticGetClassType()
{
    static const TypeClass* type = TypeBuilder<ButtonBase>("ButtonBase", ContentControl::StaticGetClassType()).Build();
    return type;
}
const TypeClass* Button::StaticGetClassType()
{
    static const TypeClass* type = TypeBuilder<Button>("Button", ButtonBase::StaticGetClassType()).Build();
    return type;
}
const TypeClass* ToggleButton::StaticGetClassType()
{
    static const TypeClass* type = TypeBuilder<ToggleButton>("ToggleButton", ButtonBase::StaticGetClassType()).Build();
    return type;
}
const TypeClass* CheckBox::StaticGetClassType()
{
    static const TypeClass* type = TypeBuilder<CheckBox>("CheckBox", ToggleButton::StaticGetClassType()).Build();
    return type;
}
const TypeClass* RadioButton::StaticGetClassType()
{
    static const TypeClass* type = TypeBuilder<RadioButton>("RadioButton", CheckBox::StaticGetClassType()).Build();
    return type;
}

const DependencyProperty* ButtonBase::CommandProperty =
    DependencyProperty::Register("Command", ButtonBase::StaticGetClassType(), ValueKind::Object, Ptr<BaseComponent>());
const DependencyProperty* ButtonBase::CommandParameterProperty = DependencyProperty::Register(
    "CommandParameter", ButtonBase::StaticGetClassType(), ValueKind::Object, Ptr<BaseComponent>());
const DependencyProperty* ToggleButton::IsCheckedProperty =
    DependencyProperty::Register("IsChecked", ToggleButton::StaticGetClassType(), false,
                                 PropertyFlags::BindsTwoWayByDefault | PropertyFlags::AffectsRender);
const DependencyProperty* RadioButton::GroupNameProperty =
    DependencyProperty::Register("GroupName", RadioButton::StaticGetClassType(), String());

namespace {
// The pressed and hovered look over a button's own background.
const Color ButtonHoverTint{1.0f, 1.0f, 1.0f, 0.15f};
const Color ButtonPressedTint{0.0f, 0.0f, 0.0f, 0.25f};
const Color ButtonCheckedTint{1.0f, 0.55f, 0.1f, 0.6f};
constexpr float CheckBoxSize = 14.0f;
} // namespace

bool ButtonBase::HitTestCore(const Point&) const
{
    return true;
}

void ButtonBase::OnRender(DrawingContext& context) const
{
    ContentControl::OnRender(context);
    if (m_pressed) {
        context.DrawRectangle(m_layoutRect, ButtonPressedTint);
    } else if (GetIsMouseOver()) {
        context.DrawRectangle(m_layoutRect, ButtonHoverTint);
    }
}

void ButtonBase::OnMouseLeftButtonDown(MouseButtonEventArgs& args)
{
    m_pressed = true;
    CaptureMouse();
    InvalidateVisual();
    args.handled = true;
}

void ButtonBase::OnMouseLeftButtonUp(MouseButtonEventArgs& args)
{
    if (!m_pressed) {
        return;
    }
    m_pressed = false;
    ReleaseMouseCapture();
    InvalidateVisual();
    args.handled = true;
    if (m_layoutRect.Contains(args.position)) {
        OnClick();
    }
}

void ButtonBase::OnClick()
{
    const Ptr<BaseComponent> keep(this);
    RoutedEventArgs args;
    args.source = this;
    m_click(this, args);
    const Ptr<BaseComponent> command = GetValueObject(CommandProperty);
    if (const auto* runnable = dynamic_cast<const BaseCommand*>(command.GetPtr())) {
        const Ptr<BaseComponent> parameter = GetValueObject(CommandParameterProperty);
        if (runnable->CanExecute(parameter)) {
            runnable->Execute(parameter);
        }
    }
}

void ToggleButton::OnRender(DrawingContext& context) const
{
    ButtonBase::OnRender(context);
    if (GetIsChecked()) {
        context.DrawFrame(m_layoutRect, Thickness{2, 2, 2, 2}, ButtonCheckedTint);
    }
}

void ToggleButton::OnClick()
{
    SetIsChecked(!GetIsChecked());
    ButtonBase::OnClick();
}

Thickness CheckBox::contentInset() const
{
    Thickness inset = ToggleButton::contentInset();
    inset.left += CheckBoxSize + 6.0f;
    return inset;
}

void CheckBox::OnRender(DrawingContext& context) const
{
    ContentControl::OnRender(context);
    const Rect box{m_layoutRect.x + 1.0f, m_layoutRect.y + (m_layoutRect.height - CheckBoxSize) * 0.5f, CheckBoxSize,
                   CheckBoxSize};
    const TextStyle style = TextElement::StyleOf(*this);
    context.DrawFrame(box, Thickness{1, 1, 1, 1}, style.color);
    if (GetIsChecked()) {
        context.DrawRectangle(Rect{box.x + 3.0f, box.y + 3.0f, box.width - 6.0f, box.height - 6.0f}, style.color);
    }
    if (GetIsMouseOver()) {
        context.DrawRectangle(box, ButtonHoverTint);
    }
}

void RadioButton::OnClick()
{
    SetIsChecked(true);
    const String group = GetValue<String>(GroupNameProperty);
    if (UIElement* parent = GetVisualParent()) {
        for (size_t i = 0; i < parent->GetVisualChildrenCount(); ++i) {
            auto* other = dynamic_cast<RadioButton*>(parent->GetVisualChild(i));
            if (other != nullptr && other != this && other->GetValue<String>(GroupNameProperty) == group) {
                other->SetIsChecked(false);
            }
        }
    }
    ButtonBase::OnClick();
}

} // namespace Noesis
