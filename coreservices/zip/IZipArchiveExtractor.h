#pragma once

// Packs files into a zip archive and unpacks one into a folder. Failures are thrown (ZipError
// for the archive's own faults, the file system's errors otherwise). No state: any thread.

#include <filesystem>
#include <string>
#include <vector>

#include "base/Exception.h"

namespace Vistrel {

// A damaged or refused archive, or an entry that could not be written or read.
class ZipError : public Exception {
public:
    using Exception::Exception;
};

class IZipArchiveExtractor {
public:
    virtual ~IZipArchiveExtractor() = default;

    // One archive at base / archiveName (an absolute name is used as it is) holding the files,
    // each named by its path lexically relative to base, with slashes. Replaces an existing file.
    virtual void compressAll(std::vector<std::filesystem::path> const& files, std::filesystem::path const& base,
                             std::string const& archiveName) = 0;
    // Every entry below destination (created when missing); existing files of those names are
    // replaced, others stay. The archive is outside input: every entry is unpacked and checked
    // (name inside destination, size and checksum as declared) before anything reaches
    // destination, so a refused archive leaves it as it was.
    virtual void extractAll(std::filesystem::path const& archive, std::filesystem::path const& destination) = 0;
};

} // namespace Vistrel
