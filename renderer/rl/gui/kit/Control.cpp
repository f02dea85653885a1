#include "rl/gui/kit/Control.h"

#include "rl/gui/kit/BaseCommand.h"
#include "rl/gui/kit/Brush.h"
#include "rl/gui/kit/DataTemplate.h"
#include "rl/gui/kit/DrawingContext.h"
#include "rl/gui/kit/TextBlock.h"

#include <algorithm>

namespace Noesis {

const TypeClass* BaseCommand::StaticGetClassType()
{
    static const TypeClass* type = TypeBuilder<BaseCommand>("BaseCommand", BaseComponent::StaticGetClassType()).Build();
    return type;
}

bool BaseCommand::CanExecute(BaseComponent*) const
{
    return true;
}

const TypeClass* Control::StaticGetClassType()
{
    static const TypeClass* type = TypeBuilder<Control>("Control", FrameworkElement::StaticGetClassType()).Build();
    return type;
}

const TypeClass* ContentControl::StaticGetClassType()
{
    static const TypeClass* type = TypeBuilder<ContentControl>("ContentControl", Control::StaticGetClassType()).Build();
    return type;
}

const TypeClass* UserControl::StaticGetClassType()
{
    static const TypeClass* type =
        TypeBuilder<UserControl>("UserControl", ContentControl::StaticGetClassType()).Build();
    return type;
}

const DependencyProperty* Control::TemplateProperty = DependencyProperty::Register(
    "Template", Control::StaticGetClassType(), ValueKind::Object, Ptr<BaseComponent>(), PropertyFlags::AffectsMeasure);
const DependencyProperty* Control::BackgroundProperty = DependencyProperty::Register(
    "Background", Control::StaticGetClassType(), ValueKind::Brush, Ptr<BaseComponent>(), PropertyFlags::AffectsRender);
const DependencyProperty* Control::BorderBrushProperty = DependencyProperty::Register(
    "BorderBrush", Control::StaticGetClassType(), ValueKind::Brush, Ptr<BaseComponent>(), PropertyFlags::AffectsRender);
const DependencyProperty* Control::BorderThicknessProperty =
    DependencyProperty::Register("BorderThickness", Control::StaticGetClassType(), ValueKind::Thickness,
                                 Boxing::Box(Thickness{}), PropertyFlags::AffectsMeasure);
const DependencyProperty* Control::PaddingProperty =
    DependencyProperty::Register("Padding", Control::StaticGetClassType(), ValueKind::Thickness,
                                 Boxing::Box(Thickness{}), PropertyFlags::AffectsMeasure);
const DependencyProperty* ContentControl::ContentProperty =
    DependencyProperty::Register("Content", ContentControl::StaticGetClassType(), ValueKind::Object,
                                 Ptr<BaseComponent>(), PropertyFlags::AffectsMeasure);

bool Control::HitTestCore(const Point&) const
{
    return GetValue<SolidColorBrush*>(BackgroundProperty) != nullptr;
}

void Control::OnRender(DrawingContext& context) const
{
    const Thickness frame = GetValue<Thickness>(BorderThicknessProperty);
    if (const auto* background = GetValue<SolidColorBrush*>(BackgroundProperty)) {
        context.DrawRectangle(m_layoutRect, background->GetColor());
    }
    if (const auto* brush = GetValue<SolidColorBrush*>(BorderBrushProperty)) {
        context.DrawFrame(m_layoutRect, frame, brush->GetColor());
    }
}

Thickness Control::contentInset() const
{
    const Thickness frame = GetValue<Thickness>(BorderThicknessProperty);
    const Thickness padding = GetValue<Thickness>(PaddingProperty);
    return Thickness{frame.left + padding.left, frame.top + padding.top, frame.right + padding.right,
                     frame.bottom + padding.bottom};
}

Size Control::MeasureOverride(const Size& available)
{
    const Thickness inset = contentInset();
    const float x = inset.left + inset.right;
    const float y = inset.top + inset.bottom;
    Size wanted{x, y};
    float childW = 0.0f;
    float childH = 0.0f;
    for (size_t i = 0; i < GetVisualChildrenCount(); ++i) {
        if (auto* child = dynamic_cast<FrameworkElement*>(GetVisualChild(i))) {
            child->Measure(Size{std::max(0.0f, available.width - x), std::max(0.0f, available.height - y)});
            childW = std::max(childW, child->GetDesiredSize().width);
            childH = std::max(childH, child->GetDesiredSize().height);
        }
    }
    wanted.width += childW;
    wanted.height += childH;
    return wanted;
}

Size Control::ArrangeOverride(const Rect& rect)
{
    const Thickness inset = contentInset();
    const Rect inner{rect.x + inset.left, rect.y + inset.top, std::max(0.0f, rect.width - inset.left - inset.right),
                     std::max(0.0f, rect.height - inset.top - inset.bottom)};
    for (size_t i = 0; i < GetVisualChildrenCount(); ++i) {
        if (auto* child = dynamic_cast<FrameworkElement*>(GetVisualChild(i))) {
            child->Arrange(inner);
        }
    }
    return Size{rect.width, rect.height};
}

void Control::OnPropertyChanged(const DependencyPropertyChangedEventArgs& args)
{
    if (args.prop == TemplateProperty) {
        const Ptr<FrameworkElement> oldRoot = m_templateRoot;
        if (oldRoot) {
            RemoveVisualChild(oldRoot);
        }
        m_templateRoot.Reset();
        if (const auto* made = dynamic_cast<const DataTemplate*>(args.newValue.GetPtr())) {
            m_templateRoot = made->LoadContent();
            AddVisualChild(m_templateRoot);
        }
        OnTemplateChanged(args.oldValue, oldRoot, args.newValue, m_templateRoot);
    }
    FrameworkElement::OnPropertyChanged(args);
}

void Control::OnTemplateChanged(BaseComponent*, FrameworkElement*, BaseComponent*, FrameworkElement*) {}

void Control::presentAsChild(BaseComponent* content, TextAlignment alignment)
{
    ClearVisualChildren();
    if (auto* element = dynamic_cast<UIElement*>(content)) {
        AddVisualChild(element);
    } else if (content != nullptr) {
        Ptr<BaseComponent> text = CoerceToKind(Ptr<BaseComponent>(content), ValueKind::String);
        if (Boxing::CanUnbox<String>(text)) {
            Ptr<TextBlock> block = MakePtr<TextBlock>();
            block->SetText(Boxing::Unbox<String>(text));
            block->SetValue(TextBlock::TextAlignmentProperty, alignment);
            block->SetValue(FrameworkElement::VerticalAlignmentProperty, VerticalAlignment::Center);
            AddVisualChild(block);
        }
    }
}

void ContentControl::OnPropertyChanged(const DependencyPropertyChangedEventArgs& args)
{
    if (args.prop == ContentProperty) {
        presentAsChild(args.newValue.GetPtr(), textAlignment());
    }
    Control::OnPropertyChanged(args);
}

} // namespace Noesis
