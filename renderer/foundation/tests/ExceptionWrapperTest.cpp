/*
 * Runs small callables through the exception wrapper and checks what comes out: the returned bool,
 * the callbacks and their order, the log text and severity, and the number of crash report entries
 * on disk. A parameter table drives the main test, so one body covers the normal case and four
 * kinds of throw. Separate tests cover the shorter wrapper forms, callbacks that throw themselves,
 * nested exceptions and exceptions requested through Crasher. A LogCapture is created before the
 * code under test runs and is queried afterwards.
 */
#include "foundation/crash/CloseException.h"
#include "foundation/crash/CrashReport.h"
#include "foundation/crash/Crasher.h"
#include "foundation/crash/ExceptionWrapper.h"
#include "foundation/crash/FatalException.h"

#include "LogCapture.h"
#include "PrivateDataHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace exceptionwrapper_test {

using foundation_test::LogCapture;
namespace fs = std::filesystem;

// Counts directory entries of whatever kind, so callers compare a count before with a count after
// instead of expecting a fixed number. A directory that does not exist yet counts as zero.
size_t crashReportCount()
{
    std::error_code error;
    // The error_code overload turns a missing path into a plain false. The directory_iterator
    // constructor below would throw on it.
    if (!fs::is_directory(getCrashReportDirectory(), error)) {
        return 0;
    }
    return static_cast<size_t>(
        std::distance(fs::directory_iterator(getCrashReportDirectory()), fs::directory_iterator()));
}

