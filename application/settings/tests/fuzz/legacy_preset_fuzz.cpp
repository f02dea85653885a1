// Fuzzes the import of older XML presets from a file.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <fstream>
#include <string>

#include "settings/LegacySettingsImporter.h"

#include "FuzzScratchFolder.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    static vistrel::testing::FuzzScratchFolder const scratch("vistrel_legacy_preset_fuzz");
    static std::string const path = (scratch.path() / "input.xml").string();
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<char const*>(data), static_cast<std::streamsize>(size));
    }
    Vistrel::Settings::LegacySettingsImporter const importer(nullptr);
    try {
        (void)importer.Import(path);
    } catch (std::exception const&) {
    }
    return 0;
}
