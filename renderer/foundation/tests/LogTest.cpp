#include "foundation/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

struct CollectingAppender : plog::IAppender {
    std::vector<std::string> messages;
    void write(const plog::Record& record) override { messages.push_back(record.getMessage()); }
};

int g_composed = 0;
int composeCounted()
{
    ++g_composed;
    return 7;
}

class LogTest : public ::testing::Test {
protected:
    // Each case starts without a logger, whatever other tests of the program left.
    void SetUp() override { plog::shutdown(); }
    void TearDown() override { plog::shutdown(); }
};

TEST_F(LogTest, WritesNothingAndComposesNothingWithoutALogger)
{
    plog::shutdown();
    g_composed = 0;
    PLOG_ERROR << composeCounted();
    EXPECT_EQ(g_composed, 0);
}

// A thread that writes while the log is taken away and made again, as the tests' log captures do
// around the renderer's worker threads, writes to the logger it found or to none: the logger is
// never freed under it, and a logger made again starts as new, at the severity asked for and
// without the appenders of the one before.
TEST_F(LogTest, AThreadWritingWhileTheLogIsTakenAwayAndMadeAgainIsUnharmed)
{
    std::atomic<bool> done{false};
    std::thread writer([&done] {
        while (!done.load()) {
            PLOG_INFO << "from a worker";
        }
    });
    for (int i = 0; i < 2000; ++i) {
        plog::init(plog::verbose).addAppender(std::make_shared<CollectingAppender>());
        plog::shutdown();
    }
    done = true;
    writer.join();
    auto appender = std::make_shared<CollectingAppender>();
    plog::Logger& logger = plog::init(plog::warning);
    EXPECT_EQ(logger.getMaxSeverity(), plog::warning);
    logger.addAppender(appender);
    PLOG_INFO << "below the severity";
    PLOG_WARNING << "w";
    EXPECT_EQ(appender->messages, (std::vector<std::string>{"w"})) << "only the new appender, at the new severity";
}

TEST_F(LogTest, AdmitsOnlySeveritiesUpToTheMaximum)
{
    auto appender = std::make_shared<CollectingAppender>();
    plog::init(plog::warning).addAppender(appender);
    g_composed = 0;
    PLOG_ERROR << "e";
    PLOG_WARNING << "w";
    PLOG_INFO << "i" << composeCounted();
    EXPECT_EQ(appender->messages, (std::vector<std::string>{"e", "w"}));
    EXPECT_EQ(g_composed, 0);
}

TEST_F(LogTest, RecordCarriesFunctionSignatureAndLine)
{
    struct Capture : plog::IAppender {
        std::string function;
        int line = 0;
        void write(const plog::Record& record) override
        {
            function = record.getFunction();
            line = record.getLine();
        }
    };
    auto appender = std::make_shared<Capture>();
    plog::init(plog::verbose).addAppender(appender);
    const int expectedLine = __LINE__ + 1;
    PLOG_DEBUG << "x";
    EXPECT_NE(appender->function.find("TestBody"), std::string::npos);
    EXPECT_EQ(appender->line, expectedLine);
}

} // namespace
