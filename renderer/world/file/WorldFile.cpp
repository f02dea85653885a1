#include "world/file/WorldFile.h"

#include "foundation/filesystem/FileUtils.h"
#include "foundation/text/StringUtils.h"
#include "world/file/WorldFileError.h"
#include "world/file/WorldFileReader.h"
#include "world/file/WorldFileWriter.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace vistrel::renderer::world {

void WorldFile::save(const std::filesystem::path& path, const WorldDataContainer& container)
{
    const std::vector<std::uint8_t> bytes = file::WorldFileWriter().write(container);
    // Replaced whole: a failed write (a full disk) keeps the earlier world file.
    std::string reason;
    if (!util::filesystem::WriteToFile(path, bytes.size(), bytes.data(), reason)) {
        throw std::runtime_error("Failed to write " + std::to_string(bytes.size()) + " bytes to output stream! ("
                                 + reason + ")");
    }
}

TimeOfDayValues WorldFile::load(const std::filesystem::path& path, WorldDataContainer& container)
{
    std::vector<std::uint8_t> bytes;
    std::string reason;
    if (!util::filesystem::ReadRegularFile(path, MAX_FILE_BYTES, bytes, reason)) {
        throw WorldFileError("Failed to read 4 bytes from input stream! Read 0 (" + reason + ")");
    }
    return file::WorldFileReader(bytes).read(container);
}

void WorldFile::copy(const WorldDataContainer& from, WorldDataContainer& to)
{
    const std::vector<std::uint8_t> bytes = file::WorldFileWriter().write(from);
    file::WorldFileReader(bytes).read(to);
}

} // namespace vistrel::renderer::world
