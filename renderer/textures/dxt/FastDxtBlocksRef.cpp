// Fast DXT block steps: the scalar reference encoders.
#include "textures/dxt/FastDxtBlocks.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace vistrel::renderer::texcompress {

namespace {

// The 8-bit values a decoder rebuilds from the 5- and 6-bit fields.
int expand5(int value)
{
    // Keeps the top five bits and repeats the top three below them. The argument is a full 8-bit
    // value, not a 5-bit field: 200 gives 200 | 6 = 206.
    return (value & 0xF8) | (value >> 5);
}
int expand6(int value)
{
    // Six bits are kept and the top two repeated: 200 gives 200 | 3 = 203.
    return (value & 0xFC) | (value >> 6);
}

} // namespace

// Takes the smallest and largest value per channel, so a corner may be a colour that no pixel has.
// Dxt5Inset matters only while NoInset is false.
template <bool Dxt5Inset, bool NoInset>
void GetMinMaxColorByBBox_Ref(const uint8_t* block, uint8_t* minColor, uint8_t* maxColor)
{
    for (int c = 0; c < 4; ++c) {
        minColor[c] = 255;
        maxColor[c] = 0;
    }
    for (int p = 0; p < 16; ++p) {
        for (int c = 0; c < 4; ++c) {
            minColor[c] = std::min(minColor[c], block[4 * p + c]);
            maxColor[c] = std::max(maxColor[c], block[4 * p + c]);
        }
    }
    if constexpr (!NoInset) {
        for (int c = 0; c < 4; ++c) {
            // For 10 and 90 the inset is 80 >> 4 = 5, giving 15 and 85. A range below 16 gives 0,
            // so the corners cannot cross.
            const int inset = (maxColor[c] - minColor[c]) >> (Dxt5Inset && c == 3 ? 5 : 4);
            minColor[c] = static_cast<uint8_t>(minColor[c] + inset);
            maxColor[c] = static_cast<uint8_t>(maxColor[c] - inset);
        }
    }
}

template void GetMinMaxColorByBBox_Ref<false, false>(const uint8_t*, uint8_t*, uint8_t*);
template void GetMinMaxColorByBBox_Ref<true, false>(const uint8_t*, uint8_t*, uint8_t*);
template void GetMinMaxColorByBBox_Ref<true, true>(const uint8_t*, uint8_t*, uint8_t*);

// Gives each pixel the nearest of four palette colours by summed absolute difference over channels
// 0 to 2. The caller must have written the same two colours as endpoints, max first, or the
// indices refer to another palette.
void EmitColorIndices_Ref(const uint8_t* block, const uint8_t* minColor, const uint8_t* maxColor, uint8_t*& out)
{
    int palette[4][3];
    palette[0][0] = expand5(maxColor[0]);
    palette[0][1] = expand6(maxColor[1]);
    palette[0][2] = expand5(maxColor[2]);
    palette[1][0] = expand5(minColor[0]);
    palette[1][1] = expand6(minColor[1]);
    palette[1][2] = expand5(minColor[2]);
    for (int c = 0; c < 3; ++c) {
        palette[2][c] = (2 * palette[0][c] + palette[1][c]) / 3;
        palette[3][c] = (palette[0][c] + 2 * palette[1][c]) / 3;
    }
    uint32_t word = 0;
    for (int p = 0; p < 16; ++p) {
        const uint8_t* pixel = block + 4 * p;
        int d[4];
        for (int k = 0; k < 4; ++k) {
            d[k] = std::abs(palette[k][0] - pixel[0]) + std::abs(palette[k][1] - pixel[1])
                   + std::abs(palette[k][2] - pixel[2]);
        }
        // Five strict comparisons replace a search for the minimum. Distances 90, 0, 60, 30 set
        // b0, b2 and b4, which gives selector 1. When all four are equal no comparison holds and
        // the selector is 0.
        const bool b0 = d[0] > d[3], b1 = d[1] > d[2], b2 = d[0] > d[2], b3 = d[1] > d[3], b4 = d[2] > d[3];
        const uint32_t selector = uint32_t(b0 && b4) + 2u * uint32_t((b1 && b2) || (b0 && b3));
        word |= selector << (2 * p);
    }
    EmitDoubleWord(word, out);
}

