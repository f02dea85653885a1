/*
 * Checks the file helpers against real files in a temporary folder, and the name helpers on plain
 * strings and paths. The file tests look at what failure leaves behind as well as at success:
 * buffers, output strings and existing folders must stay as they were. The last tests change
 * environment variables of the whole process and unset them at the end, because the directory
 * lookups read them.
 */
#include "foundation/filesystem/FileUtils.h"
#include "foundation/text/StringUtils.h"

#include "LogCapture.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace fileutils_test {

using foundation_test::LogCapture;
using foundation_test::TempFolder;
namespace fs = std::filesystem;
namespace fsu = util::filesystem;

// GoogleTest builds a new fixture object for each test, so files written through the folder member
// are not shared between tests.
class FileUtilsTest : public ::testing::Test {
protected:
    TempFolder folder;
};

TEST_F(FileUtilsTest, ReadFromFileRefusesFilesShorterThanAskedAndLeavesTheBufferAlone)
{
    const fs::path file = folder.write("data.bin", "abcdef");
    std::array<char, 8> buffer{};
    // A visible filler shows which bytes a read touched; zeros could be mistaken for data.
    buffer.fill('#');
    // The file holds six bytes, so asking for seven must fail before anything is copied. Asking
    // for four succeeds below and leaves the last four fillers in place.
    EXPECT_FALSE(fsu::ReadFromFile(file, 7, buffer.data()));
    EXPECT_EQ(std::string(buffer.data(), 8), "########");
    EXPECT_TRUE(fsu::ReadFromFile(file, 4, buffer.data()));
    EXPECT_EQ(std::string(buffer.data(), 8), "abcd####");
    EXPECT_FALSE(fsu::ReadFromFile(folder.path() / "missing", 1, buffer.data()));
}

