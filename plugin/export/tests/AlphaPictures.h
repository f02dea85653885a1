#pragma once

// Small pictures with an alpha channel, encoded by FreeImage, for the tests of alpha masks.

#include <FreeImage.h>

#include <cstdint>
#include <vector>

namespace Vistrel::AlphaPictures {

// A picture 4 by 2 pixels of the given bits a pixel whose alpha (at 32 bits) is `alpha`, but for
// its first pixel's, `first`; encoded by FreeImage in the format.
inline std::vector<std::uint8_t> picture(FREE_IMAGE_FORMAT format, unsigned bits, BYTE alpha, BYTE first)
{
    FIBITMAP* image = FreeImage_Allocate(4, 2, static_cast<int>(bits));
    if (bits == 32) {
        for (unsigned y = 0; y < 2; ++y) {
            BYTE* row = FreeImage_GetScanLine(image, static_cast<int>(y));
            for (unsigned x = 0; x < 4; ++x) {
                row[4 * x + FI_RGBA_GREEN] = 200;
                row[4 * x + FI_RGBA_ALPHA] = x == 0 && y == 0 ? first : alpha;
            }
        }
    }
    FIMEMORY* memory = FreeImage_OpenMemory();
    std::vector<std::uint8_t> bytes;
    if (FreeImage_SaveToMemory(format, image, memory, 0) != 0) {
        BYTE* data = nullptr;
        DWORD size = 0;
        FreeImage_AcquireMemory(memory, &data, &size);
        bytes.assign(data, data + size);
    }
    FreeImage_CloseMemory(memory);
    FreeImage_Unload(image);
    return bytes;
}

} // namespace Vistrel::AlphaPictures
