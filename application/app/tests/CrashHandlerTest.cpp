// The application's crash handler in processes that really crash: a child of the test installs it
// and ends by a fatal signal. The child ends by that signal all the same, and the crash report
// folder holds its report, which names the signal, the process, the log file and the process's
// memory and has a backtrace; the log ends with the line that names the report.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "TestEnvironment.h"
#include "logging/CrashHandler.h"

namespace Vistrel::apptests {
namespace {

std::string readAll(std::filesystem::path const& file)
{
    std::ifstream stream(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
}

struct Crash {
    char const* name;
    int signal;
    void (*crash)();
};

void PrintTo(Crash const& crash, std::ostream* out)
{
    *out << crash.name;
}

class CrashHandler : public ::testing::TestWithParam<Crash> {};

TEST_P(CrashHandler, AFatalSignalWritesTheReportAndEndsTheProcessByIt)
{
    // The child runs this test again up to the crash, in a process of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Crash const& c = GetParam();
    std::filesystem::path const folder = vistrel::testing::runRoot() / "crash-handler" / c.name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::path const reports = folder / "CrashReports";
    std::filesystem::path const log = folder / "studio.log";
    std::ofstream(log) << "the log before the crash\n";

    EXPECT_EXIT(
        {
            App::CrashHandler::Install(reports, log);
            c.crash();
        },
        ::testing::KilledBySignal(c.signal), "");

    std::vector<std::filesystem::path> written;
    for (auto const& entry : std::filesystem::directory_iterator(reports)) {
        written.push_back(entry.path());
    }
    ASSERT_EQ(written.size(), 1U) << "one report";
    std::string const name = written.front().filename().string();
    EXPECT_EQ(name.rfind("VistrelStudio_", 0), 0U) << name;
    EXPECT_EQ(written.front().extension(), ".txt");
    std::string const report = readAll(written.front());
    EXPECT_NE(report.find("Signal: " + std::to_string(c.signal) + " (" + c.name + ")"), std::string::npos) << report;
    EXPECT_NE(report.find("\nLog: " + log.string() + "\n"), std::string::npos) << report;
    EXPECT_NE(report.find("\nVmRSS:"), std::string::npos) << "the process's memory: " << report;
    EXPECT_NE(report.find("\nBacktrace:\n"), std::string::npos) << report;
    std::string const logText = readAll(log);
    EXPECT_EQ(logText.rfind("the log before the crash\n", 0), 0U) << logText;
    EXPECT_NE(logText.find("VistrelStudio crashed with signal " + std::to_string(c.signal) + " (" + c.name
                           + "); its crash report: " + written.front().string() + "\n"),
              std::string::npos)
        << logText;
}

// A fault (as a null pointer's), and the abort of a failed check or an unhandled exception.
INSTANTIATE_TEST_SUITE_P(Signals, CrashHandler,
                         ::testing::Values(Crash{"SIGSEGV", SIGSEGV, [] { std::raise(SIGSEGV); }},
                                           Crash{"SIGABRT", SIGABRT, [] { std::abort(); }}),
                         [](::testing::TestParamInfo<Crash> const& info) { return std::string(info.param.name); });

} // namespace
} // namespace Vistrel::apptests
