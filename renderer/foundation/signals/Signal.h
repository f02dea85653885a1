#pragma once

// Signals in the manner of the lsignal library: a signal keeps an ordered list of connected
// functions and calling it calls each of them, in the order they were connected, on the calling
// thread and under the signal's own (recursive) mutex.
//
//     lsignal::signal<void(int, int)> changed;
//     lsignal::slot owner;
//     changed.create_connection([](int before, int after) { ... }, &owner);
//     changed(1, 2);
//
// A connection ends when it is disconnected, when the slot it was made with is destroyed, or
// when the signal is destroyed. Disconnecting (or destroying the slot) from inside a call is
// safe: the function is not called again, and the call in progress finishes normally. Once a
// disconnect made on another thread returns, the function is not running and will not run.
// A function may fire the same signal again on the same thread (the mutex is recursive).

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

namespace lsignal {

class slot;

namespace detail {

class SignalCore;

// One connected function; shared between the signal's list, connection handles and the slot.
class ConnectionState {
public:
    virtual ~ConnectionState() = default;

    bool isConnected() const noexcept { return m_connected.load(std::memory_order_acquire); }
    bool isLocked() const noexcept { return m_locked.load(std::memory_order_acquire); }
    void setLocked(bool locked) noexcept { m_locked.store(locked, std::memory_order_release); }

    // Ends the connection; waits for a call of this signal in progress on another thread.
    void disconnect() noexcept;

protected:
    // Drops the stored function; called by the signal once no call can be running it.
    virtual void releaseFunction() noexcept = 0;

private:
    friend class SignalCore;
    std::atomic<bool> m_connected{true};
    std::atomic<bool> m_locked{false};
    std::weak_ptr<SignalCore> m_signal;
};

template <typename Signature>
class TypedConnectionState;

template <typename R, typename... Args>
class TypedConnectionState<R(Args...)> final : public ConnectionState {
public:
    explicit TypedConnectionState(std::function<R(Args...)> function)
        : m_function(std::move(function))
    {
    }

    std::function<R(Args...)> m_function;

protected:
    void releaseFunction() noexcept override { m_function = nullptr; }
};

// The untyped half of a signal: its mutex and its ordered connection list.
class SignalCore : public std::enable_shared_from_this<SignalCore> {
public:
    SignalCore() = default;
    SignalCore(const SignalCore&) = delete;
    SignalCore& operator=(const SignalCore&) = delete;
    ~SignalCore();

    void add(const std::shared_ptr<ConnectionState>& connection);
    void remove(ConnectionState& connection) noexcept;
    void removeAll() noexcept;

    // Guards the list and every call of the signal.
    std::recursive_mutex m_mutex;
    // Connections in connection order; disconnected entries stay until no call runs.
    std::vector<std::shared_ptr<ConnectionState>> m_connections;
    // Depth of calls in progress (only the thread that holds m_mutex can be calling).
    int m_callDepth = 0;
    bool m_locked = false;

    // Erases disconnected entries when no call is in progress; m_mutex must be held.
    void compact() noexcept;
};

// Keeps the call depth right when a connected function throws.
class CallDepthGuard {
public:
    explicit CallDepthGuard(SignalCore& core) noexcept
        : m_core(core)
    {
        ++m_core.m_callDepth;
    }
    ~CallDepthGuard()
    {
        if (--m_core.m_callDepth == 0) {
            m_core.compact();
        }
    }
    CallDepthGuard(const CallDepthGuard&) = delete;
    CallDepthGuard& operator=(const CallDepthGuard&) = delete;

private:
    SignalCore& m_core;
};

} // namespace detail

// A handle to one connection. Copies refer to the same connection; a default one refers to none.
// Dropping a handle does not end the connection.
class connection {
public:
    connection() = default;
    explicit connection(std::shared_ptr<detail::ConnectionState> state)
        : m_state(std::move(state))
    {
    }

    void disconnect() noexcept
    {
        if (m_state) {
            m_state->disconnect();
        }
    }
    bool connected() const noexcept { return m_state && m_state->isConnected(); }
    // A locked connection is skipped when the signal is called.
    bool is_locked() const noexcept { return m_state && m_state->isLocked(); }
    void set_lock(bool locked) noexcept
    {
        if (m_state) {
            m_state->setLocked(locked);
        }
    }