void EmitAlphaIndices_Ref(const uint8_t* block, uint8_t minAlpha, uint8_t maxAlpha, uint8_t*& out)
{
    const int a0 = maxAlpha, a1 = minAlpha;
    // Half a step between neighbouring alpha levels, added so that each threshold lies midway
    // between two levels. For 140 and 0, mid is 10 and thresholds 1 to 7 are 10, 130, 110, 90, 70,
    // 50, 30.
    const int mid = (a0 - a1) / 14;
    int thresholds[8];
    thresholds[1] = a1 + mid;
    for (int k = 2; k <= 7; ++k) {
        thresholds[k] = ((8 - k) * a0 + (k - 1) * a1) / 7 + mid;
    }
    uint64_t field = 0;
    for (int p = 0; p < 16; ++p) {
        const int a = block[4 * p + 3];
        int below = 0;
        for (int k = 1; k <= 7; ++k) {
            below += a <= thresholds[k] ? 1 : 0;
        }
        // Turns the count into the DXT5 numbering, where 0 is the maximum, 1 the minimum and 2 to
        // 7 descend between them. With 140 and 0, alpha 140 counts 0 and ends as 0, alpha 0 counts
        // 7 and ends as 1, and alpha 100 counts 2 and ends as 3.
        int selector = (below + 1) & 7;
        if (selector < 2) {
            selector ^= 1;
        }
        field |= uint64_t(selector) << (3 * p);
    }
    for (int i = 0; i < 6; ++i) {
        EmitByte(static_cast<uint8_t>(field >> (8 * i)), out);
    }
}

void EmitDXT1Block_Ref(const uint8_t* block, uint8_t*& out)
{
    uint8_t minColor[4] = {255, 255, 255, 0};
    uint8_t maxColor[4] = {0, 0, 0, 0};
    for (int p = 0; p < 16; ++p) {
        for (int c = 0; c < 3; ++c) {
            minColor[c] = std::min(minColor[c], block[4 * p + c]);
            maxColor[c] = std::max(maxColor[c], block[4 * p + c]);
        }
    }
    for (int c = 0; c < 3; ++c) {
        const int inset = (maxColor[c] - minColor[c]) >> 4;
        minColor[c] = static_cast<uint8_t>(minColor[c] + inset);
        maxColor[c] = static_cast<uint8_t>(maxColor[c] - inset);
    }
    // The larger endpoint goes first because DXT1 reads the order as its mode. Equal endpoints
    // mean the three-colour mode, where index 3 is black; the palette entries are then all equal
    // and every selector is 0.
    EmitWord(ColorTo565(maxColor), out);
    EmitWord(ColorTo565(minColor), out);
    EmitColorIndices_Ref(block, minColor, maxColor, out);
}

// Stretches channels 0 and 1 around 128 and records the factor in channel 2 of both endpoints as
// 0, 8 or 24. The corners must come in without inset: they have to bound every pixel, or a scaled
// pixel could wrap around.
void ScaleYCoCg_Ref(uint8_t* block, uint8_t* minColor, uint8_t* maxColor)
{
    const int m = std::max({std::abs(minColor[0] - 128), std::abs(minColor[1] - 128), std::abs(maxColor[0] - 128),
                            std::abs(maxColor[1] - 128)});
    // The limits keep results within a byte: 31 * 4 = 124 and 63 * 2 = 126 both stay below 128.
    const int scale = m < 32 ? 4 : m < 64 ? 2 : 1;
    const auto scaled = [scale](uint8_t value) { return static_cast<uint8_t>(((value - 128) * scale + 128) & 0xFF); };
    for (uint8_t* color : {minColor, maxColor}) {
        color[0] = scaled(color[0]);
        color[1] = scaled(color[1]);
        color[2] = static_cast<uint8_t>((scale - 1) << 3);
    }
    for (int p = 0; p < 16; ++p) {
        block[4 * p] = scaled(block[4 * p]);
        block[4 * p + 1] = scaled(block[4 * p + 1]);
    }
}

// Moves channels 0, 1 and 3 inwards with rounding; channel 2 is left alone because it holds the
// scale. For 100 and 180 the inset gives 104 and 175, and expand5 makes them 107 and 173.
void InsetYCoCgBBox_Ref(uint8_t* minColor, uint8_t* maxColor)
{
    const auto inset = [&](int c, int weight, int shift) {
        const int lo = minColor[c], hi = maxColor[c], round = (1 << (shift - 1)) - 1;
        // Equal inputs drift apart by one, 100 and 100 becoming 99 and 100, so a minimum of 0
        // would reach -1 without the clamp.
        minColor[c] = static_cast<uint8_t>(std::max(0, (weight * lo + hi - round) >> shift));
        maxColor[c] = static_cast<uint8_t>((weight * hi + lo + round) >> shift);
    };
    inset(0, 15, 4);
    inset(1, 15, 4);
    inset(3, 31, 5);
    for (uint8_t* color : {minColor, maxColor}) {
        color[0] = static_cast<uint8_t>(expand5(color[0]));
        color[1] = static_cast<uint8_t>(expand6(color[1]));
    }
}

