#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace Vistrel::System::IO::File {

// The whole file as raw bytes. A file that cannot be opened or read throws std::length_error
// naming the path (the standard length error callers expect), and no bytes are returned.
std::vector<std::uint8_t> ReadAllBytes(std::filesystem::path const& path);

} // namespace Vistrel::System::IO::File
