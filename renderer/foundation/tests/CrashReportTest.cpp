/*
 * Checks crash reports on two levels: reports written directly by a call, and reports left by a
 * process that really dies. The fatal cases run in a death-test child while the parent lists the
 * report folder before and after, then reads the one new report and the log file. For that, parent
 * and child must resolve the same data folder.
 */
#include "foundation/crash/CrashReport.h"
#include "foundation/crash/Crasher.h"
#include "foundation/crash/UnhandledExceptionTranslator.h"
#include "foundation/filesystem/FileUtils.h"
#include "foundation/log/Logging.h"

#include "LogCapture.h"
#include "PrivateDataHome.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

namespace crashreport_test {

namespace fs = std::filesystem;

std::set<fs::path> crashReports()
{
    std::set<fs::path> reports;
    std::error_code error;
    // The overload with an error code makes a folder that does not exist yet count as holding no
    // reports instead of throwing.
    if (fs::is_directory(getCrashReportDirectory(), error)) {
        for (const auto& entry : fs::directory_iterator(getCrashReportDirectory())) {
            reports.insert(entry.path());
        }
    }
    return reports;
}

// The one report that appeared since `before`, read whole; fails the test otherwise.
std::string newReport(const std::set<fs::path>& before)
{
    std::set<fs::path> added;
    for (const fs::path& report : crashReports()) {
        if (before.count(report) == 0) {
            added.insert(report);
        }
    }
    // A function that returns a value cannot use the ASSERT macros, so the count is only expected
    // and the read is guarded separately. With none added the text stays empty.
    EXPECT_EQ(added.size(), 1u);
    std::string text;
    if (!added.empty()) {
        EXPECT_TRUE(util::ReadFileToString(text, *added.begin()));
    }
    return text;
}

TEST(CrashReportTest, PathsAreUniqueAndReportsHoldCommentMemoryAndBacktrace)
{
    foundation_test::PrivateDataHome dataHome;
    const fs::path first = getNewMinidumpPath();
    // The test creates no file between the two calls, so the names must differ without an existing
    // file to avoid.
    const fs::path second = getNewMinidumpPath();
    EXPECT_NE(first, second);
    EXPECT_EQ(first.parent_path(), getCrashReportDirectory());
    EXPECT_EQ(first.extension(), ".txt");

    ASSERT_TRUE(writeMinidump(first, "Watchdog triggered"));
    std::string text;
    ASSERT_TRUE(util::ReadFileToString(text, first));
    EXPECT_NE(text.find("Comment: Watchdog triggered\n"), std::string::npos);
    EXPECT_NE(text.find("VmRSS:"), std::string::npos);
    // The frame number directly after the heading proves that at least one frame was captured.
    EXPECT_NE(text.find("Backtrace:\n#0 "), std::string::npos);
}

TEST(CrashReportTest, AnUnwritablePathIsAnsweredNotThrown)
{
    foundation_test::LogCapture log;
    // No folder can be created under /proc, even by root, so the write fails whichever user runs
    // the test.
    EXPECT_FALSE(writeMinidump("/proc/no-such-folder/report.txt", ""));
    EXPECT_FALSE(log.lines().empty());
}

TEST(UnhandledExceptionTranslatorTest, InstallsWhileAnyTranslatorLives)
{
    EXPECT_FALSE(UnhandledExceptionTranslator::isInstalled());
    // The handler in place before (the default one, or a sanitizer's) comes back at the end.
    struct sigaction before {};
    // A null new action only reads the current handler and changes nothing.
    sigaction(SIGSEGV, nullptr, &before);
    {
        UnhandledExceptionTranslator outer;
        {
            UnhandledExceptionTranslator inner;
            EXPECT_TRUE(UnhandledExceptionTranslator::isInstalled());
        }
        // The end of the inner translator must not remove the handlers while the outer one lives.
        EXPECT_TRUE(UnhandledExceptionTranslator::isInstalled());
    }
    EXPECT_FALSE(UnhandledExceptionTranslator::isInstalled());
    struct sigaction current {};
    sigaction(SIGSEGV, nullptr, &current);
    EXPECT_EQ(current.sa_handler, before.sa_handler);
}

// The death tests run their statement in a fresh child process, which dies as the signal or
// std::terminate would have it; the parent then reads the report the child left.
class UnhandledExceptionDeathTest : public ::testing::Test {
protected:
    // In this style the child starts the test program afresh and runs the test body again up to
    // the death statement. Lines ahead of that statement therefore run in both processes, and the
    // parent's own `before` is the one compared later.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    foundation_test::PrivateDataHome dataHome;
};

TEST_F(UnhandledExceptionDeathTest, AFatalSignalWritesAReportAndALogLineThenEndsTheProcess)
{
    const std::set<fs::path> before = crashReports();
    // The process must die by the signal itself, so a handler that ended in a normal exit would
    // fail here. The pattern is matched against the child's standard error, which means the
    // message has to appear there as well as in the log file.
    EXPECT_EXIT(
        {
            Log::InitializeLogging(false);
            UnhandledExceptionTranslator translator;
            Crasher::CrashIfRequired(Crasher::CrashPhase::MainLoop, glm::ivec2(2, 0));
        },
        ::testing::KilledBySignal(SIGSEGV), "Caught signal 11 \\(SIGSEGV\\)");
    const std::string report = newReport(before);
    EXPECT_NE(report.find("Signal: 11 (SIGSEGV)"), std::string::npos);
    EXPECT_NE(report.find("VmRSS:"), std::string::npos);
    EXPECT_NE(report.find("Backtrace:"), std::string::npos);
    std::string log;
    ASSERT_TRUE(util::ReadFileToString(log, Log::GetLogFilePath()));
    // The match stops before the report's path, which differs from run to run.
    EXPECT_NE(log.find("[FATAL] [signal handler] Caught signal 11 (SIGSEGV), crash report: "), std::string::npos);
}

TEST_F(UnhandledExceptionDeathTest, AnExceptionReachingTerminateIsLoggedAndReportedOnce)
{
    const std::set<fs::path> before = crashReports();
    // An exception that leaves a thread's function calls `std::terminate`, so `join` never
    // returns. The process then ends by SIGABRT, a signal that is itself caught; `newReport`
    // expects exactly one file, so the two stages together may leave only one report.
    EXPECT_EXIT(
        {
            Log::InitializeLogging(false);
            UnhandledExceptionTranslator translator;
            std::thread([] { throw std::runtime_error("render thread broke"); }).join();
        },
        ::testing::KilledBySignal(SIGABRT), "Caught signal 6 \\(SIGABRT\\)");
    const std::string report = newReport(before);
    // The exception's own text must survive into the report, not just the signal number.
    EXPECT_NE(report.find("Comment: Unhandled exception: render thread broke"), std::string::npos);
    std::string log;
    ASSERT_TRUE(util::ReadFileToString(log, Log::GetLogFilePath()));
    EXPECT_NE(log.find("[FATAL]"), std::string::npos);
    EXPECT_NE(log.find("Unhandled exception: render thread broke"), std::string::npos);
}

} // namespace crashreport_test