// Counts the pixels whose channels 0 and 1 lie on opposite sides of their midpoints. More than
// eight swap the channel 1 ends, after which minColor[1] may exceed maxColor[1], so this has to
// follow the inset.
void SelectYCoCgDiagonal_Ref(const uint8_t* block, uint8_t* minColor, uint8_t* maxColor)
{
    const int mid0 = (minColor[0] + maxColor[0] + 1) >> 1;
    const int mid1 = (minColor[1] + maxColor[1] + 1) >> 1;
    int side = 0;
    for (int p = 0; p < 16; ++p) {
        side += (block[4 * p] >= mid0) != (block[4 * p + 1] >= mid1) ? 1 : 0;
    }
    if (side > 8) {
        std::swap(minColor[1], maxColor[1]);
    }
}

template <>
void EmitDXT5Block_Ref<false>(uint8_t* block, uint8_t*& out)
{
    uint8_t minColor[4], maxColor[4];
    GetMinMaxColorByBBox_Ref<true, false>(block, minColor, maxColor);
    EmitByte(maxColor[3], out);
    EmitByte(minColor[3], out);
    EmitAlphaIndices_Ref(block, minColor[3], maxColor[3], out);
    EmitWord(ColorTo565(maxColor), out);
    EmitWord(ColorTo565(minColor), out);
    EmitColorIndices_Ref(block, minColor, maxColor, out);
}

// The block is scaled in place, so its old contents are lost, and both index steps must read it
// afterwards.
template <>
void EmitDXT5Block_Ref<true>(uint8_t* block, uint8_t*& out)
{
    uint8_t minColor[4], maxColor[4];
    GetMinMaxColorByBBox_Ref<true, true>(block, minColor, maxColor);
    ScaleYCoCg_Ref(block, minColor, maxColor);
    InsetYCoCgBBox_Ref(minColor, maxColor);
    SelectYCoCgDiagonal_Ref(block, minColor, maxColor);
    EmitByte(maxColor[3], out);
    EmitByte(minColor[3], out);
    EmitAlphaIndices_Ref(block, minColor[3], maxColor[3], out);
    EmitWord(ColorTo565(maxColor), out);
    EmitWord(ColorTo565(minColor), out);
    EmitColorIndices_Ref(block, minColor, maxColor, out);
}

namespace {

// Compares the packed values, since those are what a DXT1 decoder compares. Channel 3 is not
// touched.
void orderBy565(uint8_t* minColor, uint8_t* maxColor)
{
    if (ColorTo565(maxColor) < ColorTo565(minColor)) {
        for (int c = 0; c < 3; ++c) {
            std::swap(minColor[c], maxColor[c]);
        }
    }
}

} // namespace

void GetMinMaxColorByDistance(const uint8_t* block, uint8_t* minColor, uint8_t* maxColor)
{
    // Starting at -1 lets the first pair win even when all pixels are equal; later ties keep the
    // earlier pair.
    int best = -1, first = 0, second = 0;
    for (int i = 0; i < 15; ++i) {
        for (int j = i + 1; j < 16; ++j) {
            int distance = 0;
            for (int c = 0; c < 3; ++c) {
                const int d = block[4 * i + c] - block[4 * j + c];
                distance += d * d;
            }
            if (distance > best) {
                best = distance;
                first = i;
                second = j;
            }
        }
    }
    for (int c = 0; c < 3; ++c) {
        minColor[c] = block[4 * first + c];
        maxColor[c] = block[4 * second + c];
    }
    orderBy565(minColor, maxColor);
}

// Uses the brightest and darkest pixels themselves as endpoints, with weights 1, 2, 1. If all
// pixels share one luma, both ends are pixel 0.
void GetMinMaxColorByLuma(const uint8_t* block, uint8_t* minColor, uint8_t* maxColor)
{
    int maxLuma = -1, minLuma = 0x7FFFFFFF, brightest = 0, darkest = 0;
    for (int p = 0; p < 16; ++p) {
        const int luma = block[4 * p] + 2 * block[4 * p + 1] + block[4 * p + 2];
        if (luma > maxLuma) {
            maxLuma = luma;
            brightest = p;
        }
        if (luma < minLuma) {
            minLuma = luma;
            darkest = p;
        }
    }
    for (int c = 0; c < 3; ++c) {
        minColor[c] = block[4 * darkest + c];
        maxColor[c] = block[4 * brightest + c];
    }
    orderBy565(minColor, maxColor);
}

} // namespace vistrel::renderer::texcompress
