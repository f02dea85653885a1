// The tests' automation channel starts only when the environment names a folder of this user's
// own that no one else may write into; otherwise it stays off (and says why in the log).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <stdlib.h>
#include <sys/stat.h>

#include "CapturingLogger.h"
#include "core/TestAutomation.h"

namespace Vistrel::apptests::automation {

using App::TestAutomation;

class AutomationFolder : public ::testing::Test {
protected:
    void SetUp() override { home = testsupport::UsePrivateHome(); }
    void TearDown() override { ::unsetenv(TestAutomation::EnvironmentName); }

    std::filesystem::path home;
};

TEST_F(AutomationFolder, OnlyAFolderOfThisUsersOwnClosedToOthersStartsTheChannel)
{
    ::unsetenv(TestAutomation::EnvironmentName);
    EXPECT_EQ(TestAutomation::StartIfAsked(), nullptr) << "off by default";

    std::filesystem::path const open = home / "open";
    std::filesystem::create_directories(open);
    ::chmod(open.c_str(), 0777);
    // A local socket's name holds about a hundred characters.
    std::filesystem::path const deep = home / std::string(100, 'd');
    std::filesystem::create_directories(deep);
    ::chmod(deep.c_str(), 0700);
    std::filesystem::path const file = home / "file";
    std::ofstream(file) << "x";
    struct Case {
        std::filesystem::path folder;
        char const* why;
    };
    for (Case const& row : {Case{home / "missing", "a folder that is not there"}, Case{file, "a file"},
                            Case{open, "a folder others may write into"}, Case{"", "an empty name"},
                            Case{deep, "a folder too deep for the socket's name"}}) {
        ::setenv(TestAutomation::EnvironmentName, row.folder.c_str(), 1);
        EXPECT_EQ(TestAutomation::StartIfAsked(), nullptr) << row.why;
        EXPECT_FALSE(std::filesystem::exists(row.folder / "automation.socket")) << row.why;
    }

    std::string folder = (std::filesystem::temp_directory_path() / "vistrel-automation-XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    std::filesystem::path const own = folder;
    ::setenv(TestAutomation::EnvironmentName, own.c_str(), 1);
    std::unique_ptr<TestAutomation> const started = TestAutomation::StartIfAsked();
    EXPECT_NE(started, nullptr);
    EXPECT_TRUE(std::filesystem::is_socket(own / "automation.socket"));
    struct stat status {};
    ASSERT_EQ(::stat((own / "automation.socket").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 077, 0u) << "only this user may connect";
    std::filesystem::remove_all(own);
}

} // namespace Vistrel::apptests::automation
