// Whole-file reading.
#include "system/System.IO.File.h"

#include <fstream>
#include <stdexcept>

#include "text/Format.h"

namespace Vistrel::System::IO::File {

std::vector<std::uint8_t> ReadAllBytes(std::filesystem::path const& path)
{
    std::ifstream stream(path, std::ios::binary | std::ios::ate);
    std::streamoff const length = stream ? static_cast<std::streamoff>(stream.tellg()) : -1;
    if (length < 0) {
        throw std::length_error(Format("Cannot read the file: {}", path));
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    stream.seekg(0);
    if (length > 0 && !stream.read(reinterpret_cast<char*>(bytes.data()), length)) {
        throw std::length_error(Format("Cannot read the file: {}", path));
    }
    return bytes;
}

} // namespace Vistrel::System::IO::File
