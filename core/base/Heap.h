#pragma once

// A shared, reference-counted cell that always holds an object; copies share it.

#include <memory>
#include <type_traits>

namespace Vistrel {

template <class T>
class Heap {
public:
    // Creates the object from the arguments (a default-constructed T with none).
    template <class... Args>
    requires(!(sizeof...(Args) == 1
               && (std::is_same_v<std::remove_cvref_t<Args>, Heap> && ...))) explicit Heap(Args const&... args)
        : m_object(std::make_shared<T>(args...))
    {
    }

    Heap(Heap const&) = default;
    Heap& operator=(Heap const&) = default;

    T* get() const noexcept { return m_object.get(); }
    T* operator->() const noexcept { return m_object.get(); }
    T& operator*() const noexcept { return *m_object; }
    std::shared_ptr<T> const& ptr() const noexcept { return m_object; }
    std::weak_ptr<T> weak() const noexcept { return m_object; }

    // An opaque keep-alive handle that shares ownership of the object.
    operator std::shared_ptr<void>() const noexcept { return m_object; }

    // Re-owns an object obtained from weak() and locked; object must not be empty.
    static Heap Adopt(std::shared_ptr<T> object) noexcept { return Heap(AdoptTag{}, std::move(object)); }

private:
    struct AdoptTag {};
    Heap(AdoptTag, std::shared_ptr<T> object) noexcept
        : m_object(std::move(object))
    {
    }

    std::shared_ptr<T> m_object;
};

} // namespace Vistrel
