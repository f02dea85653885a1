#pragma once

// Ptr<T>: a shared pointer whose dereference throws NullDereference instead of crashing.

#include <memory>
#include <type_traits>

#include "base/Exception.h"
#include "base/TypeName.h"

namespace Vistrel {

template <class T>
class Ptr : public std::shared_ptr<T> {
public:
    using std::shared_ptr<T>::shared_ptr;

    Ptr() = default;
    Ptr(std::shared_ptr<T> const& other)
        : std::shared_ptr<T>(other)
    {
    }
    Ptr(std::shared_ptr<T>&& other) noexcept
        : std::shared_ptr<T>(std::move(other))
    {
    }

    // Takes over the pointer of a shared pointer to a derived class, without a null check.
    template <class U>
    requires(std::is_base_of_v<T, U> && !std::is_same_v<T, U>) Ptr(std::shared_ptr<U>&& other)
    noexcept
        : std::shared_ptr<T>(std::move(other))
    {
    }

    // The held pointer; throws NullDereference "Ptr<T> is null" when empty.
    T* affirm() const
    {
        T* object = this->get();
        if (object == nullptr) {
            throw NullDereference("Ptr<{}> is null", TypeDisplayName<T>());
        }
        return object;
    }

    T* operator->() const { return affirm(); }
    T& operator*() const { return *affirm(); }
};

// A new Impl in one shared allocation, held as a Ptr to its interface I.
template <class I, class Impl, class... Args>
Ptr<I> Create(Args&&... args)
{
    return Ptr<I>(std::shared_ptr<I>(std::make_shared<Impl>(std::forward<Args>(args)...)));
}

} // namespace Vistrel
