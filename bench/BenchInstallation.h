#pragma once

// Where a renderer benchmark finds the installation (shaders and data): the "lib" folder beside
// the program's folder; and a user folder of its own under the temporary folder.

#include <filesystem>
#include <string>
#include <system_error>

namespace vistrel::bench {

inline std::filesystem::path installation()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path() : self.parent_path().parent_path() / "lib";
}

inline std::filesystem::path userFolder(const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(folder);
    return folder;
}

} // namespace vistrel::bench
