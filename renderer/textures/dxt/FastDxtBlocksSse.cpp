// Fast DXT block steps: the SSE2/SSSE3 twins of the reference encoders, with their constant tables.
#include "textures/dxt/FastDxtBlocks.h"

#include <tmmintrin.h>

#include <cstring>

// The vector twins of the reference block steps. Every function is compiled for SSSE3 on its
// own; only callers that know the processor has it reach them.
#define VISTREL_SSSE3 __attribute__((target("ssse3")))

namespace vistrel::renderer::texcompress {

namespace {

// The 16-byte alignment is required: load() uses an aligned read, which faults on other addresses.
#define TABLE_I8(name, ...) alignas(16) const int8_t name[16] = {__VA_ARGS__}
#define TABLE_I16(name, ...) alignas(16) const int16_t name[8] = {__VA_ARGS__}
#define TABLE_U8(name, ...) alignas(16) const uint8_t name[16] = {__VA_ARGS__}

// A shuffle index with its top bit set writes 0, so -1 clears the fourth byte of each pixel while
// the three colour bytes are spread out.
TABLE_I8(RGB_to_RGBA, 0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
// Multiplied before one common shift by 5: 2/32 is the 1/16 inset of the colours and 1/32 that of
// channel 3.
TABLE_I16(CoCgInsetMul, 2, 2, 2, 1, 2, 2, 2, 1);
// Adding 128 modulo 256 is the same as subtracting it, so this one table centres channels 0 and 1
// on zero and later moves them back.
TABLE_U8(YCoCgScaleBias, 128, 128, 0, 0, 128, 128, 0, 0, 128, 128, 0, 0, 128, 128, 0, 0);
TABLE_I16(InsetYCoCgRound, 7, 7, 7, 15, 0, 0, 0, 0);
// The zero lane keeps the inset away from channel 2, which carries the scale.
TABLE_I16(InsetYCoCgMask, -1, -1, 0, -1, -1, -1, 0, -1);
TABLE_I16(InsetShiftUp, 16, 16, 16, 32, 0, 0, 0, 0);
// A high multiply by 4096 equals a shift right by 4, and by 2048 a shift by 5. This gives each
// lane its own shift count, which SSE2 shifts cannot do.
TABLE_I16(InsetShiftDown, 4096, 4096, 4096, 2048, 0, 0, 0, 0);
TABLE_I16(Inset565Mask, 248, 252, 248, 255, 248, 252, 248, 255);
// High multiplies by 2048 and 1024 shift right by 5 and 6, yielding the bits that expand5 and
// expand6 repeat. The 0 leaves channel 3 as it is.
TABLE_I16(Inset565Rep, 2048, 1024, 2048, 0, 2048, 1024, 2048, 0);
TABLE_U8(CoCgMask, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0);
TABLE_U8(CoCgDiagonalMask, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
TABLE_U8(Zeroes_128, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
TABLE_I16(Ones_i16, 1, 1, 1, 1, 1, 1, 1, 1);
TABLE_I16(Twos_i16, 2, 2, 2, 2, 2, 2, 2, 2);
TABLE_I16(Eights_i16, 8, 8, 8, 8, 8, 8, 8, 8);
// Also clears channel 3, which distances() relies on.
TABLE_U8(RGB565Mask, 248, 252, 248, 0, 0, 0, 0, 0, 248, 252, 248, 0, 0, 0, 0, 0);
// 65536 / 3 rounded up. The high half of the product is the exact truncated quotient for the sums
// used here, at most 765: 511 gives 170.
TABLE_I16(DivBy3_i16, 21846, 21846, 21846, 21846, 21846, 21846, 21846, 21846);
// Rounded up from 65536 / 7, and exact for weighted alpha sums, which reach at most 7 * 255 =
// 1785.
TABLE_I16(DivBy7_i16, 9363, 9363, 9363, 9363, 9363, 9363, 9363, 9363);
TABLE_I16(DivBy14_i16, 4682, 4682, 4682, 4682, 4682, 4682, 4682, 4682);
// Used with the next table on (a0, a1) and (a1, a0) pairs. Lane 0 becomes 6 * a0 + a1 and lane 1
// becomes 6 * a1 + a0; the weights of a lane add up to 7. Lanes 6 and 7 are left at zero.
TABLE_I16(ScaleBy_66554400_i16, 6, 6, 5, 5, 4, 4, 0, 0);
TABLE_I16(ScaleBy_11223300_i16, 1, 1, 2, 2, 3, 3, 0, 0);
TABLE_U8(Ones_i8, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1);
TABLE_U8(Twos_i8, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2);
TABLE_U8(Sevens_i8, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7);
#define ALPHA_MASK(k) alignas(16) const uint64_t AlphaMask##k[2] = {7ull << (3 * k), 7ull << (3 * k)}
ALPHA_MASK(0);
ALPHA_MASK(1);
ALPHA_MASK(2);
ALPHA_MASK(3);
ALPHA_MASK(4);
ALPHA_MASK(5);
ALPHA_MASK(6);
ALPHA_MASK(7);

#undef TABLE_I8
#undef TABLE_I16
#undef TABLE_U8
#undef ALPHA_MASK

// The address must be 16-byte aligned, which applies to pixel blocks as well as to the tables.
VISTREL_SSSE3 inline __m128i load(const void* table)
{
    return _mm_load_si128(static_cast<const __m128i*>(table));
}

VISTREL_SSSE3 inline __m128i loadColor(const uint8_t* color)
{
    // The copy through an integer puts no alignment demand on the colour pointer; the upper twelve
    // bytes of the register become 0.
    int32_t value;
    std::memcpy(&value, color, 4);
    return _mm_cvtsi32_si128(value);
}

VISTREL_SSSE3 inline void storeColor(__m128i value, uint8_t* color)
{
    const int32_t word = _mm_cvtsi128_si32(value);
    std::memcpy(color, &word, 4);
}

VISTREL_SSSE3 inline void storeWord32(uint32_t value, uint8_t* out)
{
    std::memcpy(out, &value, 4);
}

// The per-channel sum of absolute differences of four pixels from one colour, as 32-bit lanes.
VISTREL_SSSE3 inline __m128i distances(__m128i pixels, __m128i color)
{
    // One of the two saturating differences is always 0, so OR yields the absolute difference: 10
    // against 30 gives 0 | 20.
    const __m128i difference = _mm_or_si128(_mm_subs_epu8(pixels, color), _mm_subs_epu8(color, pixels));
    const __m128i zero = _mm_setzero_si128();
    const __m128i ones = load(Ones_i16);
    // Multiplying by one and adding neighbours gives two partial sums per pixel, which the
    // horizontal add joins in pixel order. Channel 3 is summed too, but the palette holds 0 there,
    // so a pixel's alpha adds the same amount to all four distances and no comparison changes.
    const __m128i low = _mm_madd_epi16(_mm_unpacklo_epi8(difference, zero), ones);
    const __m128i high = _mm_madd_epi16(_mm_unpackhi_epi8(difference, zero), ones);
    return _mm_hadd_epi32(low, high);
}

// The distances of eight pixels (two block rows) from one colour, as 16-bit lanes.
VISTREL_SSSE3 inline __m128i distances8(__m128i rowA, __m128i rowB, __m128i color)
{
    return _mm_packs_epi32(distances(rowA, color), distances(rowB, color));
}

// Selectors of eight pixels by the fixed comparison rule, as 16-bit lanes.
VISTREL_SSSE3 inline __m128i selectors8(__m128i rowA, __m128i rowB, const __m128i* palette)
{
    const __m128i d0 = distances8(rowA, rowB, palette[0]);
    const __m128i d1 = distances8(rowA, rowB, palette[1]);
    const __m128i d2 = distances8(rowA, rowB, palette[2]);
    const __m128i d3 = distances8(rowA, rowB, palette[3]);
    // The comparisons are signed, which is fine because a distance is at most 4 * 255 = 1020. They
    // must stay strict, as in the scalar encoder, for ties to give the same selector.
    const __m128i b0 = _mm_cmpgt_epi16(d0, d3), b1 = _mm_cmpgt_epi16(d1, d2), b2 = _mm_cmpgt_epi16(d0, d2);
    const __m128i b3 = _mm_cmpgt_epi16(d1, d3), b4 = _mm_cmpgt_epi16(d2, d3);
    const __m128i low = _mm_and_si128(_mm_and_si128(b0, b4), load(Ones_i16));
    const __m128i high = _mm_and_si128(_mm_or_si128(_mm_and_si128(b1, b2), _mm_and_si128(b0, b3)), load(Twos_i16));
    return _mm_or_si128(low, high);
}

} // namespace

// Source rows may have any alignment, but the block must be 16-byte aligned for the store. The row
// offset is computed in 64 bits so that a large stride cannot overflow.
template <>
VISTREL_SSSE3 void Extract4x4Block_SSSE3<4>(const uint8_t* source, int32_t stride, uint8_t* block)
{
    for (int k = 0; k < 4; ++k) {
        _mm_store_si128(reinterpret_cast<__m128i*>(block + 16 * k),
                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + int64_t(k) * stride)));
    }
}

template <>
VISTREL_SSSE3 void Extract4x4Block_SSSE3<3>(const uint8_t* source, int32_t stride, uint8_t* block)
{
    const __m128i shuffle = load(RGB_to_RGBA);
    for (int k = 0; k < 4; ++k) {
        const __m128i row = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + int64_t(k) * stride));
        _mm_store_si128(reinterpret_cast<__m128i*>(block + 16 * k), _mm_shuffle_epi8(row, shuffle));
    }
}

