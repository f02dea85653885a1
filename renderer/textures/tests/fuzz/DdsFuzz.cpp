// Fuzz target of our DDS reader and writer: a file is parsed and, when accepted, its first level
// decoded and the file written again, which must read back with the same levels; a refused file
// must say why.

#include "textures/DdsFile.h"

#include <cstdint>
#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using vistrel::renderer::TextureUtils::DdsFile;
    std::string error;
    if (const auto dds = DdsFile::parse(std::span<const uint8_t>(data, size), error)) {
        dds->decodeLevel0ToRgba8();
        const auto written =
            DdsFile::write(dds->getLayout(), dds->getResolution(), dds->getLevelCount(), dds->getData());
        const auto again = DdsFile::parse(written, error);
        if (!again || again->getLevelSizes() != dds->getLevelSizes() || again->getData() != dds->getData()) {
            __builtin_trap();
        }
    } else if (error.empty()) {
        __builtin_trap();
    }
    return 0;
}
