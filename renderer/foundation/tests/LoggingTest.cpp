#include "foundation/filesystem/FileUtils.h"
#include "foundation/log/Logging.h"
#include "foundation/log/RollingFileAppender.h"

#include "PrivateDataHome.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace logging_test {

using foundation_test::PrivateDataHome;
namespace fs = std::filesystem;

class LoggingTest : public ::testing::Test {
protected:
    void SetUp() override { plog::shutdown(); }
    void TearDown() override
    {
        Log::SetInterceptCallback({});
        plog::shutdown();
    }

    std::string logFileText()
    {
        Log::Flush();
        std::string text;
        EXPECT_TRUE(util::ReadFileToString(text, Log::GetLogFilePath()));
        return text;
    }

    PrivateDataHome dataHome;
};

TEST_F(LoggingTest, WritesAdmittedRecordsToTheFileInTheFixedFormat)
{
    Log::InitializeLogging(false);
    EXPECT_EQ(Log::GetLogFilePath(), dataHome.path() / "Vistrel" / "Logs" / "VistrelRenderer.log");
    PLOG_INFO << "renderer started";
    PLOG_WARNING << "low memory " << 3;
    PLOG_DEBUG << "not admitted at INFO";
    PLOG_VERBOSE << "not admitted either";

    const std::string text = logFileText();
    const std::regex infoLine(
        R"(\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \[\d+\] \[INFO\] \[[^\]]*TestBody\(\)@\d+\] renderer started\n)");
    EXPECT_TRUE(std::regex_search(text, infoLine)) << text;
    EXPECT_NE(text.find("[WARN] "), std::string::npos);
    EXPECT_NE(text.find("] low memory 3\n"), std::string::npos);
    EXPECT_EQ(text.find("admitted"), std::string::npos);
}

TEST_F(LoggingTest, LaterCallsOnlyAddWhatIsMissing)
{
    std::vector<std::string> intercepted;
    Log::SetInterceptCallback([&](plog::Severity, const std::string& line) { intercepted.push_back(line); });
    Log::InitializeLogging(false);
    PLOG_INFO << "before interception";
    Log::InitializeLogging(true);
    Log::InitializeLogging(true);
    Log::InitializeLogging(false);
    PLOG_ERROR << "intercepted once";

    ASSERT_EQ(intercepted.size(), 1u);
    EXPECT_NE(intercepted[0].find("[ERROR] "), std::string::npos);
    EXPECT_TRUE(intercepted[0].ends_with("] intercepted once"));
    const std::string text = logFileText();
    // Each line reaches the file once, however often logging was initialised.
    EXPECT_EQ(text.find("intercepted once"), text.rfind("intercepted once"));
    EXPECT_NE(text.find("before interception"), std::string::npos);
}

TEST_F(LoggingTest, KeepsTheSeverityOfALogThatAlreadyExists)
{
    plog::init(plog::warning);
    Log::InitializeLogging(false);
    PLOG_INFO << "dropped";
    PLOG_WARNING << "kept";
    const std::string text = logFileText();
    EXPECT_EQ(text.find("dropped"), std::string::npos);
    EXPECT_NE(text.find("kept"), std::string::npos);
}

TEST_F(LoggingTest, ANewLoggerGetsTheFileAgain)
{
    Log::InitializeLogging(false);
    PLOG_INFO << "first logger";
    plog::shutdown();
    Log::InitializeLogging(false);
    PLOG_INFO << "second logger";
    const std::string text = logFileText();
    EXPECT_NE(text.find("first logger"), std::string::npos);
    EXPECT_NE(text.find("second logger"), std::string::npos);
}

TEST_F(LoggingTest, VectorsGoIntoRecordsWithoutBlanks)
{
    Log::InitializeLogging(false);
    PLOG_INFO << "resize " << glm::uvec2(1280, 720) << " to " << glm::vec3(1.5f, 2.0f, -3.0f) << glm::ivec3(1, 2, 3);
    EXPECT_NE(logFileText().find("] resize (1280,720) to (1.5,2,-3)(1,2,3)\n"), std::string::npos);
}

TEST_F(LoggingTest, TheFileRollsOverAndKeepsABoundedNumberOfFiles)
{
    const fs::path file = dataHome.path() / "roll" / "test.log";
    auto appender = std::make_shared<Log::RollingFileAppender>(file, 2048, 2);
    plog::init(plog::info).addAppender(appender);
    for (int i = 0; i < 200; ++i) {
        PLOG_INFO << "line " << i << " of the rolling file test";
    }
    appender->flush();
    EXPECT_TRUE(fs::exists(file));
    EXPECT_TRUE(fs::exists(dataHome.path() / "roll" / "test.1.log"));
    EXPECT_TRUE(fs::exists(dataHome.path() / "roll" / "test.2.log"));
    EXPECT_FALSE(fs::exists(dataHome.path() / "roll" / "test.3.log"));
    EXPECT_LE(fs::file_size(file), 2048u);
    std::string text;
    ASSERT_TRUE(util::ReadFileToString(text, file));
    EXPECT_NE(text.find("line 199 of"), std::string::npos);
}

TEST_F(LoggingTest, AFileThatCannotBeOpenedLeavesALogWithoutIt)
{
    // A regular file where the log folder should be.
    fs::create_directories(dataHome.path() / "Vistrel");
    std::ofstream(dataHome.path() / "Vistrel" / "Logs") << "in the way";
    testing::internal::CaptureStderr();
    Log::InitializeLogging(false);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("Could not open the log file"), std::string::npos);
    ASSERT_NE(plog::get(), nullptr);
    EXPECT_TRUE(plog::isEnabled(plog::info));
    PLOG_INFO << "still fine";
}

} // namespace logging_test
