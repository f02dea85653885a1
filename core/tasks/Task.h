#pragma once

// Task<T>: a promise-style result, settled once (resolved with a T or rejected with an
// exception). Handlers run synchronously on the thread that settles, reports progress, cancels
// or registers; the task never moves work to another thread.
//
// Every handler runs after the task's lock has been released, in registration order, so two
// tasks' locks are never held together and chains may be settled and cancelled from different
// threads. A settled task releases its handlers (and what they captured), so finished chains
// are freed; a cancel relay refers to its source weakly.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/Exception.h"
#include "base/Heap.h"
#include "base/MutexObject.h"
#include "logging/Log.h"
#include "tasks/CancelException.h"
#include "tasks/Devoid.h"

namespace Vistrel {

template <class T>
class Task;

namespace detail {

template <class T>
struct TaskValueOf {
    using type = T;
};

template <>
struct TaskValueOf<void> {
    using type = Null;
};

template <class R>
struct IsTask : std::false_type {
};

template <class U>
struct IsTask<Task<U>> : std::true_type {
    using value_type = U;
};

// Runs every handler of a pass even when one throws; the first exception leaves the pass once
// all handlers have run.
class HandlerPass {
public:
    template <class F>
    void run(F&& call) noexcept
    {
        try {
            call();
        } catch (...) {
            if (!m_first) {
                m_first = std::current_exception();
            }
        }
    }

    void finish() const
    {
        if (m_first) {
            std::rethrow_exception(m_first);
        }
    }

private:
    std::exception_ptr m_first;
};

} // namespace detail

template <class T>
class Task {
public:
    using Value = typename detail::TaskValueOf<T>::type;
    using ResolveHandler = std::function<void(Value const&)>;
    using RejectHandler = std::function<void(std::exception const&)>;
    using FinallyHandler = std::function<void()>;
    using ProgressHandler = std::function<void(double)>;
    using CancelHandler = std::function<void()>;

    enum State : std::int32_t {
        Pending = 0,
        Resolved = 1,
        Rejected = 2,
    };

    // The shared state. Its lock guards the handler lists; handlers are called without it.
    class Data : public MutexObject {
    public:
        Data() = default;
        ~Data();

        // The number of handlers ever registered (a dropped cancel handler does not count).
        std::int32_t subscribers() const noexcept { return m_registered.load(); }

    private:
        friend class Task;

        struct Handlers {
            std::vector<ResolveHandler> resolve;
            std::vector<RejectHandler> reject;
            std::vector<FinallyHandler> finally;
            std::vector<ProgressHandler> progress;
            std::vector<CancelHandler> cancel;
        };

        void setResult(Value const& value)
        {
            m_result = [value](ResolveHandler const& handler) { handler(value); };
            m_state.store(Resolved);
        }

        void setError(std::exception const& error)
        {
            m_error = Exception(error);
            m_cancelRejection = dynamic_cast<CancelException const*>(&error) != nullptr;
            m_state.store(Rejected);
        }

        Handlers m_handlers;
        std::atomic<std::int32_t> m_state{Pending};
        std::function<void(ResolveHandler const&)> m_result;
        Exception m_error{"Exception"};
        std::atomic<std::int32_t> m_registered{0};
        bool m_hadRejectHandler = false;
        bool m_cancelRejection = false;
    };

    // A handle that does not keep the state alive.
    class Weak {
    public:
        Weak() = default;
        std::optional<Task> lock() const;

    private:
        friend class Task;
        explicit Weak(std::weak_ptr<Data> data)
            : m_data(std::move(data))
        {
        }
        std::weak_ptr<Data> m_data;
    };

    Task() = default;
    // Resolved from the start; no handler runs.
    explicit Task(Value const& value) { m_data->setResult(value); }
    // Rejected from the start with an Exception copy of the error.
    explicit Task(std::exception const& error) { m_data->setError(error); }

    // Copies and moves share the state; a moved-from handle keeps referring to it too.
    Task(Task const&) = default;
    Task(Task&& other) noexcept
        : m_data(other.m_data)
    {
    }
    Task& operator=(Task const&) = default;
    Task& operator=(Task&& other) noexcept
    {
        m_data = other.m_data;
        return *this;
    }

