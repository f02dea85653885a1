#include "rl/gui/kit/DependencyProperty.h"

#include "rl/gui/kit/Brush.h"
#include "rl/gui/kit/Types.h"

#include <charconv>
#include <cstdio>
#include <map>
#include <memory>

namespace Noesis {

namespace {
std::multimap<std::string, std::unique_ptr<DependencyProperty>>& propertyRegistry()
{
    static std::multimap<std::string, std::unique_ptr<DependencyProperty>> registry;
    return registry;
}
} // namespace

const DependencyProperty* DependencyProperty::Register(const char* name, const TypeClass* owner, ValueKind kind,
                                                       Ptr<BaseComponent> defaultValue, uint32_t flags,
                                                       PropertyChangedCallback changed,
                                                       std::vector<std::string> enumNames)
{
    std::unique_ptr<DependencyProperty> property(new DependencyProperty());
    property->m_name = name;
    property->m_owner = owner;
    property->m_kind = kind;
    property->m_default = std::move(defaultValue);
    property->m_flags = flags;
    property->m_changed = std::move(changed);
    property->m_enumNames = std::move(enumNames);
    const DependencyProperty* result = property.get();
    propertyRegistry().emplace(name, std::move(property));
    return result;
}

const DependencyProperty* DependencyProperty::Find(const TypeClass* type, const std::string& name)
{
    const auto [first, last] = propertyRegistry().equal_range(name);
    const DependencyProperty* best = nullptr;
    for (auto it = first; it != last; ++it) {
        if (type != nullptr && type->IsDescendantOf(it->second->m_owner)) {
            best = it->second.get();
        }
    }
    return best;
}

const DependencyProperty* DependencyProperty::FindQualified(const std::string& ownerName, const std::string& name)
{
    const auto [first, last] = propertyRegistry().equal_range(name);
    for (auto it = first; it != last; ++it) {
        for (const TypeClass* type = it->second->m_owner; type != nullptr; type = type->GetBase()) {
            if (type->GetName() == ownerName) {
                return it->second.get();
            }
        }
    }
    return nullptr;
}

bool ValuesEqual(const BaseComponent* a, const BaseComponent* b) noexcept
{
    if (a == b) {
        return true;
    }
    if (a == nullptr || b == nullptr) {
        return false;
    }
    double x = 0.0;
    double y = 0.0;
    if (Boxing::UnboxNumber(a, x) && Boxing::UnboxNumber(b, y)) {
        return x == y;
    }
    if (Boxing::CanUnbox<String>(a) && Boxing::CanUnbox<String>(b)) {
        return Boxing::Unbox<String>(a) == Boxing::Unbox<String>(b);
    }
    if (Boxing::CanUnbox<Thickness>(a) && Boxing::CanUnbox<Thickness>(b)) {
        return Boxing::Unbox<Thickness>(a) == Boxing::Unbox<Thickness>(b);
    }
    return false;
}

Ptr<BaseComponent> CoerceToKind(const Ptr<BaseComponent>& value, ValueKind kind)
{
    double number = 0.0;
    if (kind == ValueKind::String && Boxing::UnboxNumber(value, number) && !Boxing::CanUnbox<bool>(value)) {
        char text[64];
        std::snprintf(text, sizeof text, "%g", number);
        return Boxing::Box(String(text));
    }
    if ((kind == ValueKind::Float || kind == ValueKind::Double || kind == ValueKind::Int)
        && Boxing::CanUnbox<String>(value)) {
        const String& text = Boxing::Unbox<String>(value);
        double parsed = 0.0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
        if (result.ec == std::errc()) {
            return Boxing::Box(parsed);
        }
    }
    return value;
}

} // namespace Noesis
