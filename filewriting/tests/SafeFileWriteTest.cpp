// Replacing a file: the new content whole, or on any failure the earlier file as it was, nothing
// left beside it, and the reason in plain words; the same for a file a writer streams by name.

#include "SafeFileWrite.h"

#include "DiskFull.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vistrel::filewriting::safe_file_write_test {

namespace fs = std::filesystem;

// Each test works in a folder of its own, emptied before and after, so that the counts entries()
// gives are exact and a file left by a run that broke off cannot change them.
class SafeFileWrite : public ::testing::Test {
protected:
    // m_folder has its value before this body runs, because its default initialiser stands at the
    // member.
    SafeFileWrite()
    {
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    ~SafeFileWrite() override { fs::remove_all(m_folder); }

    // The unnamed stream ends with its statement, so the content is flushed and closed before the
    // path is handed back. A file already there is overwritten.
    fs::path file(const std::string& name, const std::string& content) const
    {
        std::ofstream(m_folder / name, std::ios::binary) << content;
        return m_folder / name;
    }
    static std::string read(const fs::path& path)
    {
        std::ifstream stream(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    }
    // Counts files and folders directly in the test's folder, without descending. A temporary file
    // left behind shows as one entry more than expected.
    std::size_t entries() const
    {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()));
    }

    // The test's name is available here because the fixture is built while its test is already the
    // current one.
    const fs::path m_folder =
        vistrel::testing::runRoot() / "tmp" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
};

TEST_F(SafeFileWrite, ReplacesTheWholeContentAndKeepsThePermissions)
{
    // The earlier content is longer than the new one, so a write over it in place without cutting
    // it short would leave a tail that read() shows.
    const fs::path target = file("picture.png", "the earlier picture, longer than the new one");
    ::chmod(target.c_str(), 0640);
    std::string reason;
    ASSERT_TRUE(replaceFileContent(target, std::string_view("new"), reason)) << reason;
    EXPECT_EQ(read(target), "new");
    struct stat status {};
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    // The mask drops the file type bits that st_mode also carries. The new file is created with
    // 0666 less the umask, so 0640 has to come from the file it replaces.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(entries(), 1u);

    // With no bytes the write loop is skipped, yet the empty file is still created and renamed to
    // a target that did not exist.
    ASSERT_TRUE(replaceFileContent(m_folder / "new.txt", std::string_view(""), reason)) << reason;
    EXPECT_TRUE(fs::is_regular_file(m_folder / "new.txt"));
    EXPECT_EQ(fs::file_size(m_folder / "new.txt"), 0u);

    // A name as long as a folder takes: the new file beside it gets a shorter one.
    const fs::path longest = m_folder / (std::string(251, 'n') + ".png");
    // The name has 251 + 4 = 255 bytes, so any suffix would pass the limit and temporaryBeside
    // cuts the name. The first call creates the target, the second replaces it.
    ASSERT_TRUE(replaceFileContent(longest, std::string_view("long"), reason)) << reason;
    ASSERT_TRUE(replaceFileContent(longest, std::string_view("longer"), reason)) << reason;
    EXPECT_EQ(read(longest), "longer");
    EXPECT_EQ(entries(), 3u);
}

