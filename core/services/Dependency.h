#pragma once

// Dependency<T>: the handle through which code reaches the service of type T. It resolves
// lazily (held object, then the registry, then the default factory Instantiate<T>) and keeps
// what it resolved. Handles are not locked: resolve, register and reset on one thread at a time.

#include <memory>
#include <type_traits>
#include <typeinfo>

#include "base/Exception.h"
#include "base/TypeName.h"
#include "logging/Log.h"
#include "services/DependencyBase.h"
#include "services/DependencyManager.h"

namespace Vistrel {

template <class T>
class Dependency;

// The default factory of a service. Services that can be created on demand specialise it;
// the primary template creates nothing and throws "Failed to acquire Dependency<T>".
template <class T>
Dependency<T> Instantiate()
{
    throw Exception("Failed to acquire Dependency<{}>", TypeDisplayName<T>());
}

template <class T>
class Dependency : public DependencyBase {
public:
    Dependency() = default;
    Dependency(Dependency const& other)
        : DependencyBase(other)
        , m_state(other.m_state)
    {
    }
    Dependency(Dependency&& other) noexcept
        : m_state{std::move(other.m_state.strong), std::move(other.m_state.weak), other.m_state.type}
    {
    }

    // From a shared pointer to T or a derived class (strong), a reference to a T (not owned),
    // or a non-const handle of the same type, which is resolved and held strongly.
    template <class U>
    requires(!std::is_same_v<std::remove_cvref_t<U>, Dependency> || !std::is_const_v<std::remove_reference_t<U>>)
        Dependency(U&& source)
    {
        using Source = std::remove_cvref_t<U>;
        if constexpr (std::is_same_v<Source, Dependency>) {
            assign(static_cast<std::shared_ptr<T>>(source));
        } else if constexpr (std::is_convertible_v<U, std::shared_ptr<T>>) {
            assign(std::shared_ptr<T>(std::forward<U>(source)));
        } else {
            static_assert(std::is_base_of_v<T, Source>, "a service handle takes a shared pointer or a reference");
            assign(static_cast<T&>(source));
        }
    }

    Dependency& operator=(Dependency const& other)
    {
        m_state = other.m_state;
        return *this;
    }

    Dependency& operator=(Dependency&& other) noexcept
    {
        m_state.strong = std::move(other.m_state.strong);
        m_state.weak = std::move(other.m_state.weak);
        m_state.type = other.m_state.type;
        return *this;
    }

    ~Dependency() override = default;

    Dependency& assign(std::shared_ptr<T> const& object)
    {
        m_state = {};
        m_state.strong = object;
        m_state.type = object ? &typeid(*object) : nullptr;
        return *this;
    }

    // The handle never destroys such an object; it must outlive the handle and its registrations.
    Dependency& assign(T& object)
    {
        m_state = {};
        m_state.strong = std::shared_ptr<T>(&object, [](T*) {});
        m_state.type = &typeid(object);
        return *this;
    }

    // What the handle holds; never consults the registry.
    std::shared_ptr<T> ptr() const
    {
        if (m_state.strong) {
            return m_state.strong;
        }
        return m_state.weak.lock();
    }

    // Resolves the service. With onlyExisting false it may create it (and throws when it
    // cannot); with true it takes only what the handle or the registry holds and may be empty.
    std::shared_ptr<T> lock(bool onlyExisting) const
    {
        if (auto held = ptr()) {
            return held;
        }
        if (std::shared_ptr<DependencyBase const> entry = DependencyManager::Lookup(typeid(T))) {
            if (auto const* registered = dynamic_cast<Dependency<T> const*>(entry.get())) {
                m_state = registered->m_state;
                if (auto held = ptr()) {
                    return held;
                }
            }
        }
        if (onlyExisting) {
            return ptr();
        }
        Dependency created = Instantiate<T>();
        m_state.strong = std::move(created.m_state.strong);
        m_state.weak = std::move(created.m_state.weak);
        m_state.type = created.m_state.type;
        DependencyManager::Register(*this);
        Log::Debug("Dependency<{}> automatically instantiated with {}", TypeDisplayName<T>(),
                   GetTypeDisplayName(typeInfo()));
        return ptr();
    }

    // lock, with every failure answered by an empty pointer.
    std::shared_ptr<T> tryLock(bool onlyExisting) const noexcept
    {
        try {
            return lock(onlyExisting);
        } catch (...) {
            return {};
        }
    }

    // The returned pointer keeps the service alive for the call made through it.
    std::shared_ptr<T> operator->() const { return lock(false); }
    T& operator*() const { return *lock(false); }
    operator std::shared_ptr<T>() const { return lock(false); }

    // The service as U*: converted directly for a base of T, otherwise by a dynamic cast.
    template <class U>
    U* get() const
    {
        std::shared_ptr<T> object = lock(false);
        if constexpr (std::is_base_of_v<U, T>) {
            return object.get();
        } else {
            return dynamic_cast<U*>(object.get());
        }
    }

    // Never creates and never throws: empty when nothing is held or registered, or not a U.
    template <class U>
    std::shared_ptr<U> as() const
    {
        return std::dynamic_pointer_cast<U>(tryLock(true));
    }

    std::shared_ptr<DependencyBase> clone() const override { return std::make_shared<Dependency>(*this); }

    void reset() override { m_state = {}; }

    bool deregister() override
    {
        reset();
        return DependencyManager::Deregister<T>();
    }

    bool isInstantiated() const override { return static_cast<bool>(ptr()); }

    bool isWeak() const override { return !m_state.strong && !m_state.weak.expired(); }

    void makeWeak() override
    {
        if (m_state.strong) {
            m_state.weak = m_state.strong;
            m_state.strong.reset();
        }
    }

    static std::type_info const& BaseTypeInfo() { return typeid(T); }
    std::type_info const& baseTypeInfo() const override { return BaseTypeInfo(); }
    std::type_info const& typeInfo() const override { return m_state.type != nullptr ? *m_state.type : typeid(T); }

    bool check() const override { return static_cast<bool>(tryLock(false)); }

    // The object's owner count including this query's own reference; 0 without an object.
    int users() const override
    {
        std::shared_ptr<T> object = ptr();
        return object ? static_cast<int>(object.use_count()) : 0;
    }

private:
    struct {
        std::shared_ptr<T> strong;
        std::weak_ptr<T> weak;
        std::type_info const* type = nullptr;
    } mutable m_state;
};

template <class T>
Dependency<T> const* DependencyManager::Find()
{
    return dynamic_cast<Dependency<T> const*>(Find(typeid(T)));
}

template <class T>
bool DependencyManager::Deregister()
{
    return Deregister(typeid(T));
}

template <class T>
Dependency<T> DependencyManager::RegisterShared(std::shared_ptr<T> const& object)
{
    Dependency<T> handle;
    handle.assign(object);
    Register(handle);
    return handle;
}

template <class T>
Dependency<T> DependencyManager::RegisterWeak(std::shared_ptr<T> const& object)
{
    Dependency<T> handle;
    handle.assign(object);
    handle.makeWeak();
    Register(handle);
    return handle;
}

template <class T>
Dependency<T> DependencyManager::RegisterStatic(T& object)
{
    Dependency<T> handle;
    handle.assign(object);
    Register(handle);
    return handle;
}

// The same reference or pointer without const, unchecked: to register, as a static service,
// an object held only as const.
template <class T>
T& cast_mutable(T const& object)
{
    return const_cast<T&>(object);
}

template <class T>
T* cast_mutable(T const* object)
{
    return const_cast<T*>(object);
}

} // namespace Vistrel
