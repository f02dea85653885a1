// The process environment: variables, endpoints, log path and the settings file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "CapturingLogger.h"
#include "Utilities/Environment.h"
#include "Utilities/JsonFiles.h"
#include "Utilities/Path.h"

using namespace Vistrel;

namespace {

char const* const EnvironmentVariables[] = {
    "VISTREL_LOG_OPEN_EXTERNALLY",
    "VISTREL_LOG_MAX_LINE_LENGTH",
    "VISTREL_LOG_PATH",
    "VISTREL_LOG_LEVEL",
    "VISTREL_DEBUG_ENABLE_TOOLS",
    "VISTREL_DEBUG_PAUSE_ON_START",
    "VISTREL_DEBUG_VERSION_OVERRIDE",
    "VISTREL_PRODUCTION_ENDPOINTS",
    "VISTREL_SERVICE_ENDPOINTS",
};

std::string ReadFile(std::filesystem::path const& path)
{
    std::ifstream stream(path, std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

void WriteFile(std::filesystem::path const& path, std::string const& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace

class EnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (char const* name : EnvironmentVariables) {
            ::unsetenv(name);
        }
        DependencyManager::Reset();
        testsupport::UsePrivateHome();
        settingsFile = Path::UserAppData(nullptr) / "settings.json";
    }

    void TearDown() override { DependencyManager::Reset(); }

    static std::shared_ptr<Environment> Fresh() { return Instantiate<Environment>().ptr(); }

    std::filesystem::path settingsFile;
};

TEST_F(EnvironmentTest, DefaultsWithoutVariables)
{
    auto environment = Fresh();
    EXPECT_EQ(environment->log.level, 2);
    EXPECT_EQ(environment->log.maxLineLength, 256);
    EXPECT_FALSE(environment->log.openExternally);
    EXPECT_EQ(environment->endpoints, Environment::Production);
    EXPECT_FALSE(environment->debug.enableTools);
    EXPECT_EQ(environment->folders.company, "Vistrel");
    EXPECT_EQ(environment->folders.application, "VistrelApp");
    std::filesystem::path const log = environment->logPath();
    EXPECT_EQ(log.parent_path(), Path::UserLogFolder());
    EXPECT_EQ(log.parent_path(), Path::UserHomeFolder() / ".local" / "state" / "Vistrel");
    std::string const name = log.filename().string();
    EXPECT_EQ(name.rfind("VistrelStudio_", 0), 0u);
    EXPECT_NE(name.find("_" + std::to_string(::getpid()) + ".log"), std::string::npos) << name;
    EXPECT_EQ(environment->logPath(), log);
}

struct VariableCase {
    std::vector<std::pair<char const*, char const*>> variables;
    int endpoints;
    bool openExternally;
    int level;
};

class EnvironmentVariables_ : public EnvironmentTest, public ::testing::WithParamInterface<VariableCase> {};

TEST_P(EnvironmentVariables_, AreReadOnceWithTheirRules)
{
    for (auto const& [name, value] : GetParam().variables) {
        ::setenv(name, value, 1);
    }
    auto environment = Fresh();
    EXPECT_EQ(environment->endpoints, GetParam().endpoints);
    EXPECT_EQ(environment->log.openExternally, GetParam().openExternally);
    EXPECT_EQ(environment->log.level, GetParam().level);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EnvironmentVariables_,
    ::testing::Values(VariableCase{{{"VISTREL_PRODUCTION_ENDPOINTS", "0"}}, 1, false, 2},
                      VariableCase{
                          {{"VISTREL_PRODUCTION_ENDPOINTS", "0"}, {"VISTREL_SERVICE_ENDPOINTS", "2"}}, 2, false, 2},
                      VariableCase{{{"VISTREL_SERVICE_ENDPOINTS", "7"}}, 7, false, 2},
                      VariableCase{{{"VISTREL_LOG_OPEN_EXTERNALLY", "true"}}, 0, false, 2},
                      VariableCase{{{"VISTREL_LOG_OPEN_EXTERNALLY", "1"}}, 0, true, 2},
                      VariableCase{{{"VISTREL_LOG_OPEN_EXTERNALLY", ""}, {"VISTREL_LOG_LEVEL", ""}}, 0, false, 2},
                      VariableCase{{{"VISTREL_LOG_LEVEL", "x"}}, 0, false, 0},
                      VariableCase{{{"VISTREL_LOG_LEVEL", "-3"}}, 0, false, -3}));

TEST_F(EnvironmentTest, EndpointTexts)
{
    EXPECT_EQ(ToString(Environment::Production), "Production");
    EXPECT_EQ(ToString(Environment::Sandbox), "Sandbox");
    EXPECT_EQ(ToString(Environment::Local), "Local");
    EXPECT_EQ(ToString(static_cast<Environment::Endpoints>(7)), "???");
    // A String made from the setting gives its name, in logs and texts alike.
    EXPECT_EQ(String(Environment::Sandbox), "Sandbox");
    EXPECT_EQ(String(Environment::Local), "Local");
    EXPECT_EQ(String(static_cast<Environment::Endpoints>(7)), "???");
    EXPECT_EQ(String(static_cast<int>(Environment::Local)), "2");
}

TEST_F(EnvironmentTest, LogPathVariableIsTakenAsItIs)
{
    ::setenv("VISTREL_LOG_PATH", "/tmp/vistrel-nowhere/x.log", 1);
    EXPECT_EQ(Fresh()->logPath(), "/tmp/vistrel-nowhere/x.log");
    EXPECT_FALSE(std::filesystem::exists("/tmp/vistrel-nowhere"));
}

TEST_F(EnvironmentTest, SettingsRoundTripKeepsOtherMembers)
{
    WriteFile(settingsFile, R"({"other": {"keep": [1, 2]}, "properties": {"language": "de"}})");
    auto environment = Fresh();
    EXPECT_EQ(environment->getValue("language", "en-US"), "de");
    EXPECT_EQ(environment->getValue("missing", "fallback"), "fallback");
    environment->setValue("a", "b");
    environment->saveSettings();

    Json const saved = LoadJson(settingsFile);
    EXPECT_EQ(saved["other"], Json::parse(R"({"keep": [1, 2]})"));
    EXPECT_EQ(saved["properties"], Json::parse(R"({"a": "b", "language": "de"})"));
    EXPECT_EQ(Fresh()->getValue("a", ""), "b");
    for (auto const& entry : std::filesystem::directory_iterator(settingsFile.parent_path())) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
    }
}

TEST_F(EnvironmentTest, MissingSettingsFileIsCreatedOnSaveWithoutAWarning)
{
    testsupport::LogCapture capture;
    auto environment = Fresh();
    EXPECT_EQ(environment->getValue("language", "en-US"), "en-US");
    // A first start has no settings file yet: that is no warning.
    EXPECT_FALSE(capture.logger().contains(Format("WARN Could not load: {}", settingsFile)));
    environment->saveSettings();
    EXPECT_EQ(LoadJson(settingsFile), Json::parse(R"({"properties": {}})"));
}

struct CorruptCase {
    char const* name;
    char const* content;
    char const* expectedError;
};

class CorruptSettings : public EnvironmentTest, public ::testing::WithParamInterface<CorruptCase> {};

// An unusable settings file used to be overwritten by the next save, losing what it held. It
// is now kept beside itself with a clear error, and the store starts empty.
TEST_P(CorruptSettings, AreKeptAndReportedBeforeTheNextSave)
{
    testsupport::LogCapture capture;
    WriteFile(settingsFile, GetParam().content);
    auto environment = Fresh();
    EXPECT_EQ(environment->getValue("language", "en-US"), "en-US");
    bool reported = false;
    for (std::string const& text : capture.logger().texts()) {
        reported = reported || text.rfind(Format("ERROR {}", GetParam().expectedError), 0) == 0;
    }
    EXPECT_TRUE(reported) << ::testing::PrintToString(capture.logger().texts());
    std::filesystem::path kept = settingsFile;
    kept += ".corrupt";
    EXPECT_TRUE(capture.logger().contains(Format("ERROR Kept the unreadable settings file as {}", kept)));

    environment->setValue("language", "fr");
    environment->saveSettings();
    EXPECT_EQ(ReadFile(kept), GetParam().content);
    EXPECT_EQ(LoadJson(settingsFile)["properties"], Json::parse(R"({"language": "fr"})"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, CorruptSettings,
    ::testing::Values(CorruptCase{"Broken", R"({"properties": {"language": "de")", "Error loading:"},
                      CorruptCase{"Array", R"([1, 2, 3])", "Settings file is not a JSON object:"},
                      CorruptCase{"NotStrings", R"({"properties": {"language": 5}})",
                                  "Settings file has properties that are not an object of strings:"}),
    [](::testing::TestParamInfo<CorruptCase> const& info) { return std::string(info.param.name); });

TEST_F(EnvironmentTest, SecondCorruptFileGetsANumberedCopy)
{
    testsupport::LogCapture capture;
    WriteFile(settingsFile, "first broken");
    Fresh()->loadSettings();
    WriteFile(settingsFile, "second broken");
    Fresh()->loadSettings();
    std::filesystem::path first = settingsFile;
    first += ".corrupt";
    std::filesystem::path second = settingsFile;
    second += ".corrupt.1";
    EXPECT_EQ(ReadFile(first), "first broken");
    EXPECT_EQ(ReadFile(second), "second broken");
}