TEST_F(SafeFileWrite, AFailedWriteKeepsTheEarlierFileWholeAndSaysWhy)
{
    const std::string earlier = "the earlier picture";
    const fs::path target = file("picture.png", earlier);
    fs::create_directories(m_folder / "folder");
    const std::string large(4096, 'x');
    struct Case {
        const char* name;
        fs::path target;
        bool diskFull;
        const char* reason;
    };
    // The three cases fail at different steps: the disk while the bytes are written, the missing
    // folder when the temporary file is created, the folder as target before anything is created.
    const Case cases[] = {
        {"full disk", target, true, "cannot write"},
        {"missing folder", m_folder / "no" / "such" / "picture.png", false, "No such file or directory"},
        {"target is a folder", m_folder / "folder", false, "it is a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string reason;
        bool written = true;
        if (c.diskFull) {
            // The full disk lasts only to the end of this block, so the checks below run without
            // it.
            const vistrel::testing::DiskFull full;
            written = replaceFileContent(c.target, large, reason);
        } else {
            written = replaceFileContent(c.target, large, reason);
        }
        EXPECT_FALSE(written);
        // Only a part of the reason is compared, since the whole text can hold the temporary
        // file's name with its process id and serial number.
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        EXPECT_EQ(read(target), earlier);
        // The two entries are picture.png and the folder made above.
        EXPECT_EQ(entries(), 2u) << "nothing is left beside the target";
    }
}

// A write cut short by a kill leaves its temporary file; the next write of the target removes
// those of processes that have ended and keeps those of running ones and other files.
TEST_F(SafeFileWrite, WhatEndedWritesLeftBesideTheTargetIsRemovedByTheNextWrite)
{
    const pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    // The child leaves through _exit, so it neither runs the test program's exit handlers nor
    // flushes its copy of buffered output.
    if (ended == 0) {
        ::_exit(0);
    }
    // The child has to be waited for: until then its process id still exists, kill with signal 0
    // succeeds and its files would count as those of a running process.
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const std::string dead = std::to_string(ended);
    // The parent is used rather than this process, whose own id is skipped before kill is asked.
    const std::string alive = std::to_string(::getppid());
    const struct {
        const char* what;
        std::string name;
        bool stays;
    } leftovers[] = {
        {"of an ended process", "world.vwf.writing-" + dead + "-" + dead + "-1", false},
        {"of an ended process, streamed", "world.vwf.writing-" + dead + "-" + dead + "-7", false},
        {"of a running process", "world.vwf.writing-" + alive + "-" + alive + "-1", true},
        {"of another target", "other.vwf.writing-" + dead + "-" + dead + "-1", true},
        {"not ours", "world.vwf.writing-notes", true},
    };
    for (const auto& c : leftovers) {
        file(c.name, "partial");
    }
    // Both ways of writing clear leftovers: replaceFileContent before it creates its file,
    // FileReplacement in its constructor.
    for (const bool streamed : {false, true}) {
        SCOPED_TRACE(streamed ? "streamed" : "whole");
        std::string reason;
        if (streamed) {
            FileReplacement replacement(m_folder / "world.vwf");
            // The stream is closed at the end of this statement, before commit opens the file by
            // name to flush and rename it.
            std::ofstream(replacement.path(), std::ios::binary) << "new";
            ASSERT_TRUE(replacement.commit(reason)) << reason;
        } else {
            ASSERT_TRUE(replaceFileContent(m_folder / "world.vwf", std::string_view("new"), reason)) << reason;
        }
        EXPECT_EQ(read(m_folder / "world.vwf"), "new");
        for (const auto& c : leftovers) {
            EXPECT_EQ(fs::exists(m_folder / c.name), c.stays) << c.what;
        }
        // The first pass removed this file, so it is put back to give the streamed pass something
        // to remove.
        file(leftovers[0].name, "partial");
    }
}

TEST_F(SafeFileWrite, AStreamedFileReplacesTheTargetOnlyWhenCommitted)
{
    const fs::path target = file("video.mp4", "the earlier video");
    ::chmod(target.c_str(), 0600);
    {
        // The inner block ends without a commit, so the destructor removes the half-written file.
        FileReplacement replacement(target);
        EXPECT_EQ(replacement.path().parent_path(), m_folder) << "written beside the target";
        std::ofstream(replacement.path(), std::ios::binary) << "half a vid";
        EXPECT_EQ(read(target), "the earlier video");
    }
    EXPECT_EQ(read(target), "the earlier video") << "not committed: the target stays";
    EXPECT_EQ(entries(), 1u) << "and what was written is gone";

    FileReplacement replacement(target);
    std::ofstream(replacement.path(), std::ios::binary) << "the new video";
    std::string reason;
    ASSERT_TRUE(replacement.commit(reason)) << reason;
    EXPECT_EQ(read(target), "the new video");
    struct stat status {};
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    // The stream created the new file with default permissions; commit gave it those of the
    // target.
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    // The first commit marked the replacement as done, so this one returns before it touches any
    // file.
    EXPECT_FALSE(replacement.commit(reason)) << "a second commit has nothing to commit";
    EXPECT_EQ(entries(), 1u);

    // Nothing written, or a folder in the target's place: the reason, and nothing left.
    FileReplacement unwritten(target);
    // The constructor only picks a name and creates no file, so commit finds nothing to open.
    EXPECT_FALSE(unwritten.commit(reason));
    EXPECT_NE(reason.find("cannot open"), std::string::npos) << reason;
    fs::create_directories(m_folder / "folder");
    FileReplacement onFolder(m_folder / "folder");
    // Here a file is really written, so the count below also shows that the refused commit removed
    // it.
    std::ofstream(onFolder.path()) << "x";
    EXPECT_FALSE(onFolder.commit(reason));
    EXPECT_NE(reason.find("it is a folder"), std::string::npos) << reason;
    EXPECT_EQ(read(target), "the new video");
    EXPECT_EQ(entries(), 2u);
}

} // namespace vistrel::filewriting::safe_file_write_test
