// The plug-in's wait for rendered frames as the application's world interface takes it, beside a
// renderer in this process: it holds nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "CapturingLogger.h"
#include "HeadlessRenderer.h"
#include "world/VistrelWorldApiCore.h"

using namespace Vistrel;

namespace {

using FrameWait = Vistrel::testing::HeadlessRenderer;

std::size_t linesAt(testsupport::CapturingLogger const& logger, Log::Level level, std::string const& part)
{
    auto const lines = logger.lines();
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](auto const& line) {
        return line.level == level && line.text.find(part) != std::string::npos;
    }));
}

// The task changes nothing in the application: a wait for more frames than the renderer will
// ever draw returns (a wait would hold this thread, and the plug-in's later tasks, for good), and
// without a renderer nothing fails.
TEST_F(FrameWait, TheApplicationNeverHoldsItsThreadForFrames)
{
    testsupport::LogCapture capture;
    VistrelWorldApiCore world(renderer);
    for (unsigned long long const count : {0ull, 2ull, 61ull, std::numeric_limits<unsigned long long>::max()}) {
        world.WaitForNumFramesRendered(count);
    }
    Api::SetInstance(nullptr);
    world.WaitForNumFramesRendered(1);
    EXPECT_EQ(linesAt(capture.logger(), Log::Level::Warning, "") + linesAt(capture.logger(), Log::Level::Error, ""), 0u)
        << ::testing::PrintToString(capture.logger().texts());
}

} // namespace
