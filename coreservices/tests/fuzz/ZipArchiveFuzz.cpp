// Fuzz target of the zip helper's unpacking: any bytes as an archive are unpacked or refused with
// an exception, and nothing lands outside the destination folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "zip/ZipArchiveExtractor.h"

#include "FuzzScratchFolder.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static vistrel::testing::FuzzScratchFolder const scratch("zip-fuzz");
    fs::path const& root = scratch.path();
    fs::create_directories(root / "box");
    fs::path const archive = root / "input.zip";
    {
        std::ofstream out(archive, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<char const*>(data), static_cast<std::streamsize>(size));
    }
    try {
        Vistrel::ZipArchiveExtractor().extractAll(archive, root / "box" / "out");
    } catch (std::exception const&) {
    }
    for (auto const& item : fs::directory_iterator(root)) {
        if (item.path() != archive && item.path() != root / "box") {
            std::abort();
        }
    }
    for (auto const& item : fs::directory_iterator(root / "box")) {
        if (item.path().filename() != "out") {
            std::abort();
        }
    }
    fs::remove_all(root / "box");
    return 0;
}
