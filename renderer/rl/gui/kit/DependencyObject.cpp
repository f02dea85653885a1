#include "rl/gui/kit/DependencyObject.h"

namespace Noesis {

const TypeClass* DependencyObject::StaticGetClassType()
{
    static const TypeClass* type =
        TypeBuilder<DependencyObject>("DependencyObject", BaseComponent::StaticGetClassType()).Build();
    return type;
}

DependencyObject::~DependencyObject()
{
    m_bindings.clear();
}

Ptr<BaseComponent> DependencyObject::GetValueObject(const DependencyProperty* property) const
{
    if (const auto animated = m_animated.find(property); animated != m_animated.end()) {
        return animated->second;
    }
    const auto it = m_values.find(property);
    if (it != m_values.end()) {
        return it->second;
    }
    if (property->HasFlag(PropertyFlags::Inherits)) {
        if (const DependencyObject* parent = GetInheritanceParent()) {
            return parent->GetValueObject(property);
        }
    }
    return property->GetDefaultValue();
}

bool DependencyObject::HasLocalValue(const DependencyProperty* property) const
{
    return m_values.contains(property);
}

void DependencyObject::SetValueObject(const DependencyProperty* property, Ptr<BaseComponent> value)
{
    storeValue(property, CoerceToKind(value, property->GetKind()), true);
}

void DependencyObject::SetValueFromBinding(const DependencyProperty* property, Ptr<BaseComponent> value)
{
    storeValue(property, CoerceToKind(value, property->GetKind()), false);
}

void DependencyObject::storeValue(const DependencyProperty* property, Ptr<BaseComponent> value, bool toSource)
{
    const Ptr<BaseComponent> old = GetValueObject(property);
    m_values[property] = value;
    if (toSource) {
        const auto binding = m_bindings.find(property);
        if (binding != m_bindings.end() && !binding->second->IsUpdatingTarget()) {
            binding->second->UpdateSource(value);
        }
    }
    // While animated, the new local value shows only once the animation lets go.
    if (!ValuesEqual(old, GetValueObject(property))) {
        NotifyChanged(property, old);
    }
}

void DependencyObject::SetAnimatedValue(const DependencyProperty* property, Ptr<BaseComponent> value)
{
    const Ptr<BaseComponent> old = GetValueObject(property);
    m_animated[property] = CoerceToKind(value, property->GetKind());
    if (!ValuesEqual(old, GetValueObject(property))) {
        NotifyChanged(property, old);
    }
}

void DependencyObject::ClearAnimatedValue(const DependencyProperty* property)
{
    const auto it = m_animated.find(property);
    if (it == m_animated.end()) {
        return;
    }
    const Ptr<BaseComponent> old = it->second;
    m_animated.erase(it);
    if (!ValuesEqual(old, GetValueObject(property))) {
        NotifyChanged(property, old);
    }
}

void DependencyObject::ClearValue(const DependencyProperty* property)
{
    const auto it = m_values.find(property);
    if (it == m_values.end()) {
        return;
    }
    const Ptr<BaseComponent> old = GetValueObject(property);
    m_values.erase(it);
    if (!ValuesEqual(old, GetValueObject(property))) {
        NotifyChanged(property, old);
    }
}

void DependencyObject::NotifyChanged(const DependencyProperty* property, const Ptr<BaseComponent>& oldValue)
{
    DependencyPropertyChangedEventArgs args{property, oldValue, GetValueObject(property)};
    // The object stays alive while its handlers run, even if one of them drops the last holder.
    const Ptr<BaseComponent> keep(this);
    if (property->GetChangedCallback()) {
        property->GetChangedCallback()(*this, args);
    }
    OnPropertyChanged(args);
    m_propertyChanged(this, args);
}

void DependencyObject::OnPropertyChanged(const DependencyPropertyChangedEventArgs&) {}

void DependencyObject::OnInheritedValueChanged(const DependencyPropertyChangedEventArgs& args)
{
    if (!HasLocalValue(args.prop) && !IsAnimated(args.prop)) {
        NotifyChanged(args.prop, args.oldValue);
    }
}

void DependencyObject::SetBinding(const DependencyProperty* property, Ptr<Binding> binding)
{
    m_bindings.erase(property);
    if (!binding) {
        return;
    }
    auto expression = std::make_unique<BindingExpression>(*this, property, std::move(binding));
    BindingExpression* raw = expression.get();
    m_bindings[property] = std::move(expression);
    raw->Refresh();
}

BindingExpression* DependencyObject::GetBindingExpression(const DependencyProperty* property) const
{
    const auto it = m_bindings.find(property);
    return it != m_bindings.end() ? it->second.get() : nullptr;
}

void DependencyObject::RefreshBindings()
{
    std::vector<BindingExpression*> expressions;
    for (const auto& [property, expression] : m_bindings) {
        expressions.push_back(expression.get());
    }
    for (BindingExpression* expression : expressions) {
        expression->Refresh();
    }
}

} // namespace Noesis