    // Settles with a value; does nothing when already settled. Runs the resolve handlers, then
    // the finally handlers; an exception of a handler leaves once all of them have run.
    Task resolve(Value const& value) const
    {
        return settle([&](Data& data) { data.setResult(value); },
                      [&](typename Data::Handlers const& handlers, detail::HandlerPass& pass) {
                          for (auto const& handler : handlers.resolve) {
                              pass.run([&] { handler(value); });
                          }
                      });
    }

    Task resolve() const requires std::is_void_v<T> { return resolve(nullptr); }

    // Settles with an error. Handlers registered before see the object itself (its full type);
    // later ones see the stored Exception copy.
    Task reject(std::exception const& error) const
    {
        return settle([&](Data& data) { data.setError(error); },
                      [&](typename Data::Handlers const& handlers, detail::HandlerPass& pass) {
                          for (auto const& handler : handlers.reject) {
                              pass.run([&] { handler(error); });
                          }
                      });
    }

    // Rejects with an Exception whose message is the text as it stands.
    Task reject(String const& text) const { return reject(Exception::FromText(text)); }

    // Reports progress to the progress handlers; false when the task is no longer pending or a
    // handler cancelled it (by throwing CancelException, which rejects the task). Another
    // standard exception skips the remaining handlers for this report only.
    bool progress(double value) const
    {
        Data& data = *m_data;
        std::vector<ProgressHandler> handlers;
        {
            auto guard = data.lock();
            if (data.m_state.load() != Pending) {
                return false;
            }
            handlers = data.m_handlers.progress;
        }
        for (auto const& handler : handlers) {
            if (data.m_state.load() != Pending) {
                return false;
            }
            try {
                handler(value);
            } catch (CancelException const& cancel) {
                reject(cancel);
                return false;
            } catch (std::exception const&) {
                return true;
            }
        }
        return true;
    }

    // done / max(total, 1).
    bool progress(double done, double total) const { return progress(done / std::max(total, 1.0)); }

    // Runs the cancel handlers of a pending task. It does not settle the task itself; a cancel
    // handler that throws a standard exception rejects the task with it.
    void cancel() const
    {
        Data& data = *m_data;
        std::vector<CancelHandler> handlers;
        {
            auto guard = data.lock();
            if (data.m_state.load() != Pending) {
                return;
            }
            handlers = data.m_handlers.cancel;
        }
        for (auto const& handler : handlers) {
            if (data.m_state.load() != Pending) {
                return;
            }
            try {
                handler();
            } catch (std::exception const& error) {
                reject(error);
                return;
            }
        }
    }

    // A handler taking the value (a Task<void> also takes one without arguments). On a resolved
    // task it runs at once, inside this call.
    template <class F>
    Task& onResolve(F const& handler)
    {
        ResolveHandler resolveHandler;
        if constexpr (std::is_invocable_v<F const&, Value const&>) {
            resolveHandler = ResolveHandler(handler);
        } else {
            static_assert(std::is_void_v<T> && std::is_invocable_v<F const&>,
                          "a resolve handler takes the task's value");
            resolveHandler = [handler](Value const&) { handler(); };
        }
        Data& data = *m_data;
        {
            auto guard = data.lock();
            ++data.m_registered;
            if (data.m_state.load() == Pending) {
                data.m_handlers.resolve.push_back(std::move(resolveHandler));
                return *this;
            }
        }
        if (data.m_state.load() == Resolved) {
            data.m_result(resolveHandler);
        }
        return *this;
    }

    // On a rejected task it runs at once with the stored Exception copy.
    Task& onReject(RejectHandler const& handler)
    {
        Data& data = *m_data;
        {
            auto guard = data.lock();
            ++data.m_registered;
            data.m_hadRejectHandler = true;
            if (data.m_state.load() == Pending) {
                data.m_handlers.reject.push_back(handler);
                return *this;
            }
        }
        if (data.m_state.load() == Rejected) {
            handler(data.m_error);
        }
        return *this;
    }

    // Past reports are not repeated.
    Task& onProgress(ProgressHandler const& handler)
    {
        Data& data = *m_data;
        auto guard = data.lock();
        ++data.m_registered;
        if (data.m_state.load() == Pending) {
            data.m_handlers.progress.push_back(handler);
        }
        return *this;
    }

    // Dropped on a settled task.
    Task& onCancel(CancelHandler const& handler)
    {
        Data& data = *m_data;
        auto guard = data.lock();
        if (data.m_state.load() == Pending) {
            ++data.m_registered;
            data.m_handlers.cancel.push_back(handler);
        }
        return *this;
    }

