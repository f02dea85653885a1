#include "world/file/WorldFile.h"

#include "foundation/text/StringUtils.h"
#include "world/file/WorldFileError.h"
#include "world/file/WorldFileReader.h"
#include "world/file/WorldFileWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace vistrel::renderer::world {

namespace {

// Writes the bytes to a new file and flushes them to disk; answers the bytes written.
std::size_t writeDurably(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        throw std::runtime_error("cannot create " + util::convertToUtf8String(path) + ": " + std::strerror(errno));
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    const bool synced = written == bytes.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!synced) {
        throw std::runtime_error("Failed to write " + std::to_string(bytes.size()) + " bytes to output stream! Wrote "
                                 + std::to_string(written));
    }
    return written;
}

} // namespace

void WorldFile::save(const std::filesystem::path& path, const WorldDataContainer& container)
{
    const std::vector<std::uint8_t> bytes = file::WorldFileWriter().write(container);
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    try {
        writeDurably(temporary, bytes);
        std::filesystem::rename(temporary, path);
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw;
    }
}

TimeOfDayValues WorldFile::load(const std::filesystem::path& path, WorldDataContainer& container)
{
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        throw WorldFileError("Failed to read 4 bytes from input stream! Read 0 (cannot open "
                             + util::convertToUtf8String(path) + ")");
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    return file::WorldFileReader(bytes).read(container);
}

void WorldFile::copy(const WorldDataContainer& from, WorldDataContainer& to)
{
    const std::vector<std::uint8_t> bytes = file::WorldFileWriter().write(from);
    file::WorldFileReader(bytes).read(to);
}

} // namespace vistrel::renderer::world
