#pragma once

// The product version from the installation's version file "version.txt" (a file of the root
// folder, searched on the writable side, the read-only side, then the additional data folders).

#include <cstdint>
#include <string>
#include <string_view>

class FilesystemBase;

class VistrelVersionFileReader {
public:
    static constexpr const char* VERSION_FILE_NAME = "version.txt";
    static constexpr const char* UNDETERMINED_VERSION = "0.0.0.0-undetermined";

    // The first line of the version file without blanks, tabs, line feeds, carriage returns,
    // form feeds and vertical tabs at both ends. An empty file gives ""; a file that cannot be
    // opened gives "0.0.0.0-undetermined". Never throws.
    static std::string ReadVersion(const FilesystemBase& fs);

    // The version packed into 64 bits: major in bits 0-15, minor 16-31, patch 32-47, build
    // 48-63; see ParseVersionAsBinary.
    static std::uint64_t ReadVersionAsBinary(const FilesystemBase& fs);

    // Packs the part before any "-" of a version text, split at ".": missing parts are 0, a
    // part that is not a number counts as 0, each part keeps its low 16 bits.
    static std::uint64_t ParseVersionAsBinary(std::string_view version);
};
