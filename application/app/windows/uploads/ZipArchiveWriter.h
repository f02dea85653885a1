#pragma once

// Packs files into a new zip archive (minizip, deflate level 9). Any thread.

#include <filesystem>
#include <string>
#include <vector>

namespace Vistrel {

class ZipArchiveWriter {
public:
    // Each file, in order, becomes an entry named by its path relative to base (with '/'
    // separators); the archive is base/archive (an absolute archive path is used as it is) and
    // replaces a file there. Throws std::runtime_error "write error" when an entry cannot be
    // added, and a runtime error naming the file when a file or the archive cannot be opened;
    // a failed archive leaves nothing behind and an earlier file of the name as it was.
    void compressAll(std::vector<std::filesystem::path> const& files, std::filesystem::path const& base,
                     std::string const& archive) const;
};

} // namespace Vistrel
