#pragma once

// Saving and loading a world container as a world file. A save writes the whole image to a
// temporary file beside the target, flushes it to disk and renames it over the target, so a
// failed or interrupted save never leaves a truncated file over a good one. A load reads the
// file into memory and parses it with the bounded reader; only a regular file of at most
// MAX_FILE_BYTES is read.

#include "world/file/WorldDataContainer.h"

#include <cstdint>
#include <filesystem>

namespace vistrel::renderer::world {

class WorldFile {
public:
    static constexpr std::uint64_t MAX_FILE_BYTES = 4ull << 30;

    // Throws std::runtime_error when the file cannot be written; the target is then unchanged.
    static void save(const std::filesystem::path& path, const WorldDataContainer& container);
    // Fills the container and answers the file's time of day (not applied). Throws
    // WorldFileError for a damaged file and std::runtime_error for one that cannot be read.
    static TimeOfDayValues load(const std::filesystem::path& path, WorldDataContainer& container);
    // Fills `to` with a world of its own as a world file of `from` holds it (written into the
    // file's image in memory and read back): new objects, none shared with `from`. Throws as a
    // load does.
    static void copy(const WorldDataContainer& from, WorldDataContainer& to);
};

} // namespace vistrel::renderer::world
