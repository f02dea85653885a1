#pragma once

#include "io/IFileSystemProvider.h"

#include <cstdint>

namespace FileSystem {

// The local file system. Every failure throws (std::filesystem::filesystem_error, or
// std::runtime_error naming the file for reads and writes).
class NativeFileSystemProvider final : public IFileSystemProvider {
public:
    // The largest file read whole; a larger one, and what is no regular file, is refused unread.
    static constexpr std::uint64_t MaximumReadBytes = (std::uint64_t(2) << 30) - 1;

    std::vector<char> ReadAllBytes(const std::string& path) override;
    // Creates or truncates the file; a file that cannot be written is reported, not skipped.
    void WriteAllBytes(const std::string& path, const std::vector<char>& bytes) override;
    bool Exists(const std::string& path) override;
    void Delete(const std::string& path) override;
    bool DirectoryExists(const std::string& path) override;
    void CreateDirectory(const std::string& path) override;
    void DeleteDirectory(const std::string& path, bool recursive) override;
};

} // namespace FileSystem