    bool operator==(const connection& other) const noexcept { return m_state == other.m_state; }

private:
    std::shared_ptr<detail::ConnectionState> m_state;
};

// Owner of connections: every connection made with a slot ends when the slot is destroyed.
// Classes may derive from it and pass `this`; a slot is neither copied nor moved with its owner
// (a copy starts without connections).
class slot {
public:
    slot() = default;
    slot(const slot&) noexcept {}
    slot& operator=(const slot&) noexcept { return *this; }
    virtual ~slot();

    // Ends every connection made with this slot; the slot can be used again afterwards.
    void disconnect_all() noexcept;

protected:
    template <typename>
    friend class signal;
    // Records a connection that ends with this slot.
    void adopt(const connection& c);

private:
    std::mutex m_connectionsMutex;
    std::vector<connection> m_connections;
};

// Holds connections and ends them when it is destroyed (a slot that takes connections made
// without one).
class connection_cleaner : public slot {
public:
    connection_cleaner() = default;
    connection_cleaner(const connection_cleaner&) = delete;
    connection_cleaner& operator=(const connection_cleaner&) = delete;

    void add(const connection& c) { adopt(c); }
    connection_cleaner& operator+=(const connection& c)
    {
        add(c);
        return *this;
    }
    void clear() noexcept { disconnect_all(); }
};

template <typename Signature>
class signal;

template <typename R, typename... Args>
class signal<R(Args...)> {
public:
    using result_type = R;
    using callback_type = std::function<R(Args...)>;

    signal()
        : m_core(std::make_shared<detail::SignalCore>())
    {
    }
    // A copy is a new signal without connections: connections belong to the signal they were
    // made on.
    signal(const signal&)
        : signal()
    {
    }
    signal& operator=(const signal&) noexcept { return *this; }
    ~signal() { m_core->removeAll(); }

    // Connects a function; with an owner the connection also ends when the owner is destroyed.
    connection create_connection(callback_type function, slot* owner = nullptr)
    {
        auto state = std::make_shared<detail::TypedConnectionState<R(Args...)>>(std::move(function));
        m_core->add(state);
        connection handle(std::move(state));
        if (owner != nullptr) {
            owner->adopt(handle);
        }
        return handle;
    }
    connection connect(callback_type function, slot* owner = nullptr)
    {
        return create_connection(std::move(function), owner);
    }
    // Connects a member function of an object that is its own slot owner.
    template <typename T, typename U>
    connection connect(T* object, U (T::*member)(Args...), slot* owner = nullptr)
    {
        return create_connection(
            [object, member](Args... args) { return (object->*member)(std::forward<Args>(args)...); }, owner);
    }

    void disconnect(connection& c) noexcept { c.disconnect(); }
    void disconnect_all() noexcept { m_core->removeAll(); }

    // A locked signal calls nothing.
    void set_lock(bool locked)
    {
        std::lock_guard lock(m_core->m_mutex);
        m_core->m_locked = locked;
    }
    bool is_locked() const
    {
        std::lock_guard lock(m_core->m_mutex);
        return m_core->m_locked;
    }

    // Number of live connections.
    std::size_t size() const
    {
        std::lock_guard lock(m_core->m_mutex);
        std::size_t count = 0;
        for (const auto& c : m_core->m_connections) {
            count += c->isConnected() ? 1 : 0;
        }
        return count;
    }

    // Calls every connected function in connection order; functions connected during the call
    // are first called by the next call. For a result type, answers the last function's result
    // (a value-initialised R when nothing was called).
    R operator()(Args... args) const
    {
        // Keeps the list alive should a function destroy the signal's owner.
        std::shared_ptr<detail::SignalCore> core = m_core;
        std::lock_guard lock(core->m_mutex);
        if constexpr (std::is_void_v<R>) {
            if (core->m_locked) {
                return;
            }
            detail::CallDepthGuard depth(*core);
            const std::size_t count = core->m_connections.size();
            for (std::size_t i = 0; i < count; ++i) {
                auto* state = static_cast<detail::TypedConnectionState<R(Args...)>*>(core->m_connections[i].get());
                if (state->isConnected() && !state->isLocked() && state->m_function) {
                    state->m_function(args...);
                }
            }
        } else {
            R result{};
            if (core->m_locked) {
                return result;
            }
            detail::CallDepthGuard depth(*core);
            const std::size_t count = core->m_connections.size();
            for (std::size_t i = 0; i < count; ++i) {
                auto* state = static_cast<detail::TypedConnectionState<R(Args...)>*>(core->m_connections[i].get());
                if (state->isConnected() && !state->isLocked() && state->m_function) {
                    result = state->m_function(args...);
                }
            }
            return result;
        }
    }

private:
    std::shared_ptr<detail::SignalCore> m_core;
};

} // namespace lsignal
