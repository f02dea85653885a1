#pragma once

// The block steps of the fast DXT compressors. A block is 16 pixels of 4 bytes, row-major, in a
// 64-byte buffer aligned to 16 bytes (3-byte pixels sit in the first three bytes of their slot,
// the fourth 0). End points are 4 bytes each. Emitting functions write at the cursor and advance
// it. The _Ref functions are plain scalar code; their _SSE2 and _SSSE3 twins compute the same
// bytes with 128-bit vector instructions (callers make sure the processor has SSSE3).

#include <cstdint>

namespace vistrel::renderer::texcompress {

inline constexpr int BlockBytes = 64;

// RGB565 of an end point: ((c0 & 0xF8) << 8) | ((c1 & 0xFC) << 3) | (c2 >> 3).
inline uint16_t ColorTo565(const uint8_t* color) noexcept
{
    return static_cast<uint16_t>(((color[0] & 0xF8) << 8) | ((color[1] & 0xFC) << 3) | (color[2] >> 3));
}
inline void EmitByte(uint8_t value, uint8_t*& out) noexcept
{
    *out++ = value;
}
inline void EmitWord(uint16_t value, uint8_t*& out) noexcept
{
    out[0] = static_cast<uint8_t>(value);
    out[1] = static_cast<uint8_t>(value >> 8);
    out += 2;
}
inline void EmitDoubleWord(uint32_t value, uint8_t*& out) noexcept
{
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<uint8_t>(value >> (8 * i));
    }
    out += 4;
}

// Reference path.
// Bounding box of all four channels; with Dxt5Inset the inset is (max - min) >> 4 on channels
// 0 to 2 and >> 5 on channel 3, else >> 4 on all; NoInset leaves the box as it is.
template <bool Dxt5Inset, bool NoInset>
void GetMinMaxColorByBBox_Ref(const uint8_t* block, uint8_t* minColor, uint8_t* maxColor);
void EmitColorIndices_Ref(const uint8_t* block, const uint8_t* minColor, const uint8_t* maxColor, uint8_t*& out);
void EmitAlphaIndices_Ref(const uint8_t* block, uint8_t minAlpha, uint8_t maxAlpha, uint8_t*& out);
void EmitDXT1Block_Ref(const uint8_t* block, uint8_t*& out);
// RGBA DXT5 (YCoCg false) or YCoCg-DXT5, which rewrites channels 0 and 1 of the block.
template <bool YCoCg>
void EmitDXT5Block_Ref(uint8_t* block, uint8_t*& out);
void ScaleYCoCg_Ref(uint8_t* block, uint8_t* minColor, uint8_t* maxColor);
void InsetYCoCgBBox_Ref(uint8_t* minColor, uint8_t* maxColor);
void SelectYCoCgDiagonal_Ref(const uint8_t* block, uint8_t* minColor, uint8_t* maxColor);
// End points from the two most distant pixels, or from the darkest and brightest by luma
// (c0 + 2 c1 + c2); both on channels 0 to 2 only, ordered so that RGB565(max) >= RGB565(min).
void GetMinMaxColorByDistance(const uint8_t* block, uint8_t* minColor, uint8_t* maxColor);
void GetMinMaxColorByLuma(const uint8_t* block, uint8_t* minColor, uint8_t* maxColor);

// Vector path.
// Four rows of 4-byte pixels, or of 3-byte pixels spread into 4-byte slots; the 3-byte form
// loads 16 bytes per row, 4 beyond the 12 the block covers.
template <int BytesPerPixel>
void Extract4x4Block_SSSE3(const uint8_t* source, int32_t stride, uint8_t* block);
template <bool Dxt5Inset, bool NoInset>
void GetMinMaxColorByBBox_SSE2(const uint8_t* block, uint8_t* minColor, uint8_t* maxColor);
void ScaleYCoCg_SSE2(uint8_t* block, uint8_t* minColor, uint8_t* maxColor);
void InsetYCoCgBBox_SSE2(uint8_t* minColor, uint8_t* maxColor);
void SelectYCoCgDiagonal_SSE2(const uint8_t* block, uint8_t* minColor, uint8_t* maxColor);
void EmitColorIndices_SSE2(const uint8_t* block, const uint8_t* minColor, const uint8_t* maxColor, uint8_t*& out);
// Writes 7 bytes (the seventh 0) and advances by 6: the byte after the alpha part must be
// writable and is written next by the colour part of a DXT5 block.
void EmitAlphaIndices_SSE2(const uint8_t* block, uint8_t minAlpha, uint8_t maxAlpha, uint8_t*& out);
void EmitDXT1Block_SSE2(const uint8_t* block, uint8_t*& out);
template <bool YCoCg>
void EmitDXT5Block_SSE2(uint8_t* block, uint8_t*& out);

} // namespace vistrel::renderer::texcompress
