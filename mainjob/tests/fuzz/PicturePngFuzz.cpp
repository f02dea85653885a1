// Fuzz target of the picture reader: any bytes give a picture or a message; nothing else happens.

#include "Picture.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    (void)vistrel::mainjob::Picture::decodePng(std::span<const std::uint8_t>(data, size), error);
    return 0;
}