// Folds sixteen pixels to four, then two, then one, and gives the same corners as the scalar
// version.
template <bool Dxt5Inset, bool NoInset>
VISTREL_SSSE3 void GetMinMaxColorByBBox_SSE2(const uint8_t* block, uint8_t* minColor, uint8_t* maxColor)
{
    const __m128i r0 = load(block), r1 = load(block + 16), r2 = load(block + 32), r3 = load(block + 48);
    __m128i lo = _mm_min_epu8(_mm_min_epu8(r0, r1), _mm_min_epu8(r2, r3));
    __m128i hi = _mm_max_epu8(_mm_max_epu8(r0, r1), _mm_max_epu8(r2, r3));
    // The shift brings in zeros, which spoil the upper lanes of the minimum. Only the low four
    // bytes are stored, and these are built from real pixels alone.
    lo = _mm_min_epu8(lo, _mm_srli_si128(lo, 8));
    hi = _mm_max_epu8(hi, _mm_srli_si128(hi, 8));
    lo = _mm_min_epu8(lo, _mm_srli_si128(lo, 4));
    hi = _mm_max_epu8(hi, _mm_srli_si128(hi, 4));
    if constexpr (!NoInset) {
        const __m128i zero = _mm_setzero_si128();
        __m128i lo16 = _mm_unpacklo_epi8(lo, zero), hi16 = _mm_unpacklo_epi8(hi, zero);
        __m128i inset = _mm_sub_epi16(hi16, lo16);
        if constexpr (Dxt5Inset) {
            // With a range of 80, a colour channel gets 160 >> 5 = 5 and channel 3 gets 80 >> 5 =
            // 2.
            inset = _mm_srli_epi16(_mm_mullo_epi16(inset, load(CoCgInsetMul)), 5);
        } else {
            inset = _mm_srli_epi16(inset, 4);
        }
        lo = _mm_packus_epi16(_mm_add_epi16(lo16, inset), zero);
        hi = _mm_packus_epi16(_mm_sub_epi16(hi16, inset), zero);
    }
    storeColor(lo, minColor);
    storeColor(hi, maxColor);
}

