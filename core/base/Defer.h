#pragma once

// Scope guards: Defer runs a stored function once when it goes; Push<T> restores a variable.

#include <exception>
#include <functional>
#include <utility>

namespace Vistrel {

// Reports an action that failed while a guard ran it (written by the link library).
void ReportDeferredFailure(std::exception const* error) noexcept;

class Defer {
public:
    template <class F>
    explicit Defer(F const& action)
        : m_action(action)
    {
    }

    Defer(Defer const&) = delete;
    Defer& operator=(Defer const&) = delete;

    // Runs the action; a failing action is logged as an error, it never ends the process.
    ~Defer()
    {
        if (!m_action) {
            return;
        }
        try {
            m_action();
        } catch (std::exception const& error) {
            ReportDeferredFailure(&error);
        } catch (...) {
            ReportDeferredFailure(nullptr);
        }
    }

private:
    std::function<void()> m_action;
};

// Records the variable's current value and assigns it back when the guard goes. Constructing it
// does not change the variable: the caller changes it afterwards.
template <class T>
class Push {
public:
    explicit Push(T& variable)
        : m_restore([&variable, value = variable] { variable = value; })
    {
    }

private:
    Defer m_restore;
};

} // namespace Vistrel
