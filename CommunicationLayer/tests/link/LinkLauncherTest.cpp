// Finding and starting the application.

#include "Communication/VistrelLinkException.h"
#include "LinkTestSupport.h"
#include "TestEnvironment.h"
#include "Utilities/AppExecutionHelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace Vistrel {
namespace {

using namespace Vistrel::testing;
namespace fs = std::filesystem;

class LinkLauncherTest : public ::testing::Test {
protected:
    void SetUp() override { unsetenv("VISTREL_APPLICATION_PATH"); }
    void TearDown() override { unsetenv("VISTREL_APPLICATION_PATH"); }

    ProcessFolder m_processFolder;
    const fs::path& m_folder = m_processFolder.path();
};

TEST_F(LinkLauncherTest, TheEnvironmentVariablesBundleIsUsedWhenTheDefaultOneIsMissing)
{
    ASSERT_FALSE(AppExecutionHelpers::IsValidApplicationPath("/Applications/VistrelStudio.app"));
    const fs::path bundle = MakePeerBundle(m_folder);
    setenv("VISTREL_APPLICATION_PATH", bundle.c_str(), 1);
    EXPECT_EQ(AppExecutionHelpers::GetVistrelApplicationPath("/Applications/VistrelStudio.app"), bundle.string());
    EXPECT_EQ(AppExecutionHelpers::GetVistrelApplicationPath(nullptr), bundle.string());

    const fs::path candidate = MakePeerBundle(m_folder / "candidate");
    EXPECT_EQ(AppExecutionHelpers::GetVistrelApplicationPath(candidate.c_str()), candidate.string());
}

TEST_F(LinkLauncherTest, WithoutAValidBundleTheLookUpFails)
{
    fs::create_directories(m_folder / "Empty.app" / "Contents" / "MacOS");
    for (const char* variable : {static_cast<const char*>(nullptr), "", "/no/such/folder"}) {
        if (variable == nullptr) {
            setenv("VISTREL_APPLICATION_PATH", (m_folder / "Empty.app").c_str(), 1);
        } else {
            setenv("VISTREL_APPLICATION_PATH", variable, 1);
        }
        try {
            AppExecutionHelpers::GetVistrelApplicationPath("/Applications/VistrelStudio.app");
            ADD_FAILURE() << (variable != nullptr ? variable : "empty bundle");
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Could not find valid Vistrel Application");
        }
    }
}

TEST_F(LinkLauncherTest, StartingWithoutChannelOrBundleIsRefused)
{
    try {
        AppExecutionHelpers::OpenVistrel(MakePeerBundle(m_folder).string(), "");
        FAIL();
    } catch (const VistrelLinkExceptionWarning& exception) {
        EXPECT_EQ(exception.description(), "VistrelLink_Impl::startAsPlugin: channelId not received.");
    }
    EXPECT_THROW(AppExecutionHelpers::OpenVistrel("", "0000ABCD"), std::runtime_error);
}

TEST_F(LinkLauncherTest, AFailedStartNamesTheBundleWithSlashes)
{
    try {
        AppExecutionHelpers::OpenVistrel("C:\\\\Program Files\\Vistrel\\Studio.app", "0000ABCD");
        FAIL();
    } catch (const VistrelLinkExceptionWrongExe& exception) {
        EXPECT_EQ(exception.description(), "Can't open VistrelStudio at path: C:/Program Files/Vistrel/Studio.app");
        EXPECT_STREQ(exception.what(), "In VistrelLink exception thrown. With description: Can't open VistrelStudio at "
                                       "path: C:/Program Files/Vistrel/Studio.app.");
    }
}

TEST_F(LinkLauncherTest, TheApplicationGetsTheChannelAsItsOnlyArgumentAndIsReapedWhenItEnds)
{
    const fs::path bundle = MakePeerBundle(m_folder);
    const fs::path pidFile = m_folder / "peer.pid";
    setenv("VISTREL_LINK_TEST_PEER_MODE", "exit", 1);
    setenv("VISTREL_LINK_TEST_PEER_PIDFILE", pidFile.c_str(), 1);
    setenv("VISTREL_APPLICATION_PATH", bundle.c_str(), 1);
    // Backslashes become slashes before the start; an empty path takes the look-up's bundle.
    std::string backslashed = bundle.string();
    for (char& c : backslashed) {
        c = c == '/' ? '\\' : c;
    }
    for (const std::string& path : {backslashed, std::string()}) {
        fs::remove(pidFile);
        AppExecutionHelpers::OpenVistrel(path, "0000ABCD");
        ASSERT_TRUE(WaitUntil([&] { return fs::exists(pidFile); }, 20s));
        pid_t pid = 0;
        std::string channel;
        std::ifstream(pidFile) >> pid >> channel;
        EXPECT_EQ(channel, "0000ABCD");
        EXPECT_TRUE(WaitUntil([&] { return !fs::exists("/proc/" + std::to_string(pid)); }, 20s))
            << "the ended application was not reaped";
    }
    unsetenv("VISTREL_LINK_TEST_PEER_MODE");
    unsetenv("VISTREL_LINK_TEST_PEER_PIDFILE");
}

TEST_F(LinkLauncherTest, ProcessIdentifierAndModuleFolder)
{
    char expected[9];
    std::snprintf(expected, sizeof expected, "%08X", static_cast<unsigned>(getpid()));
    EXPECT_EQ(AppExecutionHelpers::GetProcessIdString(), expected);
    EXPECT_EQ(fs::path(AppExecutionHelpers::GetCurrentModulePath()),
              fs::canonical(vistrel::testing::binaryDir() / "tests"));
}

TEST(LinkStringReplaceTest, ReplacesLeftToRightBehindEachInsertedText)
{
    std::string text = "a\\\\b\\c";
    AppExecutionHelpers::ReplaceAllStringOccuresnces(text, "\\\\", "/");
    EXPECT_EQ(text, "a/b\\c");
    AppExecutionHelpers::ReplaceAllStringOccuresnces(text, "\\", "/");
    EXPECT_EQ(text, "a/b/c");
    std::string growing = "aa";
    AppExecutionHelpers::ReplaceAllStringOccuresnces(growing, "a", "aa");
    EXPECT_EQ(growing, "aaaa");
}

} // namespace
} // namespace Vistrel