template void GetMinMaxColorByBBox_SSE2<false, false>(const uint8_t*, uint8_t*, uint8_t*);
template void GetMinMaxColorByBBox_SSE2<true, false>(const uint8_t*, uint8_t*, uint8_t*);
template void GetMinMaxColorByBBox_SSE2<true, true>(const uint8_t*, uint8_t*, uint8_t*);

// Handles the two corners as scalars and the sixteen pixels as vectors. Both must use the same
// factor, or the corners no longer bound the pixels.
VISTREL_SSSE3 void ScaleYCoCg_SSE2(uint8_t* block, uint8_t* minColor, uint8_t* maxColor)
{
    const auto distance = [](uint8_t v) { return v < 128 ? 128 - v : v - 128; };
    int m = distance(minColor[0]);
    for (const int d : {distance(minColor[1]), distance(maxColor[0]), distance(maxColor[1])}) {
        m = d > m ? d : m;
    }
    const int scale = m < 32 ? 4 : m < 64 ? 2 : 1;
    for (uint8_t* color : {minColor, maxColor}) {
        color[0] = static_cast<uint8_t>(((color[0] - 128) * scale + 128) & 0xFF);
        color[1] = static_cast<uint8_t>(((color[1] - 128) * scale + 128) & 0xFF);
        color[2] = static_cast<uint8_t>((scale - 1) << 3);
    }
    const __m128i bias = load(YCoCgScaleBias);
    // Each pixel is two 16-bit words: channels 0 and 1 are multiplied by the scale, channels 2 and
    // 3 by 1.
    const __m128i multiplier = _mm_set1_epi32(scale | (1 << 16));
    const int keep = 256 - scale;
    // Bits multiplied out of channel 0 carry into the low bits of channel 1, and this mask removes
    // them. A centred byte of 248 times 4 is 0x3E0, so 3 spills over; keep is then 252, whose two
    // low bits are clear.
    const __m128i mask = _mm_set1_epi32(keep | (keep << 8) | (0xFFFF << 16));
    for (int k = 0; k < 4; ++k) {
        __m128i row = _mm_add_epi8(load(block + 16 * k), bias);
        row = _mm_and_si128(_mm_mullo_epi16(row, multiplier), mask);
        _mm_store_si128(reinterpret_cast<__m128i*>(block + 16 * k), _mm_sub_epi8(row, bias));
    }
}

