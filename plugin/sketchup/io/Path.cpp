#include "io/Path.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace System::IO::Path {

std::string Combine(const std::string& left, const std::string& right)
{
    if (!right.empty() && right.front() == '/') {
        return right;
    }
    if (left.empty() || left.back() == '/') {
        return left + right;
    }
    return left + "/" + right;
}

std::string Combine(const std::string& a, const std::string& b, const std::string& c)
{
    return Combine(Combine(a, b), c);
}

std::string GetFileName(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

namespace {

// Position of the extension's dot in the file name, or npos.
std::size_t extensionDot(const std::string& name)
{
    if (name.empty() || name == "." || name == "..") {
        return std::string::npos;
    }
    const auto dot = name.rfind('.');
    return dot == 0 ? std::string::npos : dot;
}

} // namespace

std::string GetFileNameWithoutExtension(const std::string& path)
{
    const std::string name = GetFileName(path);
    const auto dot = extensionDot(name);
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string GetExtension(const std::string& path)
{
    const std::string name = GetFileName(path);
    const auto dot = extensionDot(name);
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string GetDirectoryName(const std::string& path)
{
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        return path;
    }
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return std::string();
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool IsPathRooted(const std::string& path)
{
    return !path.empty() && path.front() == '/';
}

std::string GetPrivateTempFolder()
{
    // A private folder rather than predictable names in the shared temporary folder.
    const std::string folder = Combine(std::filesystem::temp_directory_path().string(),
                                       "vistrel-" + std::to_string(static_cast<unsigned long>(getuid())));
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        throw std::runtime_error("Cannot create the temporary folder " + folder);
    }
    struct stat status {};
    if (lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != getuid()
        || (status.st_mode & 077) != 0) {
        throw std::runtime_error("The temporary folder " + folder + " is not private");
    }
    return folder;
}

namespace {

// Removes the process folder, with whatever is left in it, when the process ends normally; a
// forked child that ends leaves its parent's folder alone.
struct ProcessFolderRemoval {
    std::string folder;
    pid_t owner = getpid();
    ~ProcessFolderRemoval()
    {
        if (getpid() != owner) {
            return;
        }
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

} // namespace

std::string GetProcessTempFolder()
{
    static const std::string folder = [] {
        const std::string path = Combine(GetPrivateTempFolder(), "run-" + std::to_string(static_cast<long>(getpid())));
        if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
            throw std::runtime_error("Cannot create the temporary folder " + path);
        }
        struct stat status {};
        if (lstat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != getuid()) {
            throw std::runtime_error("The temporary folder " + path + " is not this process's");
        }
        static const ProcessFolderRemoval removal{path};
        return path;
    }();
    return folder;
}

std::string GetTempFileName()
{
    return Combine(GetProcessTempFolder(), "vistrel-" + std::to_string(std::rand()));
}

const std::set<char>& GetInvalidPathChars()
{
    static const std::set<char> characters{',', '[', ']',  '{', '}', '(', ')', '!',
                                           ';', '"', '\'', '*', '?', '<', '>', '|'};
    return characters;
}

} // namespace System::IO::Path

namespace Vistrel::IO {

bool InvalidFilepathChars(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte < 32 || byte > 126 || System::IO::Path::GetInvalidPathChars().count(c) != 0;
}

bool InvalidFilenameChars(char c)
{
    return c == '/' || c == ':' || c == '\\' || InvalidFilepathChars(c);
}

} // namespace Vistrel::IO