    // Runs after the resolve or reject handlers, in either case; at once on a settled task.
    Task& onFinish(FinallyHandler const& handler)
    {
        Data& data = *m_data;
        {
            auto guard = data.lock();
            ++data.m_registered;
            if (data.m_state.load() == Pending) {
                data.m_handlers.finally.push_back(handler);
                return *this;
            }
        }
        handler();
        return *this;
    }

    bool isPending() const noexcept { return m_data->m_state.load() == Pending; }
    bool isResolved() const noexcept { return m_data->m_state.load() == Resolved; }
    bool isRejected() const noexcept { return m_data->m_state.load() == Rejected; }

    bool isCancelable() const
    {
        auto guard = m_data->lock();
        return isPending() && !m_data->m_handlers.cancel.empty();
    }

    // Pending with at least one handler.
    bool isActive() const
    {
        auto guard = m_data->lock();
        return isPending() && m_data->subscribers() > 0;
    }

    // Pending and nobody registered anything.
    bool empty() const
    {
        auto guard = m_data->lock();
        return isPending() && m_data->subscribers() == 0;
    }

    explicit operator bool() const { return !empty(); }

    // The stored error of a rejected task; null otherwise.
    Exception const* error() const noexcept { return isRejected() ? &m_data->m_error : nullptr; }

    Data const& data() const noexcept { return *m_data; }

    // Points this handle at a fresh pending state; other handles keep the old one.
    Task& reset()
    {
        m_data = Heap<Data>();
        return *this;
    }

    Weak weak() const { return Weak(m_data.weak()); }

    // Continuations. A continuation taking the value (or nothing) returns a value, nothing, or
    // a task, which is followed. The returned task settles with its outcome; a rejection passes
    // straight through, progress is reported again, and cancelling it cancels this task.
    template <class F>
    requires(!detail::IsTask<std::remove_cvref_t<F>>::value) auto then(F const& continuation)
    {
        if constexpr (std::is_invocable_v<F const&, Value const&>) {
            using R = std::remove_cvref_t<std::invoke_result_t<F const&, Value const&>>;
            if constexpr (detail::IsTask<R>::value) {
                return continueWithTask<typename detail::IsTask<R>::value_type>(
                    [continuation](Value const& value) { return continuation(value); });
            } else {
                return continueWith<R>(
                    [continuation](Value const& value) { return DevoidInvoke(continuation, value); });
            }
        } else {
            static_assert(std::is_invocable_v<F const&>, "a continuation takes the task's value or nothing");
            using R = std::remove_cvref_t<std::invoke_result_t<F const&>>;
            if constexpr (detail::IsTask<R>::value) {
                return continueWithTask<typename detail::IsTask<R>::value_type>(
                    [continuation](Value const&) { return continuation(); });
            } else {
                return continueWith<R>([continuation](Value const&) { return DevoidInvoke(continuation); });
            }
        }
    }

    // Chains this task into a given one (of the same type, or Task<void>, which drops the
    // value) and returns it; cancelling the given task cancels this one.
    template <class U>
    Task<U> then(Task<U> given)
    {
        onResolve([given](Value const& value) { given.resolve(Devoid<T>(value)); });
        onReject([given](std::exception const& error) { given.reject(error); });
        onProgress([given](double value) { given.progress(value); });
        given.onCancel(cancelRelay());
        return given;
    }

    // A Task<void> that settles with this task.
    template <class U>
    requires std::is_void_v<U> Task<void> then() { return then(Task<void>()); }

    // Recovers from an error: a resolve passes through; on a rejection the handler's value
    // (nothing for a Task<void>), thrown exception, or returned task settles the returned task.
    template <class F>
    Task except(F const& handler)
    {
        using R = std::remove_cvref_t<std::invoke_result_t<F const&, std::exception const&>>;
        Task next;
        onResolve([next](Value const& value) { next.resolve(value); });
        if constexpr (detail::IsTask<R>::value) {
            static_assert(std::is_same_v<R, Task>, "an error handler returns a task of the same type");
            onReject([next, handler](std::exception const& error) {
                try {
                    Task inner = handler(error);
                    inner.onResolve([next](Value const& value) {
                        try {
                            next.resolve(value);
                        } catch (std::exception const&) {
                        }
                    });
                    inner.onReject([next](std::exception const& innerError) { next.reject(innerError); });
                } catch (std::exception const& thrown) {
                    next.reject(thrown);
                }
            });
        } else {
            static_assert(std::is_void_v<T> || !std::is_void_v<R>,
                          "an error handler of a task with a value returns a value");
            onReject([next, handler](std::exception const& error) {
                try {
                    next.resolve(DevoidInvoke(handler, error));
                } catch (std::exception const& thrown) {
                    next.reject(thrown);
                }
            });
        }
        onProgress([next](double value) { next.progress(value); });
        next.onCancel(cancelRelay());
        return next;
    }