VISTREL_SSSE3 void InsetYCoCgBBox_SSE2(uint8_t* minColor, uint8_t* maxColor)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = _mm_unpacklo_epi8(loadColor(minColor), zero);
    const __m128i hi = _mm_unpacklo_epi8(loadColor(maxColor), zero);
    // The difference hi - lo - round serves both ends: 16 * lo plus it equals 15 * lo + hi -
    // round, and 16 * hi minus it equals 15 * hi + lo + round. Channel 3 does the same with 32 and
    // 31.
    const __m128i inset =
        _mm_and_si128(_mm_sub_epi16(hi, _mm_add_epi16(lo, load(InsetYCoCgRound))), load(InsetYCoCgMask));
    __m128i newLo =
        _mm_mulhi_epi16(_mm_add_epi16(_mm_mullo_epi16(lo, load(InsetShiftUp)), inset), load(InsetShiftDown));
    __m128i newHi =
        _mm_mulhi_epi16(_mm_sub_epi16(_mm_mullo_epi16(hi, load(InsetShiftUp)), inset), load(InsetShiftDown));
    // The signed high multiply rounds down, so a minimum near 0 may become -1 and has to be
    // clamped before the masks and the unsigned pack.
    newLo = _mm_max_epi16(newLo, zero);
    newHi = _mm_max_epi16(newHi, zero);
    // Channel 2 goes through the 5-bit rounding as well, but its values 0, 8 and 24 come out
    // unchanged.
    newLo = _mm_and_si128(newLo, load(Inset565Mask));
    newHi = _mm_and_si128(newHi, load(Inset565Mask));
    newLo = _mm_or_si128(newLo, _mm_mulhi_epi16(newLo, load(Inset565Rep)));
    newHi = _mm_or_si128(newHi, _mm_mulhi_epi16(newHi, load(Inset565Rep)));
    storeColor(_mm_packus_epi16(newLo, zero), minColor);
    storeColor(_mm_packus_epi16(newHi, zero), maxColor);
}

