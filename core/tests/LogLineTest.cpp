// Log lines: formatting, level filtering, markers, thread indexes and the logger's answer.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "CapturingLogger.h"
#include "logging/Log.h"

using namespace Vistrel;
using testsupport::LogCapture;

TEST(LogLine, LinesAtTheDefaultLevel)
{
    LogCapture capture;
    Log::Debug("dropped {}", 1);
    Log::Information("plain {}", 2);
    Log::Warning("Could not load: {}", std::filesystem::path("/a/b.json"));
    // An empty string still counts as content, so this writes a line holding just the level word.
    // The LogLine below receives nothing at all and writes no line.
    Log::Error() << "";
    Log::LogLine(Log::Level::Information);
    Log::LogLine(Log::Level::Warning) << "a" << String("b");
    Log::LogLine(Log::Level::Critical, "stop");
    Log::LogLine(Log::Level::Warning, "") << String() << "x";
    // Streamed items are separated by a space. The text already ends in one, which gives the two
    // spaces in "Failed:  Vistrel::Exception".
    Log::Error("Failed: ") << Exception("x");
    EXPECT_EQ(capture.logger().texts(), (std::vector<std::string>{
                                            "plain 2",
                                            "WARN Could not load: /a/b.json",
                                            "ERROR ",
                                            "WARN a b",
                                            "CRITICAL ERROR stop",
                                            "WARN  x",
                                            "ERROR Failed:  Vistrel::Exception: x",
                                        }));
}

TEST(LogLine, EnvironmentLevelFiltersBeforeTheLogger)
{
    // Level 4 lets Error through and drops Warning.
    LogCapture capture(4);
    Log::Warning("below");
    Log::Error("kept");
    EXPECT_EQ(capture.logger().texts(), (std::vector<std::string>{"ERROR kept"}));

    capture.logger().clear();
    capture.setLevel(0);
    Log::LogLine(Log::Level::Trace, "trace");
    Log::Debug("debug");
    auto texts = capture.logger().texts();
    ASSERT_EQ(texts.size(), 2u);
    // Trace and Debug lines begin with a marker that runs up to the first space. Both lines come
    // from this thread, so their markers must be equal.
    EXPECT_EQ(texts[0].substr(0, 1), "@");
    EXPECT_EQ(texts[0].substr(texts[0].find(' ')), " trace");
    EXPECT_EQ(texts[1].substr(0, texts[1].find(' ')), texts[0].substr(0, texts[0].find(' ')));
}

TEST(LogLine, EveryThreadKeepsItsOwnIndex)
{
    LogCapture capture(0);
    Log::Debug("main");
    std::thread other([] {
        Log::Debug("worker");
        Log::Debug("worker again");
    });
    other.join();
    std::set<std::string> markers;
    std::map<std::string, std::string> markerOf;
    for (std::string const& text : capture.logger().texts()) {
        // Splits at the first space: the marker in front, the message behind it as the map key.
        std::string const marker = text.substr(0, text.find(' '));
        markerOf[text.substr(text.find(' ') + 1)] = marker;
        markers.insert(marker);
    }
    EXPECT_EQ(markers.size(), 2u);
    EXPECT_EQ(markerOf["worker"], markerOf["worker again"]);
    EXPECT_NE(markerOf["worker"], markerOf["main"]);
}

TEST(LogLine, TheLoggerMayDeclineALevel)
{
    class Picky : public ILogger {
    public:
        void Log(Vistrel::Log::Level, std::string const& text) override { written.push_back(text); }
        bool IsEnabled(Vistrel::Log::Level level) override { return level >= Vistrel::Log::Level::Error; }
        std::vector<std::string> written;
    };
    // Level 0 lets Warning past the environment filter, so dropping "no" is the logger's own
    // decision. Picky is registered after the capture so that the log lines reach it.
    LogCapture levels(0);
    auto picky = std::make_shared<Picky>();
    DependencyManager::RegisterShared<ILogger>(picky);
    Log::Warning("no");
    Log::Error("yes");
    EXPECT_EQ(picky->written, (std::vector<std::string>{"ERROR yes"}));
    // Calling the logger directly skips its IsEnabled answer, so this is written although
    // Information is below Error. Without arguments the braces stay as they are.
    picky->LogInformation("direct {}");
    EXPECT_EQ(picky->written.back(), "direct {}");
}

TEST(LogLine, BadTemplatesBecomeText)
{
    LogCapture capture;
    // Two placeholders but one argument: the formatting error must end up in the line instead of
    // being thrown at the code that logs.
    Log::Information("{} and {}", 1);
    ASSERT_EQ(capture.logger().texts().size(), 1u);
    EXPECT_NE(capture.logger().texts()[0].find("format_error:argument not found"), std::string::npos);
}
