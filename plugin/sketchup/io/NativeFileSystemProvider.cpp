#include "io/NativeFileSystemProvider.h"

#include "RegularFileRead.h"
#include "SafeFileWrite.h"

#include <cstdint>
#include <filesystem>
#include <stdexcept>

namespace FileSystem {

namespace fs = std::filesystem;

std::vector<char> NativeFileSystemProvider::ReadAllBytes(const std::string& path)
{
    // Only a regular file within the bound is read: a FIFO would wait for a writer, a device
    // never end.
    std::vector<char> bytes;
    std::string reason;
    if (!vistrel::filewriting::readRegularFile(path, MaximumReadBytes, bytes, reason)) {
        throw std::runtime_error("Cannot read " + path + ": " + reason);
    }
    return bytes;
}

void NativeFileSystemProvider::WriteAllBytes(const std::string& path, const std::vector<char>& bytes)
{
    // Replaced whole: a failed write keeps the earlier file.
    std::string reason;
    if (!vistrel::filewriting::replaceFileContent(path, bytes.data(), bytes.size(), reason)) {
        throw std::runtime_error("Cannot write " + path + ": " + reason);
    }
}

bool NativeFileSystemProvider::Exists(const std::string& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}

void NativeFileSystemProvider::Delete(const std::string& path)
{
    if (!fs::remove(path)) {
        throw fs::filesystem_error("Cannot delete", path, std::make_error_code(std::errc::no_such_file_or_directory));
    }
}

bool NativeFileSystemProvider::DirectoryExists(const std::string& path)
{
    std::error_code error;
    return fs::is_directory(path, error);
}

void NativeFileSystemProvider::CreateDirectory(const std::string& path)
{
    fs::create_directories(path);
}

void NativeFileSystemProvider::DeleteDirectory(const std::string& path, bool recursive)
{
    if (recursive) {
        fs::remove_all(path);
    } else if (!fs::remove(path)) {
        throw fs::filesystem_error("Cannot delete", path, std::make_error_code(std::errc::no_such_file_or_directory));
    }
}

} // namespace FileSystem