VISTREL_SSSE3 void SelectYCoCgDiagonal_SSE2(const uint8_t* block, uint8_t* minColor, uint8_t* maxColor)
{
    const __m128i lo = loadColor(minColor), hi = loadColor(maxColor);
    const __m128i mask = load(CoCgMask);
    // The byte average rounds up, matching the (a + b + 1) >> 1 of the scalar version. It is
    // copied to all four pixels.
    const __m128i mid = _mm_and_si128(_mm_shuffle_epi32(_mm_avg_epu8(lo, hi), 0), mask);
    __m128i count = _mm_setzero_si128();
    for (int k = 0; k < 4; k += 2) {
        // Two rows per register: channels 0 and 1 of the second row moved into bytes 2 and 3.
        const __m128i rows = _mm_or_si128(_mm_and_si128(load(block + 16 * k), mask),
                                          _mm_slli_epi32(_mm_and_si128(load(block + 16 * (k + 1)), mask), 16));
        const __m128i mids = _mm_or_si128(mid, _mm_slli_epi32(mid, 16));
        // SSE2 has no unsigned byte comparison; a value is at least the midpoint exactly when the
        // maximum of the two is the value itself.
        const __m128i above = _mm_cmpeq_epi8(_mm_max_epu8(rows, mids), rows);
        // Each 16-bit word holds one pixel's two results, so XOR of its halves leaves 1 where they
        // differ.
        const __m128i differs = _mm_and_si128(_mm_xor_si128(above, _mm_srli_epi16(above, 8)), load(Ones_i16));
        // The sum of differences against zero adds up the flags of each 64-bit half, four pixels
        // apiece.
        count = _mm_add_epi64(count, _mm_sad_epu8(differs, load(Zeroes_128)));
    }
    count = _mm_add_epi64(count, _mm_srli_si128(count, 8));
    // Copies the count into the four low words so that the comparison mask covers the corner
    // bytes.
    const __m128i exchange = _mm_cmpgt_epi16(_mm_shufflelo_epi16(count, 0), load(Eights_i16));
    // XOR exchange without a branch: the mask lets through byte 1 alone, and it is all zero when
    // eight or fewer pixels differ.
    const __m128i swap = _mm_and_si128(_mm_and_si128(_mm_xor_si128(lo, hi), load(CoCgDiagonalMask)), exchange);
    storeColor(_mm_xor_si128(lo, swap), minColor);
    storeColor(_mm_xor_si128(hi, swap), maxColor);
}

