#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace Vistrel::System::IO::File {

// The most a whole-file read takes, as on the platform it stands in for: a larger file is
// refused unread.
inline constexpr std::uint64_t MaximumReadBytes = (std::uint64_t(2) << 30) - 1;

// The whole file as raw bytes. A file that cannot be opened or read, that is no regular file (a
// FIFO, a device) or larger than MaximumReadBytes throws std::length_error naming the path and the
// reason (the standard length error callers expect), and no bytes are returned.
std::vector<std::uint8_t> ReadAllBytes(std::filesystem::path const& path);

} // namespace Vistrel::System::IO::File