// One row of the table: a body to run and everything the wrapper must do in response.
struct ThrowCase {
    const char* name;
    std::function<void()> body;
    bool completes;
    plog::Severity severity;
    // An empty text switches off the log checks, and then the severity of the row is not looked at
    // either.
    std::string logLine;
    bool writesReport;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// ThrowCase. It makes failure messages show the row's name.
void PrintTo(const ThrowCase& c, std::ostream* os)
{
    *os << c.name;
}

class ExceptionWrapperTest : public ::testing::TestWithParam<ThrowCase> {};

// The body's outcome decides the answer, the log line, the crash report, whether the
// exception callback runs, and the reason the finally callback gets, which always runs last.
TEST_P(ExceptionWrapperTest, LogsReportsAndCallsFinallyWithTheReason)
{
    const ThrowCase& c = GetParam();
    foundation_test::PrivateDataHome dataHome;
    LogCapture log;
    const size_t reportsBefore = crashReportCount();
    std::vector<std::string> calls;
    // Stays empty until the finally callback runs, which keeps "never called" apart from every
    // real reason.
    std::optional<FinallyCallReason> reason;
    // Both callbacks append to the same vector, so one comparison checks which of them ran, how
    // often and in what order.
    const bool result = wrapWithExceptionHandler(
        "Worker", c.body, [&] { calls.push_back("exception"); },
        [&](FinallyCallReason r) {
            calls.push_back("finally");
            reason = r;
        });
    EXPECT_EQ(result, c.completes);
    // Must be fatal: the next check dereferences the optional.
    ASSERT_TRUE(reason.has_value());
    EXPECT_EQ(*reason, c.completes ? FinallyCallReason::Completed : FinallyCallReason::ExceptionCaught);
    const std::vector<std::string> expectedCalls =
        c.completes ? std::vector<std::string>{"finally"} : std::vector<std::string>{"exception", "finally"};
    EXPECT_EQ(calls, expectedCalls);
    if (!c.logLine.empty()) {
        const auto lines = log.lines();
        ASSERT_FALSE(lines.empty());
        // The outcome has to be the first captured line; later lines are not restricted.
        EXPECT_EQ(lines.front().message, c.logLine);
        EXPECT_EQ(lines.front().severity, c.severity);
    }
    EXPECT_EQ(crashReportCount(), reportsBefore + (c.writesReport ? 1 : 0));
}

// The int 42 does not derive from std::exception, so just a catch-all handler can take it and the
// log has no message text to show. Of the four throwing rows, "close" is the one without a report:
// it expects false, ExceptionCaught, the calls "exception" then "finally", a warning, and an
// unchanged count. The row names become part of the test names and must therefore be unique.
INSTANTIATE_TEST_SUITE_P(
    Table, ExceptionWrapperTest,
    ::testing::Values(ThrowCase{"normal", [] {}, true, plog::none, "", false},
                      ThrowCase{"close", [] { throw CloseException("Close on RendererError!"); }, false, plog::warning,
                                "Caught close-exception in Worker: Close on RendererError!", false},
                      ThrowCase{"fatal", [] { throw FatalException("device gone"); }, false, plog::fatal,
                                "Caught fatal exception in Worker: device gone", true},
                      ThrowCase{"standard", [] { throw std::out_of_range("index 7"); }, false, plog::error,
                                "Caught std::exception in Worker: index 7", true},
                      ThrowCase{"unknown", [] { throw 42; }, false, plog::error,
                                "Caught Unhandled(...) Exception in Worker", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExceptionWrapperFormsTest, EachFormCallsOnlyItsCallbackAndSwallowsCallbackExceptions)
{
    LogCapture log;
    int exceptionCalls = 0;
    EXPECT_FALSE(wrapWithExceptionHandlerAndExceptionCallback(
        "A", [] { throw CloseException("x"); }, [&] { ++exceptionCalls; }));
    EXPECT_EQ(exceptionCalls, 1);

    std::optional<FinallyCallReason> reason;
    EXPECT_TRUE(wrapWithExceptionHandlerAndFinallyCallback(
        "B", [] {}, [&](FinallyCallReason r) { reason = r; }));
    // An empty optional compares unequal to any value, so this also fails if the callback did not
    // run.
    EXPECT_EQ(reason, FinallyCallReason::Completed);

    // A callback that throws is logged; nothing leaves the wrapper.
    EXPECT_NO_THROW(wrapWithExceptionHandler(
        "C", [] { throw CloseException("x"); }, [] { throw std::runtime_error("in callback"); },
        [](FinallyCallReason) { throw 1; }));
    // The runtime_error keeps its text in the log, while the thrown int can only be reported as
    // unhandled. Finding both lines also shows that the failed exception callback did not stop the
    // finally callback from running.
    EXPECT_TRUE(log.contains("Caught std::exception in exception callback of C: in callback"));
    EXPECT_TRUE(log.contains("Caught Unhandled(...) Exception in finally callback of C"));
}

TEST(ExceptionWrapperFormsTest, NestedExceptionsAreLoggedLevelByLevel)
{
    LogCapture log;
    wrapWithExceptionHandlerAndExceptionCallback("Loader",
                                                 [] {
                                                     try {
                                                         throw std::runtime_error("file missing");
                                                     } catch (...) {
                                                         // std::throw_with_nested stores the exception being
                                                         // handled at that moment, so it has to be called
                                                         // inside the catch block. The outer CloseException
                                                         // then carries "file missing" with it.
                                                         std::throw_with_nested(CloseException("load failed"));
                                                     }
                                                 },
                                                 {});
    // The outer message comes first and the nested one follows on a new line, indented by one
    // space. The outer type decides the "close-exception" wording.
    EXPECT_TRUE(log.contains("Caught close-exception in Loader: load failed\n file missing"));
}

TEST(CrasherTest, ThrowsForCauseOneOnlyInTheRequestedPhase)
{
    LogCapture log;
    // The vector holds a phase and a cause. (1, 1) has the same cause as the throwing (5, 1)
    // below, yet MainLoop passes because the requested phase is a different one.
    EXPECT_NO_THROW(Crasher::CrashIfRequired(Crasher::CrashPhase::MainLoop, glm::ivec2(1, 1)));
    EXPECT_NO_THROW(Crasher::CrashIfRequired(Crasher::CrashPhase::MainLoop, glm::ivec2(2, 7)));
    EXPECT_THROW(Crasher::CrashIfRequired(Crasher::CrashPhase::Physics, glm::ivec2(5, 1)), Crasher::RequestedException);
    EXPECT_TRUE(log.contains("Triggering requested exception in phase 5 (unhandled exception)"));
    // Only catch-all handlers see it, so a wrapped thread reports it as of unknown type.
    EXPECT_FALSE(wrapWithExceptionHandlerAndExceptionCallback(
        "Physics", [] { Crasher::CrashIfRequired(Crasher::CrashPhase::Physics, glm::ivec2(5, 1)); }, {}));
    EXPECT_TRUE(log.contains("Caught Unhandled(...) Exception in Physics"));
}

} // namespace exceptionwrapper_test