VISTREL_SSSE3 void EmitColorIndices_SSE2(const uint8_t* block, const uint8_t* minColor, const uint8_t* maxColor,
                                         uint8_t*& out)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i rgbMask = load(RGB565Mask);
    __m128i c0 = _mm_unpacklo_epi8(_mm_and_si128(loadColor(maxColor), rgbMask), zero);
    __m128i c1 = _mm_unpacklo_epi8(_mm_and_si128(loadColor(minColor), rgbMask), zero);
    // Rebuilds the decoder's 8-bit values, so the palette equals the one in the scalar encoder.
    c0 = _mm_or_si128(c0, _mm_mulhi_epu16(c0, load(Inset565Rep)));
    c1 = _mm_or_si128(c1, _mm_mulhi_epu16(c1, load(Inset565Rep)));
    const __m128i c2 = _mm_mulhi_epu16(_mm_add_epi16(_mm_add_epi16(c0, c0), c1), load(DivBy3_i16));
    const __m128i c3 = _mm_mulhi_epu16(_mm_add_epi16(c0, _mm_add_epi16(c1, c1)), load(DivBy3_i16));
    const __m128i palette[4] = {
        _mm_shuffle_epi32(_mm_packus_epi16(c0, zero), 0), _mm_shuffle_epi32(_mm_packus_epi16(c1, zero), 0),
        _mm_shuffle_epi32(_mm_packus_epi16(c2, zero), 0), _mm_shuffle_epi32(_mm_packus_epi16(c3, zero), 0)};
    const __m128i first = selectors8(load(block), load(block + 16), palette);
    const __m128i second = selectors8(load(block + 32), load(block + 48), palette);
    // Sixteen 2-bit selectors, one per byte, folded so that pixel p lands at bits 2p.
    __m128i bits = _mm_packus_epi16(first, second);
    // Folds neighbours together, first into 4 bits, then 8, then 16. In the first step the odd
    // byte's selector moves from bit 8 to bit 2, next to the even one; each mask drops the copies
    // left behind.
    bits = _mm_and_si128(_mm_or_si128(bits, _mm_srli_epi16(bits, 6)), _mm_set1_epi16(0x000F));
    bits = _mm_and_si128(_mm_or_si128(bits, _mm_srli_epi32(bits, 12)), _mm_set1_epi32(0x000000FF));
    bits = _mm_and_si128(_mm_or_si128(bits, _mm_srli_epi64(bits, 24)), _mm_set_epi32(0, 0xFFFF, 0, 0xFFFF));
    const auto low = static_cast<uint32_t>(_mm_cvtsi128_si32(bits));
    const auto high = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(bits, 8)));
    storeWord32(low | (high << 16), out);
    out += 4;
}

// Writes six index bytes, but the last store touches a seventh. The caller needs that byte to be
// writable and must write whatever belongs there afterwards.
VISTREL_SSSE3 void EmitAlphaIndices_SSE2(const uint8_t* block, uint8_t minAlpha, uint8_t maxAlpha, uint8_t*& out)
{
    const __m128i alphas =
        _mm_packus_epi16(_mm_packs_epi32(_mm_srli_epi32(load(block), 24), _mm_srli_epi32(load(block + 16), 24)),
                         _mm_packs_epi32(_mm_srli_epi32(load(block + 32), 24), _mm_srli_epi32(load(block + 48), 24)));
    const __m128i a0 = _mm_set1_epi16(maxAlpha), a1 = _mm_set1_epi16(minAlpha);
    // The quotient is exact for differences up to 255, so mid equals the scalar (a0 - a1) / 14.
    const __m128i mid = _mm_mulhi_epu16(_mm_sub_epi16(a0, a1), load(DivBy14_i16));
    // Lanes k = 2, 7, 3, 6, 4, 5: (8 - k) a0 + (k - 1) a1 over pairs of (a0, a1) and (a1, a0).
    const __m128i pairs = _mm_unpacklo_epi16(a0, a1), swapped = _mm_unpacklo_epi16(a1, a0);
    const __m128i sums = _mm_add_epi16(_mm_mullo_epi16(pairs, load(ScaleBy_66554400_i16)),
                                       _mm_mullo_epi16(swapped, load(ScaleBy_11223300_i16)));
    const __m128i interpolated = _mm_add_epi16(_mm_mulhi_epu16(sums, load(DivBy7_i16)), mid);
    const __m128i t1 = _mm_add_epi16(a1, mid);
    // Thresholds as bytes: lanes 0 to 5 the interpolated ones, lane 6 t1.
    const __m128i thresholds =
        _mm_packus_epi16(_mm_insert_epi16(interpolated, _mm_extract_epi16(t1, 0), 6), _mm_setzero_si128());
    __m128i selectors = _mm_setzero_si128();
    const __m128i ones = load(Ones_i8);
    for (int k = 0; k < 7; ++k) {
        // Broadcast threshold byte k.
        const __m128i t = _mm_shuffle_epi8(thresholds, _mm_set1_epi8(static_cast<char>(k)));
        // An unsigned "alpha <= threshold": the minimum of both is alpha itself.
        const __m128i below = _mm_cmpeq_epi8(_mm_min_epu8(alphas, t), alphas);
        selectors = _mm_add_epi8(selectors, _mm_and_si128(below, ones));
    }
    selectors = _mm_and_si128(_mm_add_epi8(selectors, ones), load(Sevens_i8));
    // Exchanges selectors 0 and 1 and leaves 2 to 7 alone.
    selectors = _mm_xor_si128(selectors, _mm_and_si128(_mm_cmpgt_epi8(load(Twos_i8), selectors), ones));
    // Each 64-bit half packs its eight 3-bit selectors into 24 bits.
    const uint64_t* masks[8] = {AlphaMask0, AlphaMask1, AlphaMask2, AlphaMask3,
                                AlphaMask4, AlphaMask5, AlphaMask6, AlphaMask7};
    // Selector j starts at bit 8j and belongs at bit 3j, hence the shifts by 5j. Selector 2, for
    // example, moves from bit 16 to bit 6.
    __m128i packed = _mm_and_si128(selectors, load(masks[0]));
    packed = _mm_or_si128(packed, _mm_and_si128(_mm_srli_epi64(selectors, 5), load(masks[1])));
    packed = _mm_or_si128(packed, _mm_and_si128(_mm_srli_epi64(selectors, 10), load(masks[2])));
    packed = _mm_or_si128(packed, _mm_and_si128(_mm_srli_epi64(selectors, 15), load(masks[3])));
    packed = _mm_or_si128(packed, _mm_and_si128(_mm_srli_epi64(selectors, 20), load(masks[4])));
    packed = _mm_or_si128(packed, _mm_and_si128(_mm_srli_epi64(selectors, 25), load(masks[5])));
    packed = _mm_or_si128(packed, _mm_and_si128(_mm_srli_epi64(selectors, 30), load(masks[6])));
    packed = _mm_or_si128(packed, _mm_and_si128(_mm_srli_epi64(selectors, 35), load(masks[7])));
    // Each half yields three bytes but is stored as four. The second store starts at out + 3 and
    // overwrites the spare zero of the first, so the two must stay in this order.
    storeWord32(static_cast<uint32_t>(_mm_cvtsi128_si32(packed)), out);
    storeWord32(static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(packed, 8))), out + 3);
    out += 6;
}

