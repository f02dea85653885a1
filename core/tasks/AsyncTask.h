#pragma once

// AsyncTask: runs a callable on a thread of its own and settles the returned task on the main
// thread with its result or failure. It returns at once: the caller does not wait for the
// callable, which may therefore wait for the main thread itself.

#include <exception>
#include <functional>
#include <thread>
#include <type_traits>

#include "base/Exception.h"
#include "tasks/Devoid.h"
#include "tasks/Task.h"

namespace Vistrel {

namespace detail {

// Hands a settle step to the main thread; with no main loop to queue on, runs it on the
// calling worker thread (with a warning) so the task is still settled. Exported.
void SettleOnMainThread(std::function<void()> const& step) noexcept;

} // namespace detail

template <class F, class R = std::remove_cvref_t<std::invoke_result_t<F const&>>>
Task<R> AsyncTask(F const& callable)
{
    Task<R> result;
    std::thread([callable, result] {
        try {
            auto value = DevoidInvoke(callable);
            detail::SettleOnMainThread([result, value] { result.resolve(value); });
        } catch (std::exception const&) {
            // The failure travels as the thrown object itself, so its type (a NotFound, a
            // CancelException) is still recognisable where the task is rejected.
            detail::SettleOnMainThread([result, failure = std::current_exception()] {
                try {
                    std::rethrow_exception(failure);
                } catch (std::exception const& error) {
                    result.reject(error);
                }
            });
        } catch (...) {
            Exception failure("Worker task failed with an exception of unknown type");
            detail::SettleOnMainThread([result, failure] { result.reject(failure); });
        }
    }).detach();
    return result;
}

} // namespace Vistrel