    // Runs the handler once this task has settled either way, then resolves the returned task.
    // A handler that throws a standard exception rejects the returned task with it.
    template <class F>
    Task<void> finally(F const& handler)
    {
        Task<void> next;
        onFinish([next, handler] {
            try {
                DevoidInvoke(handler);
            } catch (std::exception const& error) {
                next.reject(error);
                return;
            }
            next.resolve(nullptr);
        });
        onProgress([next](double value) { next.progress(value); });
        next.onCancel(cancelRelay());
        return next;
    }

    // Fills this task from the producer (a callable returning Task<T>) once: only while nobody
    // has registered anything on it, or, with retryRejected, after it was rejected (on a fresh
    // state; handles given out before keep the rejected one).
    template <class F>
    Task& cache(F const& producer, bool retryRejected)
    {
        if (!(empty() || (retryRejected && isRejected()))) {
            return *this;
        }
        reset();
        Task<void>(nullptr).then(producer).then(*this);
        return *this;
    }

private:
    template <class>
    friend class Task;

    explicit Task(Heap<Data> data)
        : m_data(std::move(data))
    {
    }

    // Sets the outcome under the lock, takes the handler lists, then (without the lock) runs
    // the outcome's handlers and the finally handlers, every one of them even when one throws.
    template <class SetOutcome, class RunOutcomeHandlers>
    Task settle(SetOutcome const& setOutcome, RunOutcomeHandlers const& runOutcomeHandlers) const
    {
        Data& data = *m_data;
        typename Data::Handlers handlers;
        {
            auto guard = data.lock();
            if (data.m_state.load() != Pending) {
                return *this;
            }
            setOutcome(data);
            handlers = std::move(data.m_handlers);
            data.m_handlers = {};
        }
        detail::HandlerPass pass;
        runOutcomeHandlers(handlers, pass);
        for (auto const& handler : handlers.finally) {
            pass.run([&] { handler(); });
        }
        handlers = {};
        pass.finish();
        return *this;
    }

    CancelHandler cancelRelay() const
    {
        return [source = weak()] {
            if (std::optional<Task> task = source.lock()) {
                task->cancel();
            }
        };
    }

    template <class R, class Call>
    Task<R> continueWith(Call call)
    {
        Task<R> next;
        onResolve([next, call](Value const& value) {
            try {
                next.resolve(call(value));
            } catch (std::exception const& error) {
                next.reject(error);
            }
        });
        relayTo(next);
        return next;
    }

    template <class R, class Call>
    Task<R> continueWithTask(Call call)
    {
        Task<R> next;
        onResolve([next, call](Value const& value) {
            try {
                Task<R> inner = call(value);
                inner.then(next);
            } catch (std::exception const& error) {
                next.reject(error);
            }
        });
        relayTo(next);
        return next;
    }

    template <class R>
    void relayTo(Task<R>& next)
    {
        onReject([next](std::exception const& error) { next.reject(error); });
        onProgress([next](double value) { next.progress(value); });
        next.onCancel(cancelRelay());
    }

    Heap<Data> m_data;
};

template <class T>
std::optional<Task<T>> Task<T>::Weak::lock() const
{
    if (std::shared_ptr<Data> data = m_data.lock()) {
        return Task(Heap<Data>::Adopt(std::move(data)));
    }
    return std::nullopt;
}

// A rejected task that nobody handled is reported once, as a warning, when its state goes.
template <class T>
Task<T>::Data::~Data()
{
    if (m_state.load() == Rejected && !m_hadRejectHandler && !m_cancelRejection) {
        try {
            Log::LogLine line(Log::Level::Warning);
            line << "Unhandled:" << m_error;
        } catch (...) {
        }
    }
}

} // namespace Vistrel
