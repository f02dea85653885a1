#pragma once

// System::EventHandler<Args...>: a .NET-style event owned by its sender. Listeners are added and
// removed by identity (the address of the std::function they were made from) and called, in
// the order of addition, on the raising thread without the lock held.

#include <functional>
#include <list>
#include <mutex>

namespace Vistrel::System {

template <class... Args>
class EventHandler {
public:
    using Function = std::function<void(Args...)>;

    class EventListener {
    public:
        // The id is the address of f: keep f at a fixed place to remove the listener later.
        EventListener(Function const& f)
            : m_fn(f)
            , m_id(&f)
        {
        }
        EventListener(EventListener const&) = default;
        EventListener& operator=(EventListener const&) = default;

        void const* id() const noexcept { return m_id; }
        bool operator==(EventListener const& other) const noexcept { return m_id == other.m_id; }

        // An empty function does nothing.
        void operator()(Args... args) const
        {
            if (m_fn) {
                m_fn(args...);
            }
        }

    private:
        Function m_fn;
        void const* m_id;
    };

    EventHandler() = default;
    EventHandler(EventHandler const&) = delete;
    EventHandler& operator=(EventHandler const&) = delete;

    void const* add(EventListener const& listener)
    {
        std::lock_guard guard(m_mutex);
        m_listeners.push_back(listener);
        return listener.id();
    }

    void const* add(Function const& f) { return add(EventListener(f)); }

    EventHandler& operator+=(Function const& f)
    {
        add(f);
        return *this;
    }

    EventHandler& operator+=(EventListener const& listener)
    {
        add(listener);
        return *this;
    }

    // Erases the first listener with the same id; false when there was none.
    bool remove(EventListener const& listener)
    {
        std::lock_guard guard(m_mutex);
        for (auto it = m_listeners.begin(); it != m_listeners.end(); ++it) {
            if (*it == listener) {
                m_listeners.erase(it);
                return true;
            }
        }
        return false;
    }

    bool operator-=(EventListener const& listener) { return remove(listener); }

    // Calls a copy of the list taken under the lock, each listener with its own copies of the
    // arguments. A listener removed during a raise may still be called in that raise; one that
    // throws ends the raise and the exception leaves.
    void call(Args... args) const
    {
        std::list<EventListener> listeners;
        {
            std::lock_guard guard(m_mutex);
            listeners = m_listeners;
        }
        for (EventListener const& listener : listeners) {
            callWithCopies(listener, args...);
        }
    }

    void Invoke(Args... args) const { call(args...); }

private:
    static void callWithCopies(EventListener const& listener, Args const&... args) { listener(args...); }

    std::list<EventListener> m_listeners;
    mutable std::mutex m_mutex;
};

} // namespace Vistrel::System
