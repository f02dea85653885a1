#pragma once

// The zip helper on minizip: see IZipArchiveExtractor. Create one, call it, drop it.

#include "zip/IZipArchiveExtractor.h"

namespace Vistrel {

class ZipArchiveExtractor final : public IZipArchiveExtractor {
public:
    void compressAll(std::vector<std::filesystem::path> const& files, std::filesystem::path const& base,
                     std::string const& archiveName) override;
    void extractAll(std::filesystem::path const& archive, std::filesystem::path const& destination) override;

    // The entry's path below destination, or none (empty) when the name is absolute, empty,
    // holds a backslash or a NUL, or climbs out of destination.
    static std::filesystem::path EntryTarget(std::filesystem::path const& destination, std::string const& name);
};

} // namespace Vistrel
