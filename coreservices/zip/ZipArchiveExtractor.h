#pragma once

// The zip helper on minizip: see IZipArchiveExtractor. Create one, call it, drop it.

#include "zip/IZipArchiveExtractor.h"

#include <cstdint>

namespace Vistrel {

class ZipArchiveExtractor final : public IZipArchiveExtractor {
public:
    // The largest archive unpacked and the largest file packed: anything larger is refused unread.
    static constexpr std::uint64_t MaximumArchiveBytes = std::uint64_t(4) << 30;

    void compressAll(std::vector<std::filesystem::path> const& files, std::filesystem::path const& base,
                     std::string const& archiveName) override;
    void extractAll(std::filesystem::path const& archive, std::filesystem::path const& destination) override;

    // The entry's path below destination, or none (empty) when the name is absolute, empty,
    // holds a backslash or a NUL, or climbs out of destination.
    static std::filesystem::path EntryTarget(std::filesystem::path const& destination, std::string const& name);
};

} // namespace Vistrel
