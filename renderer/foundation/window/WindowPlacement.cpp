/*
 * Stores the window's size and position as one text line, "width height x y", in the writable data
 * directory and reads it back. Loading has no error result: a file that cannot be read or holds
 * values out of range gives the default placement. Saving logs a failure and returns false.
 */
#include "foundation/window/WindowPlacement.h"

#include "foundation/Log.h"
#include "foundation/filesystem/FileUtils.h"
#include "foundation/filesystem/FilesystemBase.h"

#include <cstdint>
#include <sstream>

namespace {

// Larger windows than this are taken as a broken file.
constexpr int kMaxSide = 32768;
// Bounds each coordinate to 1048576 either way; negative positions are valid, as a window may
// start left of or above the origin.
constexpr int kMaxOffset = 1 << 20;

} // namespace

std::filesystem::path WindowPlacement::FilePath(const FilesystemBase& filesystem)
{
    return filesystem.getDirectory(FileType::Data, DirType::Writable, false) / FILE_NAME;
}

WindowPlacement WindowPlacement::Load(const FilesystemBase& filesystem)
{
    return LoadFromFile(FilePath(filesystem));
}

bool WindowPlacement::save(const FilesystemBase& filesystem) const
{
    filesystem.getDirectory(FileType::Data, DirType::Writable, true);
    return saveToFile(FilePath(filesystem));
}

WindowPlacement WindowPlacement::LoadFromFile(const std::filesystem::path& file)
{
    WindowPlacement placement;
    // Four numbers: what is no regular file within the bound (a FIFO would hold the window's
    // opening until a writer came) is not read.
    constexpr std::uint64_t maxBytes = 4096;
    std::string text;
    std::string reason;
    if (!util::filesystem::ReadRegularFile(file, maxBytes, text, reason)) {
        // A missing file stays silent, as before the first save. symlink_status() does not follow
        // links, so a dangling link counts as present and is logged.
        if (std::filesystem::exists(std::filesystem::symlink_status(file))) {
            PLOG_WARNING << "Ignoring the window placement: " << reason;
        }
        return placement;
    }
    std::istringstream stream(text);
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    // Extraction is tested first, so the ranges apply to parsed numbers. "1280 720 -50 30" passes,
    // "0 720 0 0" and "1280 720" do not; text after the fourth number is ignored.
    if (!(stream >> width >> height >> x >> y) || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide
        || x < -kMaxOffset || x > kMaxOffset || y < -kMaxOffset || y > kMaxOffset) {
        PLOG_WARNING << "Ignoring unreadable window placement in " << file.string();
        return placement;
    }
    // Assigned after all four values have passed, so a rejected file leaves no partial placement.
    placement.size = glm::ivec2(width, height);
    placement.position = glm::ivec2(x, y);
    return placement;
}

bool WindowPlacement::saveToFile(const std::filesystem::path& file) const
{
    std::ostringstream stream;
    stream << size.x << ' ' << size.y << ' ' << position.x << ' ' << position.y << '\n';
    const std::string text = std::move(stream).str();
    std::string reason;
    if (!util::filesystem::WriteToFile(file, text.size(), text.data(), reason)) {
        PLOG_ERROR << "Could not write the window placement to " << file.string() << ": " << reason;
        return false;
    }
    return true;
}
