// The reading side: a regular file within the bound is read whole or handed over in chunks, and
// whatever else a path names is refused unread, at once, with the reason.

#include "RegularFileRead.h"

#include "TestEnvironment.h"
#include "UnreadableFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace vistrel::filewriting::regular_file_read_test {

namespace fs = std::filesystem;

class RegularFileRead : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = vistrel::testing::runRoot() / "regular-file-read"
                 / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    fs::path folder;
};

TEST_F(RegularFileRead, WhatIsNoRegularFileWithinTheBoundIsRefusedUnreadWithItsReason)
{
    constexpr std::uint64_t bound = 1000;
    for (const auto& file : vistrel::testing::makeUnreadableFiles(folder, "input", bound)) {
        SCOPED_TRACE(file.kind);
        std::string text = "kept";
        std::string error;
        EXPECT_FALSE(readRegularFile(file.path, bound, text, error));
        EXPECT_EQ(text, "kept") << "the output is untouched";
        EXPECT_EQ(error.rfind(file.path.string() + " ", 0), 0u) << error;

        int chunks = 0;
        std::string streamError;
        EXPECT_FALSE(streamRegularFile(
            file.path, bound, 16, [&chunks](const char*, std::size_t) { return ++chunks > 0; }, streamError));
        EXPECT_EQ(chunks, 0);
        EXPECT_EQ(streamError, error);
    }
}

// The chunks add up to the file as it was when opened, also when the file grows meanwhile (here
// the consumer appends what it is handed to the file itself); a consumer that answers false stops.
TEST_F(RegularFileRead, ChunksStopAtTheSizeTheFileHadWhenOpened)
{
    const fs::path file = folder / "growing.bin";
    std::string original;
    for (int i = 0; i < 100; ++i) {
        original += static_cast<char>('a' + i % 26);
    }
    std::ofstream(file, std::ios::binary) << original;
    std::string handed;
    std::string error;
    std::ofstream append(file, std::ios::binary | std::ios::app);
    ASSERT_TRUE(streamRegularFile(
        file, 1000, 7,
        [&](const char* bytes, std::size_t count) {
            handed.append(bytes, count);
            append.write(bytes, static_cast<std::streamsize>(count)).flush();
            return true;
        },
        error))
        << error;
    EXPECT_EQ(handed, original);
    EXPECT_EQ(fs::file_size(file), 2 * original.size());

    std::size_t taken = 0;
    EXPECT_FALSE(streamRegularFile(
        file, 1000, 10,
        [&taken](const char*, std::size_t count) {
            taken += count;
            return taken < 30;
        },
        error));
    EXPECT_EQ(taken, 30u);

    std::vector<unsigned char> bytes;
    ASSERT_TRUE(readRegularFile(file, 1000, bytes, error)) << error;
    EXPECT_EQ(bytes.size(), 2 * original.size());
}

} // namespace vistrel::filewriting::regular_file_read_test
