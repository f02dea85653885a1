#pragma once

// The root of the XAML layer's object model: an intrusively reference-counted object with a
// reflection type, the smart pointer `Ptr` that holds one reference, and boxed values (`Boxed<T>`)
// through which properties, bindings and converters pass plain values as objects. Everything of
// the layer lives on the thread that made it (the render thread); counts are not atomic.

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

namespace Noesis {

using String = std::string;
class TypeClass;

class BaseComponent {
public:
    BaseComponent() = default;
    BaseComponent(const BaseComponent&) = delete;
    BaseComponent& operator=(const BaseComponent&) = delete;
    virtual ~BaseComponent() = default;

    // The reflection type: the most derived class that describes itself (see TypeClass.h).
    virtual const TypeClass* GetClassType() const;
    static const TypeClass* StaticGetClassType();

    int32_t AddReference() const noexcept { return ++m_references; }
    // Destroys the object when the last reference goes.
    int32_t Release() const noexcept;
    int32_t GetNumReferences() const noexcept { return m_references; }
    // Drops a reference without destroying the object at zero: a component that holds itself
    // while its constructor loads its content gives that reference back this way.
    int32_t ReleaseKeepAlive() const noexcept { return --m_references; }

private:
    mutable int32_t m_references = 0;
};

template <typename T>
class Ptr {
public:
    Ptr() noexcept = default;
    Ptr(std::nullptr_t) noexcept {}
    Ptr(T* object) noexcept
        : m_object(object)
    {
        if (m_object != nullptr) {
            m_object->AddReference();
        }
    }
    Ptr(const Ptr& other) noexcept
        : Ptr(other.m_object)
    {
    }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ptr(const Ptr<U>& other) noexcept
        : Ptr(static_cast<T*>(other.GetPtr()))
    {
    }
    Ptr(Ptr&& other) noexcept
        : m_object(std::exchange(other.m_object, nullptr))
    {
    }
    ~Ptr() { Reset(); }
    Ptr& operator=(const Ptr& other) noexcept
    {
        Ptr copy(other);
        std::swap(m_object, copy.m_object);
        return *this;
    }
    Ptr& operator=(Ptr&& other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }
    void Reset() noexcept
    {
        if (T* object = std::exchange(m_object, nullptr)) {
            object->Release();
        }
    }
    T* GetPtr() const noexcept { return m_object; }
    T* operator->() const noexcept { return m_object; }
    T& operator*() const noexcept { return *m_object; }
    explicit operator bool() const noexcept { return m_object != nullptr; }
    operator T*() const noexcept { return m_object; }

private:
    T* m_object = nullptr;
};

template <typename T, typename... Args>
Ptr<T> MakePtr(Args&&... args)
{
    return Ptr<T>(new T(std::forward<Args>(args)...));
}

template <typename T>
T* DynamicCast(BaseComponent* object) noexcept
{
    return dynamic_cast<T*>(object);
}

// A plain value as an object. The layer boxes bool, int, unsigned, float, double, String and
// the enums (as int); unboxing converts between the numeric kinds.
template <typename T>
class Boxed final : public BaseComponent {
public:
    explicit Boxed(T value)
        : m_value(std::move(value))
    {
    }
    const T& GetValue() const noexcept { return m_value; }

private:
    T m_value;
};

namespace Boxing {

template <typename T>
Ptr<BaseComponent> Box(const T& value)
{
    if constexpr (std::is_enum_v<T>) {
        return Ptr<BaseComponent>(new Boxed<int>(static_cast<int>(value)));
    } else if constexpr (std::is_convertible_v<T, const char*>) {
        return Ptr<BaseComponent>(new Boxed<String>(String(value)));
    } else {
        return Ptr<BaseComponent>(new Boxed<T>(value));
    }
}

// Whether the object holds exactly a T.
template <typename T>
bool CanUnbox(const BaseComponent* object) noexcept
{
    return dynamic_cast<const Boxed<T>*>(object) != nullptr;
}

// A number of any boxed numeric kind (bool as 0 or 1); false when the object is none.
bool UnboxNumber(const BaseComponent* object, double& number) noexcept;

template <typename T>
T Unbox(const BaseComponent* object, T fallback = T{})
{
    if (const auto* exact = dynamic_cast<const Boxed<T>*>(object)) {
        return exact->GetValue();
    }
    if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) {
        double number = 0.0;
        if (UnboxNumber(object, number)) {
            if constexpr (std::is_same_v<T, bool>) {
                return number != 0.0;
            } else {
                return static_cast<T>(number);
            }
        }
    }
    return fallback;
}

} // namespace Boxing

} // namespace Noesis
