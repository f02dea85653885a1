#pragma once

// Opens a file that a request streams from disk (an upload's package or picture) as a QFile, only
// when it is a regular file within the caller's bound: a FIFO would keep the open waiting for a
// writer and a device would stream for ever. Any thread.

#include <cstdint>
#include <filesystem>
#include <string>

class QFile;

namespace Vistrel {

// The largest file an upload streams.
inline constexpr std::uint64_t MaximumUploadBytes = std::uint64_t(4) << 30;

// Opens `file` for reading on the file at `path`. False, with `file` closed and `reason` saying
// what was refused and why, otherwise.
bool OpenRegularFile(QFile& file, std::filesystem::path const& path, std::uint64_t maxBytes, std::string& reason);

} // namespace Vistrel
