#pragma once

// Where a renderer benchmark finds the installation (shaders and data): the "lib" folder beside
// the program's folder; and a user folder of its own under the temporary folder.

#include <filesystem>
#include <string>

namespace vistrel::bench {

std::filesystem::path installation();
std::filesystem::path userFolder(const std::string& name);

} // namespace vistrel::bench
