#include "rl/gui/kit/Binding.h"

#include "rl/gui/kit/DependencyObject.h"
#include "rl/gui/kit/FrameworkElement.h"
#include "rl/gui/kit/INotifyPropertyChanged.h"

#include <sstream>

namespace Noesis {

const TypeClass* Binding::StaticGetClassType()
{
    static const TypeClass* type = TypeBuilder<Binding>("Binding", BaseComponent::StaticGetClassType()).Build();
    return type;
}

const TypeClass* BaseValueConverter::StaticGetClassType()
{
    static const TypeClass* type =
        TypeBuilder<BaseValueConverter>("BaseValueConverter", BaseComponent::StaticGetClassType()).Build();
    return type;
}

namespace {
std::vector<std::string> pathSegments(const std::string& path)
{
    std::vector<std::string> segments;
    std::stringstream stream(path);
    std::string segment;
    while (std::getline(stream, segment, '.')) {
        if (!segment.empty()) {
            segments.push_back(segment);
        }
    }
    return segments;
}
} // namespace

BindingExpression::BindingExpression(DependencyObject& target, const DependencyProperty* property, Ptr<Binding> binding)
    : m_target(target)
    , m_property(property)
    , m_binding(std::move(binding))
{
}

BindingExpression::~BindingExpression()
{
    unsubscribe();
}

void BindingExpression::unsubscribe() noexcept
{
    for (size_t i = 0; i < m_tokens.size() && i < m_chain.size(); ++i) {
        if (auto* notifier = dynamic_cast<INotifyPropertyChanged*>(m_chain[i].GetPtr())) {
            notifier->PropertyChanged().Remove(m_tokens[i]);
        }
        if (auto* object = dynamic_cast<DependencyObject*>(m_chain[i].GetPtr())) {
            object->DependencyPropertyChanged().Remove(m_dependencyTokens[i]);
        }
    }
    m_tokens.clear();
    m_dependencyTokens.clear();
    m_chain.clear();
}

BaseComponent* BindingExpression::sourceRoot() const
{
    if (m_binding->source) {
        return m_binding->source;
    }
    auto* element = dynamic_cast<FrameworkElement*>(&m_target);
    if (!m_binding->elementName.empty()) {
        return element != nullptr ? element->FindName(m_binding->elementName.c_str()) : nullptr;
    }
    if (element == nullptr) {
        return nullptr;
    }
    if (m_property == FrameworkElement::DataContextProperty) {
        DependencyObject* parent = element->GetInheritanceParent();
        return parent != nullptr ? parent->GetValueObject(FrameworkElement::DataContextProperty).GetPtr() : nullptr;
    }
    return element->GetValueObject(FrameworkElement::DataContextProperty).GetPtr();
}

bool BindingExpression::IsTwoWay() const noexcept
{
    switch (m_binding->mode) {
    case BindingMode::TwoWay:
    case BindingMode::OneWayToSource:
        return true;
    case BindingMode::Default:
        return m_property->HasFlag(PropertyFlags::BindsTwoWayByDefault);
    default:
        return false;
    }
}

void BindingExpression::Refresh()
{
    unsubscribe();
    const std::vector<std::string> segments = pathSegments(m_binding->path);
    Ptr<BaseComponent> current(sourceRoot());
    for (size_t i = 0; i < segments.size() && current; ++i) {
        m_chain.push_back(current);
        uint64_t token = 0;
        if (auto* notifier = dynamic_cast<INotifyPropertyChanged*>(current.GetPtr())) {
            const std::string name = segments[i];
            token = notifier->PropertyChanged() += [this, name](BaseComponent*, const PropertyChangedEventArgs& args) {
                if (args.propertyName.IsNull() || name == args.propertyName.Str()) {
                    Refresh();
                }
            };
        }
        m_tokens.push_back(token);
        uint64_t dependencyToken = 0;
        if (auto* object = dynamic_cast<DependencyObject*>(current.GetPtr());
            object != nullptr && object != &m_target) {
            const std::string name = segments[i];
            dependencyToken = object->DependencyPropertyChanged() +=
                [this, name](DependencyObject*, const DependencyPropertyChangedEventArgs& args) {
                    if (args.prop->GetName() == name) {
                        Refresh();
                    }
                };
        }
        m_dependencyTokens.push_back(dependencyToken);
        const PropertyInfo* info = current->GetClassType()->FindProperty(segments[i]);
        if (info == nullptr) {
            if (auto* object = dynamic_cast<DependencyObject*>(current.GetPtr())) {
                if (const DependencyProperty* dp = DependencyProperty::Find(object->GetClassType(), segments[i])) {
                    current = object->GetValueObject(dp);
                    continue;
                }
            }
            current.Reset();
            break;
        }
        current = info->get(*current);
    }
    if (m_binding->mode == BindingMode::OneWayToSource) {
        return;
    }
    Ptr<BaseComponent> value = current;
    if (!current && (!segments.empty() || !sourceRoot())) {
        value = fallback();
    } else if (auto* converter = dynamic_cast<IValueConverter*>(m_binding->converter.GetPtr())) {
        Ptr<BaseComponent> converted;
        value = converter->TryConvert(current, nullptr, m_binding->converterParameter, converted)
                    ? converted
                    : m_property->GetDefaultValue();
    }
    m_updatingTarget = true;
    m_target.SetValueFromBinding(m_property, value);
    m_updatingTarget = false;
}

Ptr<BaseComponent> BindingExpression::fallback() const
{
    const std::string& text = m_binding->fallbackValue;
    if (text.empty()) {
        return m_property->GetDefaultValue();
    }
    if (m_property->GetKind() == ValueKind::Enum) {
        const std::vector<std::string>& names = m_property->GetEnumNames();
        for (size_t i = 0; i < names.size(); ++i) {
            if (names[i] == text) {
                return Boxing::Box(int(i));
            }
        }
        return m_property->GetDefaultValue();
    }
    return CoerceToKind(Boxing::Box(text), m_property->GetKind());
}

void BindingExpression::UpdateSource(const BaseComponent* targetValue)
{
    if (!IsTwoWay() || m_chain.empty()) {
        return;
    }
    const std::vector<std::string> segments = pathSegments(m_binding->path);
    if (segments.size() != m_chain.size()) {
        return;
    }
    Ptr<BaseComponent> value(const_cast<BaseComponent*>(targetValue));
    if (auto* converter = dynamic_cast<IValueConverter*>(m_binding->converter.GetPtr())) {
        Ptr<BaseComponent> converted;
        if (!converter->TryConvertBack(value, nullptr, m_binding->converterParameter, converted)) {
            return;
        }
        value = converted;
    }
    BaseComponent& owner = *m_chain.back();
    if (const PropertyInfo* info = owner.GetClassType()->FindProperty(segments.back()); info && info->set) {
        info->set(owner, CoerceToKind(value, info->kind));
    } else if (auto* object = dynamic_cast<DependencyObject*>(&owner)) {
        if (const DependencyProperty* dp = DependencyProperty::Find(object->GetClassType(), segments.back())) {
            object->SetValueObject(dp, value);
        }
    }
}

} // namespace Noesis
