/*
 * Derives both folders from the running program's path and the temporary folder.
 */
#include "BenchInstallation.h"

#include <system_error>

namespace vistrel::bench {

std::filesystem::path installation()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    // /a/bench/program gives /a/lib; when the link cannot be read, the working directory is
    // returned as it is.
    return error ? std::filesystem::current_path() : self.parent_path().parent_path() / "lib";
}

std::filesystem::path userFolder(const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(folder);
    return folder;
}

} // namespace vistrel::bench
