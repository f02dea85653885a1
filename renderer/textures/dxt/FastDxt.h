#pragma once

// Fast DXT1 (BC1) and DXT5 (BC3) compression of whole images in one pass: each 4 x 4 block's
// end points are its bounding box shrunk by a fixed inset, and every texel takes its selector
// from a fixed comparison of its distances to the palette, with no refinement. The YCoCg
// variant of DXT5 keeps luma in the alpha part and scaled chroma in the colour part. Blocks
// follow each other in row-major order; texels missing at the right and bottom edges repeat the
// nearest edge texel of their block. Also the colour transforms into and out of CoCgxY pixels.
//
// Nothing is validated and nothing allocates: the caller passes a source covering `height` rows
// of `width` pixels at `stride` bytes from row to row, and a destination of the size that the
// matching getRequiredMemory_ function gives. All functions are reentrant.

#include <cstdint>

namespace vistrel::renderer::texcompress {

// The block encoders used for one image: the plain scalar ones, or the SSE2/SSSE3 ones, which
// give the same bytes.
enum class DxtPath { Reference, Vector };

// The path the image compressors take on this processor: the vector one when the processor
// feature word announces it (bits 0 and 2), or announces SSE2 and the processor has SSSE3.
DxtPath getDefaultDxtPath() noexcept;
// Whether the processor executes SSSE3 instructions.
bool processorHasSsse3() noexcept;

// ((width + 3) / 4) * ((height + 3) / 4) * 8, and * 16.
int32_t getRequiredMemory_DXT1(int32_t width, int32_t height) noexcept;
int32_t getRequiredMemory_DXT5(int32_t width, int32_t height) noexcept;

// DXT1 from 4-byte pixels (the fourth byte ignored) or 3-byte RGB pixels.
template <int BytesPerPixel>
void compressImageFast_DXT1(const uint8_t* source, int32_t width, int32_t height, int32_t stride, uint8_t* destination);
// DXT5 from RGBA pixels, or YCoCg-DXT5 from CoCgxY pixels.
template <bool YCoCg>
void compressImageFast_DXT5(const uint8_t* source, int32_t width, int32_t height, int32_t stride, uint8_t* destination);

// The same on a chosen path (tests and measurements compare the two).
template <int BytesPerPixel>
void compressImageFastOnPath_DXT1(DxtPath path, const uint8_t* source, int32_t width, int32_t height, int32_t stride,
                                  uint8_t* destination);
template <bool YCoCg>
void compressImageFastOnPath_DXT5(DxtPath path, const uint8_t* source, int32_t width, int32_t height, int32_t stride,
                                  uint8_t* destination);

// Colour transforms over width * height tightly packed pixels. CoCgxY: byte 0 Co + 128, byte 1
// Cg + 128, byte 2 zero, byte 3 Y. The plain pair is lossy (the inverse clamps); the _rev pair is
// the reversible 8-bit lifting form and restores every colour exactly.
void ConvertRGB_to_CoCgxY(const uint8_t* source, int32_t width, int32_t height, uint8_t* destination);
void ConvertCoCgxY_to_RGB(const uint8_t* source, int32_t width, int32_t height, uint8_t* destination);
void ConvertRGB_to_CoCgxY_rev(const uint8_t* source, int32_t width, int32_t height, uint8_t* destination);
void ConvertCoCgxY_to_RGB_rev(const uint8_t* source, int32_t width, int32_t height, uint8_t* destination);

} // namespace vistrel::renderer::texcompress
