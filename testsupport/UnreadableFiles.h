#pragma once

// Paths that a reader of outside files must refuse without waiting or filling memory: a FIFO
// (opening it for reading blocks until a writer comes), a folder, a character device that never
// ends (/dev/zero) and a sparse regular file one byte larger than the reader's bound (it costs no
// disk). Each is made in `folder` on demand; the table drives a reader's refusal test.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vistrel::testing {

struct UnreadableFile {
    std::string kind;
    std::filesystem::path path;
};

// The four kinds, named by `stem` in `folder`; the sparse file holds `bound` + 1 bytes.
inline std::vector<UnreadableFile> makeUnreadableFiles(const std::filesystem::path& folder, const std::string& stem,
                                                       std::uint64_t bound)
{
    std::filesystem::create_directories(folder);
    const std::filesystem::path fifo = folder / (stem + "-fifo");
    std::filesystem::remove(fifo);
    EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << "mkfifo " << fifo;
    const std::filesystem::path directory = folder / (stem + "-folder");
    std::filesystem::create_directories(directory);
    const std::filesystem::path sparse = folder / (stem + "-sparse");
    std::ofstream(sparse, std::ios::binary).close();
    std::filesystem::resize_file(sparse, bound + 1);
    return {{"fifo", fifo}, {"folder", directory}, {"endless device", "/dev/zero"}, {"past the bound", sparse}};
}

} // namespace vistrel::testing
