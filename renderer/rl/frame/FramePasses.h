#pragma once

// The passes of every frame driver, from their list (`FramePasses.inc`): `FrameDriver`, `FramePass`,
// their names, and the scope that opens a pass's named section of the command stream (a
// debugger's capture shows it, and the pass timings, `FramePassTimes`, name it). A driver runs its
// steps through a `FramePassWalk` (FramePassWalk.h). Render thread.

#include "rhi/RenderExecutor.h"

#include <array>
#include <cstddef>
#include <string_view>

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

} // namespace vistrel::renderer::rl
