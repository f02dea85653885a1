// Fuzz target of the key-value configuration reader: any file is read or refused with a standard
// error, and what was read is written and read back unchanged.

#include "system/Config.h"

#include "FuzzScratchFolder.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using vistrel::renderer::system::config::Config;
    static const vistrel::testing::FuzzScratchFolder scratch("config_fuzz");
    const std::filesystem::path& folder = scratch.path();
    const std::filesystem::path file = folder / "input.ini";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Config config;
    try {
        config.loadFromFile(file);
    } catch (const std::runtime_error&) {
        return 0;
    }
    config.saveToFile(folder / "output.ini");
    Config again(folder / "output.ini");
    if (again.getSections() != config.getSections()) {
        __builtin_trap();
    }
    return 0;
}
