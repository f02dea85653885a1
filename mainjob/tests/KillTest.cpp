// A kill of one process of the main job leaves the others with a clear message and nothing
// behind: the application killed while the plug-in sends the model leaves the host running, and
// it ends cleanly; the host killed leaves the application, which says why and ends. Real
// processes under the test's X server; no shared-memory name of the link is left either way.

#include "HostRun.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>

namespace vistrel::mainjob {
namespace {

using namespace std::chrono_literals;
using testing::HostRun;

std::filesystem::path killScript()
{
    return vistrel::testing::testSourceDir() / "scripts" / "KillTestHost.rb";
}

class MainJobKill : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "no display: run under xvfb-run";
        }
    }
};

TEST_F(MainJobKill, TheApplicationKilledDuringTheExportLeavesTheHostRunningWithAMessage)
{
    // The export's progress reaches the terminal only with the full trace.
    HostRun run(killScript(), {"application"}, vistrel::testing::runRoot() / "logs-application-killed",
                {{"VISTREL_LOG_TERMINAL_LEVEL", "2"}}, HostRun::RenderView::Small);
    // The application shows the export's first step once the plug-in has begun to read and send
    // the model; the large terrace keeps it busy for seconds after that.
    ASSERT_TRUE(run.waitForLine("Sending geometry - Started", 120s)) << run.logs();
    ASSERT_NE(run.applicationPid(), 0) << run.logs();
    ASSERT_EQ(::kill(run.applicationPid(), SIGKILL), 0);
    EXPECT_TRUE(HostRun::waitForProcessEnd(run.applicationPid(), 10s));

    EXPECT_TRUE(run.waitForLine("VistrelStudio has ended unexpectedly", 60s))
        << "the plug-in tells the host that the application is gone";
    EXPECT_TRUE(run.waitForLine("kill test: the host ends", 60s)) << "the host went on and quit";
    std::optional<int> const exit = run.waitForExit(30s);
    ASSERT_TRUE(exit) << "the host did not end\n" << run.logs();
    EXPECT_EQ(*exit, 0);
    std::vector<std::string> const left = run.leftSharedMemory();
    EXPECT_TRUE(left.empty()) << "left in /dev/shm: " << ::testing::PrintToString(left);
    if (HasFailure()) {
        std::cout << run.logs();
    }
}

TEST_F(MainJobKill, TheHostKilledLeavesTheApplicationWithAMessageAndItEnds)
{
    HostRun run(killScript(), {"host"}, vistrel::testing::runRoot() / "logs-host-killed", {},
                HostRun::RenderView::Small);
    ASSERT_TRUE(run.waitForLine("kill test: render window shown", 180s)) << run.logs();
    ASSERT_NE(run.applicationPid(), 0) << run.logs();
    pid_t const application = run.applicationPid();
    ASSERT_EQ(::kill(run.hostPid(), SIGKILL), 0);

    EXPECT_TRUE(run.waitForLine("The plug-in's process has ended without closing VistrelStudio", 30s))
        << "the application says why it closes";
    EXPECT_TRUE(HostRun::waitForProcessEnd(application, 30s)) << "the application did not end";
    std::optional<int> const exit = run.waitForExit(30s);
    ASSERT_TRUE(exit);
    EXPECT_EQ(*exit, 128 + SIGKILL);
    std::vector<std::string> const left = run.leftSharedMemory();
    EXPECT_TRUE(left.empty()) << "left in /dev/shm: " << ::testing::PrintToString(left);
    if (HasFailure()) {
        std::cout << run.logs();
    }
}

} // namespace
} // namespace vistrel::mainjob
