// Fuzz target of the reader of a texture picture's physical size: any bytes give a positive size
// (1 by 1 for what it cannot read); nothing else may happen.

#include "BitmapTools.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<char> bytes(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
    const auto [width, height] = Vistrel::IO::BitmapTools::GetPhysicalSizeInMeters(bytes);
    const auto scaled = Vistrel::IO::BitmapTools::GetPhysicalSizeInMetersScaledToOneMeter(bytes);
    if (!(width > 0.0 && height > 0.0 && scaled.first > 0.0 && scaled.first <= 1.0 && scaled.second <= 1.0)) {
        std::abort();
    }
    return 0;
}
