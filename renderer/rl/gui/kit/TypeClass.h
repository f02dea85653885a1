#pragma once

// Reflection of the XAML layer: a type's name, base and the properties it offers by name (a
// getter and an optional setter that take and give boxed values), and the registry of component
// types that XAML documents may name, each with a creator. Types describe themselves once, on
// first use, through `TypeBuilder`; the registry is process-wide (render thread).

#include "rl/gui/kit/BaseComponent.h"
#include "rl/gui/kit/Types.h"

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace Noesis {

// How a property's text in a XAML attribute is read.
enum class ValueKind { Bool, Int, Float, Double, String, Enum, Object, Thickness, Brush, Color };

struct PropertyInfo {
    std::string name;
    ValueKind kind = ValueKind::Object;
    std::function<Ptr<BaseComponent>(const BaseComponent&)> get;
    // Empty for a read-only property.
    std::function<void(BaseComponent&, const BaseComponent*)> set;
};

class TypeClass {
public:
    TypeClass(std::string name, const TypeClass* base)
        : m_name(std::move(name))
        , m_base(base)
    {
    }
    const std::string& GetName() const noexcept { return m_name; }
    const TypeClass* GetBase() const noexcept { return m_base; }
    bool IsDescendantOf(const TypeClass* other) const noexcept;
    // The property of this type or of a base, else null.
    const PropertyInfo* FindProperty(const std::string& name) const noexcept;
    const std::vector<PropertyInfo>& GetProperties() const noexcept { return m_properties; }
    void AddProperty(PropertyInfo info) { m_properties.push_back(std::move(info)); }

private:
    std::string m_name;
    const TypeClass* m_base;
    std::vector<PropertyInfo> m_properties;
};

template <typename T>
constexpr ValueKind KindOf()
{
    using V = std::decay_t<T>;
    if constexpr (std::is_same_v<V, bool>) {
        return ValueKind::Bool;
    } else if constexpr (std::is_enum_v<V>) {
        return ValueKind::Enum;
    } else if constexpr (std::is_integral_v<V>) {
        return ValueKind::Int;
    } else if constexpr (std::is_same_v<V, float>) {
        return ValueKind::Float;
    } else if constexpr (std::is_same_v<V, double>) {
        return ValueKind::Double;
    } else if constexpr (std::is_same_v<V, String>) {
        return ValueKind::String;
    } else if constexpr (std::is_same_v<V, Color>) {
        return ValueKind::Color;
    } else if constexpr (std::is_same_v<V, Thickness>) {
        return ValueKind::Thickness;
    } else {
        return ValueKind::Object;
    }
}

template <typename V>
Ptr<BaseComponent> BoxAny(const V& value)
{
    if constexpr (std::is_pointer_v<V>) {
        return Ptr<BaseComponent>(static_cast<BaseComponent*>(value));
    } else if constexpr (requires { value.GetPtr(); }) {
        return Ptr<BaseComponent>(static_cast<BaseComponent*>(value.GetPtr()));
    } else {
        return Boxing::Box(value);
    }
}

template <typename V>
V UnboxAny(const BaseComponent* object)
{
    if constexpr (std::is_pointer_v<V>) {
        return dynamic_cast<V>(const_cast<BaseComponent*>(object));
    } else {
        return Boxing::Unbox<V>(object);
    }
}

// Describes class C: `TypeBuilder<C>("Name", Base::StaticGetClassType()).Prop(...).Build()`.
template <typename C>
class TypeBuilder {
public:
    TypeBuilder(const char* name, const TypeClass* base)
        : m_type(new TypeClass(name, base))
    {
    }
    template <typename R>
    TypeBuilder& Prop(const char* name, R (C::*getter)() const)
    {
        using V = std::decay_t<R>;
        m_type->AddProperty(PropertyInfo{
            name,
            KindOf<V>(),
            [getter](const BaseComponent& object) { return BoxAny<V>((static_cast<const C&>(object).*getter)()); },
            {}});
        return *this;
    }
    template <typename R, typename A>
    TypeBuilder& Prop(const char* name, R (C::*getter)() const, void (C::*setter)(A))
    {
        using V = std::decay_t<R>;
        using W = std::decay_t<A>;
        m_type->AddProperty(PropertyInfo{
            name, KindOf<V>(),
            [getter](const BaseComponent& object) { return BoxAny<V>((static_cast<const C&>(object).*getter)()); },
            [setter](BaseComponent& object, const BaseComponent* value) {
                (static_cast<C&>(object).*setter)(UnboxAny<W>(value));
            }});
        return *this;
    }
    const TypeClass* Build() { return m_type; }

private:
    TypeClass* m_type;
};

// The reflection declaration of a class: its static type and the override that answers it.
#define NS_DECLARE_REFLECTION(Class)                                                                                   \
public:                                                                                                                \
    static const ::Noesis::TypeClass* StaticGetClassType();                                                            \
    const ::Noesis::TypeClass* GetClassType() const override                                                           \
    {                                                                                                                  \
        return StaticGetClassType();                                                                                   \
    }

// The component registry: the types that XAML documents name, by their type name.
using ComponentCreator = std::function<Ptr<BaseComponent>()>;
void RegisterComponent(const TypeClass* type, ComponentCreator creator);
void UnregisterComponent(const TypeClass* type);
// The registered type of that name, else null; `creator` receives its creator.
const TypeClass* FindComponent(const std::string& name, ComponentCreator* creator = nullptr);

template <typename T>
void RegisterComponent()
{
    RegisterComponent(T::StaticGetClassType(), [] { return Ptr<BaseComponent>(new T()); });
}

} // namespace Noesis
