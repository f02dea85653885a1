// Fuzz target of the renderer's version file reader: any bytes as the installation's version
// file give a version text and its packed number, or the undetermined version; nothing else may
// happen.

#include "foundation/filesystem/Filesystem.h"
#include "foundation/filesystem/VistrelVersionFileReader.h"

#include "FuzzScratchFolder.h"

#include <cstdint>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const vistrel::testing::FuzzScratchFolder scratch("version-fuzz");
    static Filesystem filesystem{scratch.path() / "install", scratch.path() / "user", 1};
    std::filesystem::create_directories(scratch.path() / "install");
    std::ofstream(scratch.path() / "install" / "version.txt", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const std::string version = VistrelVersionFileReader::ReadVersion(filesystem);
    VistrelVersionFileReader::ParseVersionAsBinary(version);
    return 0;
}
