// The application's folders.
#include "Utilities/Path.h"

#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <system_error>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Utilities/Environment.h"
#include "Utilities/ServiceAccess.h"
#include "base/Exception.h"
#include "logging/Log.h"
#include "text/Format.h"

namespace Vistrel::Path {

namespace {

std::filesystem::path PathSubFolder(char const* subFolder)
{
    return subFolder != nullptr ? std::filesystem::path(subFolder) : std::filesystem::path(".");
}

std::filesystem::path CompanyApplicationFolders()
{
    std::shared_ptr<Environment> environment = detail::CurrentService<Environment>();
    return std::filesystem::path(environment->folders.company)
           / std::filesystem::path(environment->folders.application);
}

std::atomic<unsigned long long> g_tempNameCounter{0};

// Weakly canonical, without the trailing separator that a "." on a missing folder leaves, so
// that a folder has one spelling whether it exists yet or not.
std::filesystem::path CanonicalFolder(std::filesystem::path const& path)
{
    std::filesystem::path folder = std::filesystem::weakly_canonical(path);
    if (!folder.has_filename() && folder.has_relative_path()) {
        folder = folder.parent_path();
    }
    return folder;
}

// Creates one folder level with the mode when missing (the mode is set explicitly, whatever the
// umask); an existing level is left as it is.
void MakeTempFolderLevel(std::filesystem::path const& folder, mode_t mode)
{
    if (::mkdir(folder.c_str(), mode) == 0) {
        ::chmod(folder.c_str(), mode);
        return;
    }
    if (errno != EEXIST) {
        throw std::filesystem::filesystem_error("Cannot create folder", folder,
                                                std::error_code(errno, std::generic_category()));
    }
}

// Removes the run folder, with whatever is left in it, when the process ends normally: every
// start of a program would otherwise leave one in the shared temporary folder.
struct RunFolderRemoval {
    std::filesystem::path folder;
    ~RunFolderRemoval()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

// The run folder must be a real folder of ours that nobody else may write into.
void CheckPrivateTempFolder(std::filesystem::path const& folder)
{
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()
        || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        throw Exception("Temporary folder is not private to this user: {}", folder);
    }
}

} // namespace

std::filesystem::path UserHomeFolder()
{
    static std::filesystem::path const home = [] {
        char const* value = std::getenv("HOME");
        if (value == nullptr) {
            value = std::getenv("USERPROFILE");
        }
        return std::filesystem::weakly_canonical(std::filesystem::path(value != nullptr ? value : "~"));
    }();
    return home;
}

namespace {

// An XDG base folder: the variable when it holds an absolute path (relative ones are ignored, as
// the XDG base directory rules say), else the home folder's fallback.
std::filesystem::path XdgFolder(char const* variable, std::filesystem::path const& fallback)
{
    char const* value = std::getenv(variable);
    if (value != nullptr && value[0] == '/') {
        return std::filesystem::weakly_canonical(std::filesystem::path(value));
    }
    return UserHomeFolder() / fallback;
}

std::filesystem::path LegacyUserAppFolder()
{
    return UserHomeFolder() / "Library" / "Application Support" / CompanyApplicationFolders();
}

} // namespace

std::filesystem::path UserConfigFolder()
{
    return XdgFolder("XDG_CONFIG_HOME", ".config");
}

std::filesystem::path UserStateFolder()
{
    return XdgFolder("XDG_STATE_HOME", std::filesystem::path(".local") / "state");
}

std::filesystem::path UserCacheFolder()
{
    return XdgFolder("XDG_CACHE_HOME", ".cache");
}

std::filesystem::path UserRuntimeData()
{
    return UserConfigFolder();
}

std::filesystem::path WriteableFolder(std::filesystem::path const& path)
{
    std::filesystem::path folder = CanonicalFolder(path);
    std::filesystem::create_directories(folder);
    return folder;
}

std::filesystem::path UserAppData(char const* subFolder)
{
    // Looked at once per process; a call made while moving (a log line's) finds it done.
    static std::recursive_mutex legacyMutex;
    static bool legacyChecked = false;
    {
        std::lock_guard lock(legacyMutex);
        if (!legacyChecked) {
            legacyChecked = true;
            MoveLegacyUserAppData();
        }
    }
    return WriteableFolder(UserRuntimeData() / CompanyApplicationFolders() / PathSubFolder(subFolder));
}

bool MoveLegacyUserAppData()
{
    std::filesystem::path const folder = CanonicalFolder(UserRuntimeData() / CompanyApplicationFolders());
    std::filesystem::path const legacy = CanonicalFolder(LegacyUserAppFolder());
    std::error_code error;
    if (std::filesystem::exists(folder, error) || !std::filesystem::is_directory(legacy, error)) {
        return false;
    }
    std::filesystem::create_directories(folder.parent_path(), error);
    std::filesystem::rename(legacy, folder, error);
    if (error == std::errc::cross_device_link) {
        error.clear();
        std::filesystem::copy(legacy, folder, std::filesystem::copy_options::recursive, error);
        if (!error) {
            std::filesystem::remove_all(legacy, error);
        }
    }
    if (error) {
        Log::Error("Could not move the settings folder {} to {}: {}", legacy, folder, error.message());
        return false;
    }
    Log::Information("Moved the settings folder {} to {}", legacy, folder);
    return true;
}

std::filesystem::path UserLogFolder()
{
    return WriteableFolder(UserStateFolder()
                           / std::filesystem::path(detail::CurrentService<Environment>()->folders.company));
}

std::filesystem::path UserCacheData(char const* subFolder)
{
    return WriteableFolder(UserCacheFolder() / CompanyApplicationFolders() / PathSubFolder(subFolder));
}

std::filesystem::path SystemAppData(char const* subFolder)
{
    // The first folder of XDG_CONFIG_DIRS, /etc/xdg by default.
    std::filesystem::path base("/etc/xdg");
    if (char const* dirs = std::getenv("XDG_CONFIG_DIRS"); dirs != nullptr && dirs[0] == '/') {
        std::string const list(dirs);
        base = std::filesystem::path(list.substr(0, list.find(':')));
    }
    return CanonicalFolder(base / CompanyApplicationFolders() / PathSubFolder(subFolder));
}

std::filesystem::path UserPictures()
{
    return WriteableFolder(UserHomeFolder() / "Pictures");
}

std::filesystem::path TempFolder(char const* subFolder)
{
    static std::filesystem::path const runFolder = [] {
        auto const seconds =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        std::shared_ptr<Environment> environment = detail::CurrentService<Environment>();
        std::filesystem::path folder = std::filesystem::temp_directory_path();
        // The shared levels are like the system temporary folder (sticky, everybody may add);
        // the run folder is private.
        folder /= std::filesystem::path(environment->folders.company);
        MakeTempFolderLevel(folder, 01777);
        folder /= std::filesystem::path(environment->folders.application);
        MakeTempFolderLevel(folder, 01777);
        // The process id keeps two processes started in the same second apart: each removes its
        // own folder at its end.
        folder /= Format("{}_{}", seconds, static_cast<long>(::getpid())).c_str();
        MakeTempFolderLevel(folder, 0700);
        CheckPrivateTempFolder(folder);
        static RunFolderRemoval const removal{folder};
        return folder;
    }();
    if (subFolder == nullptr) {
        return WriteableFolder(runFolder);
    }
    return WriteableFolder(runFolder / subFolder);
}

std::filesystem::path TempFilename(char const* suffix)
{
    std::filesystem::path const folder = TempFolder();
    auto const milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    for (int attempt = 0; attempt < 10; ++attempt) {
        std::filesystem::path candidate =
            folder
            / Format("{}-{}{}", g_tempNameCounter.fetch_add(1), milliseconds, suffix != nullptr ? suffix : "").c_str();
        if (!std::filesystem::exists(candidate)) {
            return candidate;
        }
    }
    throw Exception("Failed to create temporary file");
}

std::filesystem::path GetModulePath(void const* address)
{
    if (address == nullptr) {
        address = reinterpret_cast<void const*>(&GetModulePath);
    }
    Dl_info info{};
    if (::dladdr(address, &info) == 0 || info.dli_fname == nullptr) {
        return {};
    }
    return std::filesystem::path(info.dli_fname);
}

std::filesystem::path GetExecutablePath()
{
    return GetModulePath(nullptr);
}

} // namespace Vistrel::Path