VISTREL_SSSE3 void EmitDXT1Block_SSE2(const uint8_t* block, uint8_t*& out)
{
    alignas(4) uint8_t minColor[4], maxColor[4];
    GetMinMaxColorByBBox_SSE2<false, false>(block, minColor, maxColor);
    EmitWord(ColorTo565(maxColor), out);
    EmitWord(ColorTo565(minColor), out);
    // Channel 3 of the corners is ignored here, so the fourth byte of the pixels has no influence
    // on a DXT1 block.
    EmitColorIndices_SSE2(block, minColor, maxColor, out);
}

template <>
VISTREL_SSSE3 void EmitDXT5Block_SSE2<true>(uint8_t* block, uint8_t*& out)
{
    alignas(4) uint8_t minColor[4], maxColor[4];
    // No inset yet: scaling needs the true extremes, and InsetYCoCgBBox_SSE2 shrinks the box
    // afterwards.
    GetMinMaxColorByBBox_SSE2<true, true>(block, minColor, maxColor);
    ScaleYCoCg_SSE2(block, minColor, maxColor);
    InsetYCoCgBBox_SSE2(minColor, maxColor);
    SelectYCoCgDiagonal_SSE2(block, minColor, maxColor);
    EmitByte(maxColor[3], out);
    EmitByte(minColor[3], out);
    EmitAlphaIndices_SSE2(block, minColor[3], maxColor[3], out);
    // This write also replaces the spare byte that EmitAlphaIndices_SSE2 left behind its six.
    EmitWord(ColorTo565(maxColor), out);
    EmitWord(ColorTo565(minColor), out);
    EmitColorIndices_SSE2(block, minColor, maxColor, out);
}

} // namespace vistrel::renderer::texcompress
