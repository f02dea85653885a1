// Whole-file reading.
#include "system/System.IO.File.h"

#include <stdexcept>

#include "RegularFileRead.h"
#include "text/Format.h"

namespace Vistrel::System::IO::File {

std::vector<std::uint8_t> ReadAllBytes(std::filesystem::path const& path)
{
    std::vector<std::uint8_t> bytes;
    std::string reason;
    if (!vistrel::filewriting::readRegularFile(path, MaximumReadBytes, bytes, reason)) {
        throw std::length_error(Format("Cannot read the file: {}: {}", path, reason));
    }
    return bytes;
}

} // namespace Vistrel::System::IO::File
