#pragma once

// A frame driver's body: a table of its steps (pass, whether it runs, what it does) that a
// `FramePassWalk` runs in order, each step that runs inside its pass's `FramePassScope`. A table
// whose steps leave the list's order, or hold another driver's pass, is an error: logged, counted
// (`misorderedSteps`, which the frame's tests read) and still run. Render thread; nothing throws
// but the steps themselves.

#include "rl/frame/FramePasses.h"

#include <cstddef>
#include <initializer_list>
#include <type_traits>

namespace vistrel::renderer::rl {

// A step's work, borrowed for the walk: the callable lives as long as the table that holds it.
class FrameStepWork {
public:
    template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, FrameStepWork>>>
    FrameStepWork(F&& work) // NOLINT(google-explicit-constructor): the tables hold lambdas
        : m_object(const_cast<void*>(static_cast<const void*>(&work)))
        , m_call([](void* object) { (*static_cast<std::remove_reference_t<F>*>(object))(); })
    {
    }
    void operator()() const { m_call(m_object); }

private:
    void* m_object;
    void (*m_call)(void*);
};

// One row of a driver's table: its pass, whether it runs this frame, what it does.
struct FrameStep {
    FramePass pass;
    bool runs;
    FrameStepWork work;
};

// Runs one driver's tables of steps in their order, each step that runs inside its pass's scope.
// A walk may run several tables (work between them that is no pass's, an early end): their steps
// together keep the list's order. Render thread.
class FramePassWalk {
public:
    FramePassWalk(rhi::RenderExecutor& executor, FrameDriver driver);

    void run(std::initializer_list<FrameStep> steps);
    // One step on its own, in the same walk.
    void run(FramePass pass, bool runs, FrameStepWork work) { run({FrameStep{pass, runs, work}}); }

    // Steps met out of the list's order or outside their driver's walk, in this process.
    static std::size_t misorderedSteps();

private:
    bool inOrder(FramePass pass);

    rhi::RenderExecutor& m_executor;
    FrameDriver m_driver;
    // The list's position after the last step met, as the next may start.
    std::size_t m_next = 0;
};

} // namespace vistrel::renderer::rl
