#include "foundation/filesystem/VistrelVersionFileReader.h"

#include "foundation/Log.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "foundation/text/StringUtils.h"

#include <charconv>
#include <fstream>

std::string VistrelVersionFileReader::ReadVersion(const FilesystemBase& fs)
{
    try {
        const std::filesystem::path path = fs.getFullPath(FileType::Root, VERSION_FILE_NAME, L"", DirType::Any);
        std::ifstream stream(path);
        if (!stream) {
            return UNDETERMINED_VERSION;
        }
        std::string line;
        std::getline(stream, line);
        return util::trim(line, util::WHITESPACE_CHARS);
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
        if (index == 4) {
            break;
        }
        std::uint64_t value = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (error != std::errc() || end != part.data() + part.size()) {
            value = 0;
        }
        packed |= (value & 0xFFFF) << (16 * index);
        ++index;
    }
    return packed;
}
