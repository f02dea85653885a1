/*
 * Reads the version text from a file found through FilesystemBase and packs its dotted numbers
 * into 64 bits. ReadVersion answers UNDETERMINED_VERSION when reading fails, and
 * ReadVersionAsBinary parses whatever text it gets.
 */
#include "foundation/filesystem/VistrelVersionFileReader.h"

#include "foundation/Log.h"
#include "foundation/filesystem/FileUtils.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "foundation/text/StringUtils.h"

#include <charconv>
#include <cstdint>

std::string VistrelVersionFileReader::ReadVersion(const FilesystemBase& fs)
{
    try {
        const std::filesystem::path path = fs.getFullPath(FileType::Root, VERSION_FILE_NAME, L"", DirType::Any);
        // A version file holds one short line; what is no regular file within the bound (a FIFO
        // would wait for a writer, a device never end) is not read.
        constexpr std::uint64_t maxBytes = 4096;
        std::string text;
        std::string reason;
        if (!util::filesystem::ReadRegularFile(path, maxBytes, text, reason)) {
            // A missing file is passed over quietly. The second test catches what FileExists
            // denies, such as a FIFO or a dangling link, so that those are logged too.
            if (util::filesystem::FileExists(path) || std::filesystem::exists(std::filesystem::symlink_status(path))) {
                PLOG_WARNING << "The version file is not read: " << reason;
            }
            return UNDETERMINED_VERSION;
        }
        return util::trim(text.substr(0, text.find('\n')), util::WHITESPACE_CHARS);
    } catch (const std::exception& exception) {
        PLOG_ERROR << "Could not read the version file: " << exception.what();
        return UNDETERMINED_VERSION;
    }
}

std::uint64_t VistrelVersionFileReader::ReadVersionAsBinary(const FilesystemBase& fs)
{
    return ParseVersionAsBinary(ReadVersion(fs));
}

std::uint64_t VistrelVersionFileReader::ParseVersionAsBinary(std::string_view version)
{
    const std::string_view numbers = version.substr(0, version.find('-'));
    std::uint64_t packed = 0;
    unsigned index = 0;
    for (const std::string& part : util::SplitString(numbers, ".")) {
        // A fifth part would need a shift by 64 bits, which is undefined.
        if (index == 4) {
            break;
        }
        std::uint64_t value = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        // A part that is not wholly a number, such as "3b", or that overflows counts as 0 but
        // keeps its place.
        if (error != std::errc() || end != part.data() + part.size()) {
            value = 0;
        }
        // The first number takes the lowest 16 bits: "1.2.3-beta" gives 0x300020001. Packed values
        // therefore do not sort in version order.
        packed |= (value & 0xFFFF) << (16 * index);
        ++index;
    }
    return packed;
}
