#pragma once

// Whether a texture picture carries a usable alpha mask. PNG files answer from their header:
// colour types 4 and 6, or a transparency chunk before the image data. TGA and TIFF pictures are
// decoded (FreeImage): they carry one when their alpha holds values other than 0 and values other
// than 255 (an alpha all opaque or all clear masks nothing). A file that is short, malformed or of
// another kind answers false; never throws for bad data.

#include "textures/IAlphaMaskExtractor.h"

#include <cstddef>
#include <cstdint>

namespace Vistrel::Materials::Textures {

class AlphaMaskExtractor final : public IAlphaMaskExtractor {
public:
    bool CanHaveAlphaMask(const std::string& path) override;
    bool HasAlphaChannel(const std::string& path) override;

    // The header check on bytes already read.
    static bool PngHasAlpha(const std::uint8_t* data, std::size_t size);
    // The check of a whole TGA or TIFF file's bytes.
    static bool DecodedHasAlpha(const std::uint8_t* data, std::size_t size);
};

} // namespace Vistrel::Materials::Textures
