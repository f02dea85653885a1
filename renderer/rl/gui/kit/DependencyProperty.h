#pragma once

// A property that the layer stores, inherits, binds and animates on a `DependencyObject`: its
// name, its owning type, the kind of its values (which says how XAML text is read), its default,
// its metadata flags and an optional change callback. Properties are registered once per process
// and found by owner type and name (attached ones by their owner's name, "Grid.Row").

#include "rl/gui/kit/BaseComponent.h"
#include "rl/gui/kit/TypeClass.h"

#include <functional>
#include <string>
#include <vector>

namespace Noesis {

class DependencyObject;
class DependencyProperty;

struct DependencyPropertyChangedEventArgs {
    const DependencyProperty* prop = nullptr;
    Ptr<BaseComponent> oldValue;
    Ptr<BaseComponent> newValue;
};

namespace PropertyFlags {
constexpr uint32_t None = 0;
constexpr uint32_t AffectsMeasure = 1;
constexpr uint32_t AffectsRender = 2;
constexpr uint32_t BindsTwoWayByDefault = 4;
// The value passes down the element tree to children without a value of their own.
constexpr uint32_t Inherits = 8;
} // namespace PropertyFlags

using PropertyChangedCallback = std::function<void(DependencyObject&, const DependencyPropertyChangedEventArgs&)>;

class DependencyProperty {
public:
    // Registers a property of `owner`; `enumNames` names the values 0, 1, ... of an enum property.
    static const DependencyProperty* Register(const char* name, const TypeClass* owner, ValueKind kind,
                                              Ptr<BaseComponent> defaultValue, uint32_t flags = PropertyFlags::None,
                                              PropertyChangedCallback changed = {},
                                              std::vector<std::string> enumNames = {});
    template <typename T>
    static const DependencyProperty*
    Register(const char* name, const TypeClass* owner, const T& defaultValue, uint32_t flags = PropertyFlags::None,
             PropertyChangedCallback changed = {}, std::vector<std::string> enumNames = {})
    {
        return Register(name, owner, KindOf<T>(), Boxing::Box(defaultValue), flags, std::move(changed),
                        std::move(enumNames));
    }
    // The property of that name registered on the type or one of its bases, else null.
    static const DependencyProperty* Find(const TypeClass* type, const std::string& name);
    // "Owner.Name": the property registered by the type named Owner (attached properties).
    static const DependencyProperty* FindQualified(const std::string& ownerName, const std::string& name);

    const std::string& GetName() const noexcept { return m_name; }
    const TypeClass* GetOwnerType() const noexcept { return m_owner; }
    ValueKind GetKind() const noexcept { return m_kind; }
    const Ptr<BaseComponent>& GetDefaultValue() const noexcept { return m_default; }
    bool HasFlag(uint32_t flag) const noexcept { return (m_flags & flag) != 0; }
    const PropertyChangedCallback& GetChangedCallback() const noexcept { return m_changed; }
    const std::vector<std::string>& GetEnumNames() const noexcept { return m_enumNames; }

private:
    DependencyProperty() = default;

    std::string m_name;
    const TypeClass* m_owner = nullptr;
    ValueKind m_kind = ValueKind::Object;
    Ptr<BaseComponent> m_default;
    uint32_t m_flags = 0;
    PropertyChangedCallback m_changed;
    std::vector<std::string> m_enumNames;
};

// Whether two boxed values are the same value (numbers by value, texts by content, objects by
// identity).
bool ValuesEqual(const BaseComponent* a, const BaseComponent* b) noexcept;
// The value made fit for a property of that kind: a number as text for a text property, a text
// read as a number for a numeric one; the value unchanged otherwise.
Ptr<BaseComponent> CoerceToKind(const Ptr<BaseComponent>& value, ValueKind kind);

} // namespace Noesis
