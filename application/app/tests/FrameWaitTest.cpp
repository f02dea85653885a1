// The plug-in's wait for rendered frames, carried out by the world interface against a renderer in
// this process: the wait returns once frames were drawn, a long wait is refused, and without a
// renderer the failure is logged and nothing waits.
#include <gtest/gtest.h>

#include <algorithm>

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

TEST_F(FrameWait, WaitsForDrawnFramesRefusesLongWaitsAndReportsAMissingRenderer)
{
    testsupport::LogCapture capture;
    VistrelWorldApiCore world(renderer);
    world.WaitForNumFramesRendered(0);
    world.WaitForNumFramesRendered(2);
    EXPECT_EQ(linesAt(capture.logger(), Log::Level::Warning, "") + linesAt(capture.logger(), Log::Level::Error, ""), 0u)
        << ::testing::PrintToString(capture.logger().texts());

    world.WaitForNumFramesRendered(VistrelWorldApiCore::MaxFramesToWaitFor + 1);
    EXPECT_EQ(linesAt(capture.logger(), Log::Level::Warning, "WaitForNumFramesRendered(61) refused"), 1u)
        << ::testing::PrintToString(capture.logger().texts());

    Api::SetInstance(nullptr);
    world.WaitForNumFramesRendered(1);
    EXPECT_EQ(linesAt(capture.logger(), Log::Level::Error, "Vistrel_WaitForNumFramesRendered"), 1u)
        << ::testing::PrintToString(capture.logger().texts());
}

} // namespace