TEST_F(FileUtilsTest, WriteToFileReplacesTheWholeFileAndKeepsItWhenTheWriteFails)
{
    const fs::path file = folder.write("out.bin", "old content that is long");
    const std::string content = "new";
    EXPECT_TRUE(fsu::WriteToFile(file, content.size(), content.data()));
    std::string read;
    ASSERT_TRUE(util::ReadFileToString(read, file));
    EXPECT_EQ(read, "new");
    // The old content was 24 bytes long. Writing over it without truncating would give the right
    // first three bytes but the wrong size.
    EXPECT_EQ(fsu::GetFileSize(file), 3u);

    // A folder that does not exist cannot take the file.
    EXPECT_FALSE(fsu::WriteToFile(folder.path() / "no" / "such" / "x", content.size(), content.data()));
    // The single entry is out.bin. The failed write may leave neither a temporary file nor a newly
    // made "no" folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST_F(FileUtilsTest, ReadFileToStringLeavesTheOutputAloneOnFailure)
{
    std::string out = "kept";
    EXPECT_FALSE(util::ReadFileToString(out, folder.path() / "missing"));
    EXPECT_EQ(out, "kept");
    folder.write("empty", "");
    // Reading an empty file is a success and replaces "kept" with an empty string, unlike the
    // failed read above, which changes nothing.
    EXPECT_TRUE(util::ReadFileToString(out, folder.path() / "empty"));
    EXPECT_EQ(out, "");
}

TEST_F(FileUtilsTest, ReadsAStreamFromItsPositionToTheEnd)
{
    // The length 10 is given explicitly because the text contains a NUL, at which the plain string
    // constructor would stop. Two letters, the NUL and seven letters make 10.
    std::istringstream stream(std::string("VQ\0payload", 10), std::ios::binary);
    // Skips "VQ" and the NUL, so a helper that rewound the stream would return ten bytes instead
    // of seven.
    stream.seekg(3);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(util::readIfStreamIntoVector(stream, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "payload");
}

TEST_F(FileUtilsTest, FileExistsOnlyForRegularFiles)
{
    // Has to exist before the lookups, since the last check relies on it having seen anything they
    // logged.
    LogCapture log;
    folder.write("f", "x");
    EXPECT_TRUE(fsu::FileExists(folder.path() / "f"));
    EXPECT_FALSE(fsu::FileExists(folder.path()));
    EXPECT_FALSE(fsu::FileExists(folder.path() / "missing"));
    EXPECT_TRUE(fsu::DirectoryExists(folder.path()));
    EXPECT_FALSE(fsu::DirectoryExists(folder.path() / "f"));
    // A missing file is an ordinary answer, not a warning.
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(FileUtilsTest, CopyFileToDirectoryMakesTheFolderAndHonoursOverwrite)
{
    const fs::path source = folder.write("src.txt", "one");
    // Neither "a" nor "b" exists yet, so the first copy has to create both levels.
    const fs::path destination = folder.path() / "a" / "b" / "dst.txt";
    std::string error;
    ASSERT_TRUE(fsu::CopyFileToDirectory(source, destination, false, error, false));
    EXPECT_TRUE(error.empty());

    folder.write("src.txt", "two");
    // Starts after the successful first copy, so the first captured line belongs to the refused
    // one.
    LogCapture log;
    // The third argument is the overwrite permission. With false an existing destination is an
    // error, reported both through the string and in the log.
    EXPECT_FALSE(fsu::CopyFileToDirectory(source, destination, false, error, false));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines().front().severity, plog::error);

    ASSERT_TRUE(fsu::CopyFileToDirectory(source, destination, true, error, false));
    std::string read;
    ASSERT_TRUE(util::ReadFileToString(read, destination));
    EXPECT_EQ(read, "two");

    // Permission to overwrite does not help when the source is missing.
    EXPECT_FALSE(fsu::CopyFileToDirectory(folder.path() / "missing", destination, true, error, false));
}

TEST_F(FileUtilsTest, CopyFileToDirectoryKeepsPermissionsOnlyWhenAsked)
{
    const fs::path source = folder.write("script.sh", "#!/bin/sh\n");
    // Sets exactly read, write and execute for the owner, a mode that includes the execute bit the
    // two copies are told apart by.
    fs::permissions(source, fs::perms::owner_all);
    std::string error;
    ASSERT_TRUE(fsu::CopyFileToDirectory(source, folder.path() / "kept.sh", true, error, true));
    ASSERT_TRUE(fsu::CopyFileToDirectory(source, folder.path() / "plain.sh", true, error, false));
    EXPECT_EQ(fs::status(folder.path() / "kept.sh").permissions(), fs::perms::owner_all);
    // The mask compares the execute bit alone. The source has it, so its absence shows that the
    // mode was not carried over.
    EXPECT_EQ(fs::status(folder.path() / "plain.sh").permissions() & fs::perms::owner_exec, fs::perms::none);
}

TEST(FileNameTest, RecognisesAndReplacesInvalidCharacters)
{
    EXPECT_TRUE(fsu::FileNameContainsInvalidChars("a:b"));
    EXPECT_TRUE(fsu::FileNameContainsInvalidChars("a/b"));
    EXPECT_FALSE(fsu::FileNameContainsInvalidChars("a b.png"));
    EXPECT_TRUE(fsu::PathContainsInvalidChars("dir/a?b"));
    // The path check accepts separators and the colon, which the file name check above rejects;
    // "?" is refused inside a path too.
    EXPECT_FALSE(fsu::PathContainsInvalidChars("/dir/a:b\\c"));
    // Replacement is one for one, without merging neighbours: the six characters after "w" become
    // six underscores. The dot of the extension stays.
    EXPECT_EQ(fsu::ReplaceInvalidCharsInFilename("v\\i/e<w>|\"?*:.png", L'_'), fs::path("v_i_e_w______.png"));
}

TEST(FileNameTest, TruncatesTheStemAndKeepsTheExtension)
{
    // The limit includes the extension: 8 minus the 4 characters of ".png" leaves 4 for the stem.
    // The 7 characters of "abc.png" fit unchanged.
    EXPECT_EQ(fsu::TruncateFilenameToFit("abcdefgh.png", 8), fs::path("abcd.png"));
    EXPECT_EQ(fsu::TruncateFilenameToFit("abc.png", 8), fs::path("abc.png"));
    // Characters, not bytes: four two-byte letters fit a limit of 4.
    EXPECT_EQ(fsu::TruncateFilenameToFit("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 4),
              fs::path("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"));
    // Three letters remain, which are six bytes. Cutting at three bytes would split the second
    // letter and leave invalid UTF-8.
    EXPECT_EQ(fsu::TruncateFilenameToFit("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 3), fs::path("\xc3\xa9\xc3\xa9\xc3\xa9"));
}

TEST(FileNameTest, UniqueFileNameHashesTheWholePath)
{
    // The two paths share a file name and differ in the folder, so different results prove that
    // the folder enters the hash.
    const fs::path a = fsu::GetUniqueFileName("/lights/a/profile.ies");
    const fs::path b = fsu::GetUniqueFileName("/lights/b/profile.ies");
    EXPECT_NE(a, b);
    EXPECT_EQ(a, fsu::GetUniqueFileName("/lights/a/profile.ies"));
    const std::string text = a.string();
    // Eight hash digits, an underscore and the original name. The check is fatal because substr(8)
    // throws on a shorter string.
    ASSERT_EQ(text.size(), 8u + 1u + std::string("profile.ies").size());
    // The first character that is no lowercase hex digit sits at index 8, so the eight before it
    // all are.
    EXPECT_EQ(text.find_first_not_of("0123456789abcdef"), 8u);
    EXPECT_EQ(text.substr(8), "_profile.ies");
    EXPECT_EQ(fsu::GetUniqueFileName(""), fs::path());
    // A trailing slash leaves the path without a file name, which is answered like an empty path.
    EXPECT_EQ(fsu::GetUniqueFileName("/lights/"), fs::path());
}

TEST_F(FileUtilsTest, GenerateUniqueFilenameCountsUpToTheFirstFreeName)
{
    const fs::path file = folder.path() / "view.png";
    EXPECT_EQ(fsu::GenerateUniqueFilename(file), file);
    folder.write("view.png", "x");
    folder.write("view (1).png", "x");
    // Both the plain name and "(1)" are taken, so the count moves on to 2. The number goes before
    // the extension.
    EXPECT_EQ(fsu::GenerateUniqueFilename(file), folder.path() / "view (2).png");
}

TEST_F(FileUtilsTest, CreateRelativePathFallsBackToTheCanonicalPath)
{
    folder.write("base/sub/file.txt", "x");
    const fs::path base = folder.path() / "base";
    // The detour "sub/../sub" has to be resolved before the base is taken off, otherwise it would
    // show up in the result.
    EXPECT_EQ(fsu::CreateRelativePath(base, base / "sub" / ".." / "sub" / "file.txt", true), fs::path("sub/file.txt"));
    EXPECT_EQ(fsu::CreateRelativePath(base, "relative/x", false), fs::path("relative/x"));
}

TEST(ModulePathTest, NamesTheProgramThatHoldsTheCode)
{
    const fs::path executable = fsu::GetExecutableFullPath();
    ASSERT_TRUE(executable.is_absolute());
    // Ties the test to the name of the built program; renaming the test executable means changing
    // this line.
    EXPECT_EQ(executable.filename(), "foundation_tests");
    // Linked statically into the test program, the module is the program itself.
    EXPECT_EQ(fsu::GetModuleFullPath(), fs::weakly_canonical(executable));
    EXPECT_EQ(fsu::GetModuleDirectory(), fs::weakly_canonical(executable).parent_path());
}

TEST_F(FileUtilsTest, KnownDirectoriesFollowTheUserDirsFile)
{
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    // Makes the temporary folder the configuration folder, so the user-dirs.dirs written next is
    // the one that is read.
    ASSERT_EQ(setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1), 0);
    // The literal $HOME must be expanded by the reader, and the comment line must be skipped.
    folder.write("user-dirs.dirs", "# comment\nXDG_PICTURES_DIR=\"$HOME/MyPictures\"\n");
    fs::create_directories(fs::path(home) / "MyPictures");
    EXPECT_EQ(fsu::GetKnownDirectory(fsu::KnownDirectories::Pictures), fs::path(home) / "MyPictures");
    {
        LogCapture log;
        fs::remove_all(fs::path(home) / "Desktop");
        // Desktop has neither an entry in the file nor a folder on disk, which gives an empty path
        // and a log line. The message identifies the directory by number.
        EXPECT_EQ(fsu::GetKnownDirectory(fsu::KnownDirectories::Desktop), fs::path());
        EXPECT_TRUE(log.contains("Unable to retrieve known directory: 2"));
    }
    unsetenv("XDG_CONFIG_HOME");
}

TEST(UserCacheDirectoryTest, FollowsAnAbsoluteXdgCacheHomeElseTheHomeFolder)
{
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    // A null pointer stands for an unset variable, which differs from one set to an empty string.
    // Both, like a relative path, must lead to the folder under HOME.
    const struct {
        const char* cacheHome;
        fs::path expected;
    } cases[] = {
        {nullptr, fs::path(home) / ".cache"},
        {"", fs::path(home) / ".cache"},
        {"relative/cache", fs::path(home) / ".cache"},
        {"/elsewhere/cache", "/elsewhere/cache"},
    };
    for (const auto& c : cases) {
        if (c.cacheHome != nullptr) {
            setenv("XDG_CACHE_HOME", c.cacheHome, 1);
        } else {
            unsetenv("XDG_CACHE_HOME");
        }
        // Streaming a null char pointer is not allowed, so the unset case prints a word instead.
        EXPECT_EQ(fsu::GetUserCacheDirectory(), c.expected) << (c.cacheHome ? c.cacheHome : "unset");
    }
    unsetenv("XDG_CACHE_HOME");
}

} // namespace fileutils_test
