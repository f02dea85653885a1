#pragma once

// The passes of every frame driver, from their list (`FramePasses.inc`). A driver's frame is a
// table of its steps (pass, whether it runs, what it does) that a `FramePassWalk` runs in order:
// each step that runs does so inside its pass's named section of the command stream (a
// debugger's capture shows it, and the pass timings, `FramePassTimes`, name it). A table whose
// steps leave the list's order, or hold another driver's pass, is an error: logged, counted
// (`FramePassWalk::misorderedSteps`, which the frame's tests read) and still run.
// `frame/README.md` lists the same names in the same order, which a test compares.

#include "rhi/RenderExecutor.h"

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <type_traits>
#include <utility>

namespace vistrel::renderer::rl {

enum class FrameDriver : std::size_t {
#define VISTREL_FRAME_DRIVER(driver) driver,
#define VISTREL_FRAME_PASS(driver, pass)
#include "rl/frame/FramePasses.inc"
#undef VISTREL_FRAME_PASS
#undef VISTREL_FRAME_DRIVER
};

enum class FramePass : std::size_t {
#define VISTREL_FRAME_DRIVER(driver)
#define VISTREL_FRAME_PASS(driver, pass) pass,
#include "rl/frame/FramePasses.inc"
#undef VISTREL_FRAME_PASS
#undef VISTREL_FRAME_DRIVER
};

namespace detail {

struct FramePassEntry {
    FrameDriver driver;
    std::string_view name;
};

} // namespace detail

// Every pass's driver and name, by `FramePass`; the names are literals (the command stream takes
// them as C strings).
inline constexpr std::array FramePassList{
#define VISTREL_FRAME_DRIVER(driver)
#define VISTREL_FRAME_PASS(driver, pass) detail::FramePassEntry{FrameDriver::driver, #pass},
#include "rl/frame/FramePasses.inc"
#undef VISTREL_FRAME_PASS
#undef VISTREL_FRAME_DRIVER
};

inline constexpr std::array FrameDriverNames{
#define VISTREL_FRAME_DRIVER(driver) std::string_view(#driver),
#define VISTREL_FRAME_PASS(driver, pass)
#include "rl/frame/FramePasses.inc"
#undef VISTREL_FRAME_PASS
#undef VISTREL_FRAME_DRIVER
};

inline constexpr std::size_t FramePassCount = FramePassList.size();

constexpr std::string_view frameName(FramePass pass)
{
    return FramePassList[std::size_t(pass)].name;
}

constexpr FrameDriver frameDriver(FramePass pass)
{
    return FramePassList[std::size_t(pass)].driver;
}

constexpr std::string_view frameDriverName(FrameDriver driver)
{
    return FrameDriverNames[std::size_t(driver)];
}

// A driver's passes are written together: a walk's order is the order of the list.
constexpr bool EachDriversPassesTogether()
{
    for (std::size_t i = 1; i < FramePassCount; ++i) {
        for (std::size_t j = 0; j + 1 < i; ++j) {
            if (FramePassList[j].driver == FramePassList[i].driver
                && FramePassList[i - 1].driver != FramePassList[i].driver) {
                return false;
            }
        }
    }
    return true;
}
static_assert(EachDriversPassesTogether(), "a driver's passes stand together in FramePasses.inc");

// One pass's part of the command stream, from construction to destruction: its named section and
// its timestamps. Render thread.
class FramePassScope {
public:
    FramePassScope(rhi::RenderExecutor& executor, FramePass pass);
    ~FramePassScope();
    FramePassScope(const FramePassScope&) = delete;
    FramePassScope& operator=(const FramePassScope&) = delete;

private:
    rhi::RenderExecutor& m_executor;
};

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
