// A kill of one process of the main job leaves the others with a clear message and nothing
// behind: the application killed while the plug-in sends the model leaves the host running, and
// it ends cleanly; the application crashed leaves its crash report, which the host names; the
// host killed leaves the application, which says why and ends. Real
// processes under the test's X server; no shared-memory name of the link is left either way.

#include "HostRun.h"
#include "XWindow.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>

namespace vistrel::mainjob {
namespace {

using namespace std::chrono_literals;
using testing::HostRun;
using Vistrel::testing::XWindow;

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

    EXPECT_TRUE(run.waitForLine("VistrelStudio has ended unexpectedly (killed by signal 9, SIGKILL)", 60s))
        << "the plug-in tells the host that the application is gone, and how it ended";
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

// A crash of the application, made with the console's "crash" command typed into the render
// view (the console key, the command, Return): a crash report is written into the crash report
// folder, and the host says that the application ended unexpectedly and where its log and that
// report are (not that the person closed the window), and ends with 1.
TEST_F(MainJobKill, TheApplicationCrashedLeavesAReportAndTheHostSaysWhere)
{
    std::filesystem::path const logs = vistrel::testing::runRoot() / "logs-application-crashed";
    // The render view's window is named in the application's trace.
    HostRun run(HostRun::sampleHouseScript(), {}, logs, {{"VISTREL_LOG_TERMINAL_LEVEL", "2"}},
                HostRun::RenderView::Small);
    std::optional<std::string> const view = run.waitForLine("Render window ", 180s);
    ASSERT_TRUE(view) << run.logs();
    XWindow const render(static_cast<std::uint32_t>(std::stoul(view->substr(view->find("Render window ") + 14))));
    ASSERT_TRUE(run.waitForLine("VistrelStudio shows the sample house", 180s)) << run.logs();
    pid_t const application = run.applicationPid();
    ASSERT_NE(application, 0);

    // X key code 49, the key left of 1, opens the console: its dark red panel over the sky.
    render.pressKey(49);
    ASSERT_TRUE(render.waitForPixels([](std::vector<XWindow::Pixel> const& pixels, int width) {
        XWindow::Pixel const corner = pixels[static_cast<std::size_t>(5 * width + 5)];
        return corner.r > corner.b;
    })) << "the console did not open";
    // "crash" and Return (X key codes of a US keyboard).
    for (std::uint8_t key : {54, 27, 38, 39, 43, 36}) {
        render.pressKey(key);
    }
    EXPECT_TRUE(HostRun::waitForProcessEnd(application, 60s)) << "the application did not crash";

    std::optional<std::string> const ended = run.waitForLine("host: VistrelStudio ended unexpectedly", 60s);
    ASSERT_TRUE(ended) << run.logs();
    EXPECT_NE(ended->find("(process " + std::to_string(application) + ")"), std::string::npos) << *ended;
    EXPECT_NE(ended->find((logs / "application.log").string()), std::string::npos) << "where its log is: " << *ended;
    std::optional<std::string> const told = run.waitForLine("host: its crash report is ", 30s);
    ASSERT_TRUE(told) << run.logs();
    std::filesystem::path const report = told->substr(told->find(" is ") + 4);
    EXPECT_EQ(report.parent_path().filename(), "CrashReports");
    EXPECT_NE(report.filename().string().find("_" + std::to_string(application)), std::string::npos) << report;
    std::ifstream stream(report);
    std::string const text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Signal: 11 (SIGSEGV)"), std::string::npos) << text;
    EXPECT_NE(text.find("Backtrace:"), std::string::npos) << text;
    EXPECT_FALSE(run.saw("the render window was closed")) << "the person did not close it";
    EXPECT_TRUE(run.saw("VistrelStudio has ended unexpectedly (killed by signal 11, SIGSEGV)")) << run.logs();

    std::optional<int> const exit = run.waitForExit(60s);
    ASSERT_TRUE(exit) << "the host did not end\n" << run.logs();
    EXPECT_EQ(*exit, 1);
    EXPECT_TRUE(run.leftSharedMemory().empty());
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
