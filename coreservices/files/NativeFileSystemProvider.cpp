#include "files/NativeFileSystemProvider.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "RegularFileRead.h"
#include "SafeFileWrite.h"
#include "base/Ptr.h"
#include "logging/Log.h"
#include "system/System.IO.File.h"

namespace Vistrel::FileSystem {

namespace {

void WriteFile(String const& path, char const* data, std::size_t size)
{
    std::string error;
    if (!vistrel::filewriting::replaceFileContent(std::filesystem::path(path), data, size, error)) {
        Log::Error("Could not write {}: {}", path, error);
    }
}

} // namespace

std::vector<std::uint8_t> NativeFileSystemProvider::ReadAllBytes(String const& path)
{
    return System::IO::File::ReadAllBytes(std::filesystem::path(path));
}

String NativeFileSystemProvider::ReadAllText(String const& path)
{
    // Only a regular file within the bound is read (a FIFO would wait for a writer); anything
    // else reads as no text, as a missing file does.
    std::string text;
    std::string error;
    std::error_code missing;
    if (!vistrel::filewriting::readRegularFile(std::filesystem::path(path), System::IO::File::MaximumReadBytes, text,
                                               error)
        && std::filesystem::exists(std::filesystem::path(path), missing)) {
        Log::Error("Not reading {}: {}", path, error);
    }
    return String(text);
}

void NativeFileSystemProvider::WriteAllBytes(String const& path, std::vector<std::uint8_t> const& bytes)
{
    WriteFile(path, reinterpret_cast<char const*>(bytes.data()), bytes.size());
}

void NativeFileSystemProvider::WriteAllText(String const& path, String const& text)
{
    WriteFile(path, text.data(), text.size());
}

bool NativeFileSystemProvider::Exists(String const& path)
{
    return std::filesystem::is_regular_file(std::filesystem::path(path));
}

bool NativeFileSystemProvider::DirectoryExists(String const& path)
{
    return std::filesystem::is_directory(std::filesystem::path(path));
}

void NativeFileSystemProvider::CreateDirectory(String const& path)
{
    std::filesystem::create_directories(std::filesystem::path(path));
}

void NativeFileSystemProvider::DeleteDirectory(String const& path, bool recursive)
{
    std::filesystem::path const folder(path);
    if (recursive) {
        std::filesystem::remove_all(folder);
    } else {
        std::filesystem::remove(folder);
    }
}

} // namespace Vistrel::FileSystem

namespace Vistrel {

template <>
Dependency<FileSystem::IFileSystemProvider> Instantiate<FileSystem::IFileSystemProvider>()
{
    static FileSystem::NativeFileSystemProvider theInstance;
    return Dependency<FileSystem::IFileSystemProvider>(static_cast<FileSystem::IFileSystemProvider&>(theInstance));
}

} // namespace Vistrel
