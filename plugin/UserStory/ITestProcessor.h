#pragma once

// One in-host scenario as the framework drives it: a queue of steps, the head run next, and the
// flag set once the scenario's clean-up is done. A step answers done (the next one runs on the
// next tick), failed (the scenario ends), or waiting with what it waits for: it runs again on the
// next tick, until the run's longest wait has passed and the scenario fails with that text.

#include <deque>
#include <functional>
#include <string>
#include <utility>

namespace Vistrel {

class StepResult {
public:
    enum class State { Done, Failed, Waiting };

    // true is done, false is failed: what most steps answer.
    StepResult(bool done)
        : m_state(done ? State::Done : State::Failed)
    {
    }
    static StepResult waiting(std::string awaited)
    {
        StepResult result(false);
        result.m_state = State::Waiting;
        result.m_awaited = std::move(awaited);
        return result;
    }

    State state() const { return m_state; }
    const std::string& awaited() const { return m_awaited; }

private:
    State m_state;
    std::string m_awaited;
};

class ITestProcessor {
public:
    using Step = std::function<StepResult()>;

    virtual void clearState() = 0;
    virtual std::string testName() const = 0;
    virtual std::string testCategoryName() const = 0;
    virtual ~ITestProcessor() = default;

    bool cleared = false;
    std::deque<Step> steps;
};

} // namespace Vistrel
