#include "foundation/Log.h"

#include <gtest/gtest.h>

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
