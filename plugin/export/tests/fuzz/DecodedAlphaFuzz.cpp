// Fuzz target of the decoded check of a TGA or TIFF texture picture's alpha mask: any bytes give
// an answer; nothing else may happen.

#include "textures/AlphaMaskExtractor.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    (void)Vistrel::Materials::Textures::AlphaMaskExtractor::DecodedHasAlpha(data, size);
    return 0;
}
