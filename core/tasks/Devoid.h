#pragma once

// The void adaptor: lets one continuation template resolve a task whatever its callable returns.
// A callable that returns nothing yields the null placeholder, the value of a Task<void>.

#include <cstddef>
#include <type_traits>
#include <utility>

namespace Vistrel {

// The value a Task<void> resolves with.
using Null = decltype(nullptr);

template <class T>
class Devoid {
public:
    template <class U>
    explicit Devoid(U&& value)
        : m_value(std::forward<U>(value))
    {
    }

    operator T const&() const noexcept { return m_value; }
    operator Null() const noexcept { return nullptr; }

    template <class F, class... Args>
    static T invoke(F const& f, Args&&... args)
    {
        return f(std::forward<Args>(args)...);
    }

private:
    T m_value;
};

template <>
class Devoid<void> {
public:
    template <class U>
    explicit Devoid(U&&)
    {
    }

    operator Null() const noexcept { return nullptr; }

    template <class F, class... Args>
    static Null invoke(F const& f, Args&&... args)
    {
        f(std::forward<Args>(args)...);
        return nullptr;
    }
};

// Calls f with the arguments and yields its result, or the null placeholder when it returns
// nothing. Exceptions pass unchanged.
template <class F, class... Args>
auto DevoidInvoke(F const& f, Args&&... args)
{
    using R = std::remove_cvref_t<std::invoke_result_t<F const&, Args&&...>>;
    return Devoid<R>::invoke(f, std::forward<Args>(args)...);
}

} // namespace Vistrel
