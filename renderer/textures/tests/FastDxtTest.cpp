// The fast DXT compressors: known blocks byte for byte on both paths, the block order and edge
// filling of whole images, round-trip error against a plain exhaustive encoder written here, the
// vector block steps identical to the reference ones, and the colour transforms.

#include "textures/BlockDecoder.h"
#include "textures/dxt/FastDxt.h"
#include "textures/dxt/FastDxtBlocks.h"

#include "foundation/system/SystemInfo.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace vistrel::renderer::texcompress {
namespace {

using Bytes = std::vector<uint8_t>;

// Asks the processor directly through the compiler builtin, independently of processorHasSsse3,
// and decides whether the two fixtures skip their tests.
bool vectorPathAvailable()
{
    return __builtin_cpu_supports("ssse3");
}

// Turns bytes into text such as "a3 08", so a failed comparison prints the differing blocks
// readably. An empty input gives an empty string.
std::string hex(const Bytes& bytes)
{
    std::string text;
    // Room for two digits, the space and the terminating zero.
    char digits[4];
    for (const uint8_t b : bytes) {
        std::snprintf(digits, sizeof digits, "%02x ", b);
        text += digits;
    }
    if (!text.empty()) {
        // Drops the trailing space so that expected strings can be written without one.
        text.pop_back();
    }
    return text;
}

// The four image compressors by name, on a chosen path.
enum class Kind { DXT1_4, DXT1_3, DXT5, YCoCg };

int bytesPerPixel(Kind kind)
{
    return kind == Kind::DXT1_3 ? 3 : 4;
}

// Runs one compressor on a chosen path and returns its blocks. A stride of 0 means tightly packed
// rows; callers with padded rows pass the real byte distance between rows.
Bytes compress(Kind kind, DxtPath path, const Bytes& pixels, int width, int height, int stride = 0)
{
    stride = stride != 0 ? stride : width * bytesPerPixel(kind);
    const bool dxt1 = kind == Kind::DXT1_4 || kind == Kind::DXT1_3;
    // The output is sized for whole blocks (8 bytes each for the two DXT1 kinds, 16 for the
    // others) and prefilled with 0xEE, so a byte the compressor fails to write shows up against a
    // known block instead of passing as a zero.
    Bytes out(size_t(dxt1 ? getRequiredMemory_DXT1(width, height) : getRequiredMemory_DXT5(width, height)), 0xEE);
    switch (kind) {
    case Kind::DXT1_4:
        compressImageFastOnPath_DXT1<4>(path, pixels.data(), width, height, stride, out.data());
        break;
    case Kind::DXT1_3:
        compressImageFastOnPath_DXT1<3>(path, pixels.data(), width, height, stride, out.data());
        break;
    case Kind::DXT5:
        compressImageFastOnPath_DXT5<false>(path, pixels.data(), width, height, stride, out.data());
        break;
    case Kind::YCoCg:
        compressImageFastOnPath_DXT5<true>(path, pixels.data(), width, height, stride, out.data());
        break;
    }
    return out;
}

Bytes repeated(std::initializer_list<uint8_t> pixel, int count)
{
    Bytes bytes;
    for (int i = 0; i < count; ++i) {
        bytes.insert(bytes.end(), pixel);
    }
    return bytes;
}

// Known blocks, on both paths.
struct KnownBlock {
    const char* name;
    Kind kind;
    Bytes pixels; // 16 pixels of one 4 x 4 image
    const char* expected;
};

// The flat DXT1 value can be checked by hand: 10, 20, 30 truncates to 1, 5, 3 in 5:6:5, which
// packs to 0x08a3 and is stored low byte first as "a3 08". In the grey YCoCg blocks the low five
// bits of "03 84" are 3, meaning a chroma scale of 4. Their alpha end points are the value and one
// less (77 gives 4d 4c), except at 0, where both are 0 and the selectors become 1, as in the flat
// DXT5 block ("49 92 24" is the three-bit value 1 repeated).
std::vector<KnownBlock> knownBlocks()
{
    std::vector<KnownBlock> blocks{
        {"Dxt1Flat", Kind::DXT1_4, repeated({10, 20, 30, 0}, 16), "a3 08 a3 08 00 00 00 00"},
        {"Dxt1FlatRgb", Kind::DXT1_3, repeated({10, 20, 30}, 16), "a3 08 a3 08 00 00 00 00"},
        {"Dxt5Flat", Kind::DXT5, repeated({10, 20, 30, 200}, 16), "c8 c8 49 92 24 49 92 24 a3 08 a3 08 00 00 00 00"},
        {"YCoCgGreyZero", Kind::YCoCg, repeated({128, 128, 0, 0}, 16),
         "00 00 49 92 24 49 92 24 03 84 e3 7b aa aa aa aa"},
        {"YCoCgGrey1", Kind::YCoCg, repeated({128, 128, 0, 1}, 16), "01 00 00 00 00 00 00 00 03 84 e3 7b aa aa aa aa"},
        {"YCoCgGrey77", Kind::YCoCg, repeated({128, 128, 0, 77}, 16),
         "4d 4c 00 00 00 00 00 00 03 84 e3 7b aa aa aa aa"},
        {"YCoCgGrey255", Kind::YCoCg, repeated({128, 128, 0, 255}, 16),
         "ff fe 00 00 00 00 00 00 03 84 e3 7b aa aa aa aa"},
    };
    // Nine pixels on one side of the Cg midpoint, seven on the other: the Cg end points swap.
    Bytes diagonal = repeated({129, 120, 0, 100}, 9);
    const Bytes rest = repeated({129, 140, 0, 100}, 7);
    diagonal.insert(diagonal.end(), rest.begin(), rest.end());
    // With scale 4 the two Cg values become (120 - 128) * 4 + 128 = 96 and (140 - 128) * 4 + 128 =
    // 176. The expected end point 0 is 0x8323 with Cg field 25, and end point 1 is 0x8543 with
    // field 42, so the low Cg comes first. The selectors "00 00 54 55" then give index 0 to pixels
    // 0 to 8 and index 1 to the last seven.
    blocks.push_back({"YCoCgDiagonal", Kind::YCoCg, diagonal, "64 63 00 00 00 00 00 00 23 83 43 85 00 00 54 55"});
    // Any alpha of a 4-byte DXT1 source changes nothing.
    Bytes alphas = repeated({10, 20, 30, 0}, 16);
    for (int p = 0; p < 16; ++p) {
        // Spreads alpha evenly from 0 to 15 * 17 = 255, so both low and high values appear in one
        // block.
        alphas[size_t(4 * p + 3)] = uint8_t(p * 17);
    }
    blocks.push_back({"Dxt1IgnoresAlpha", Kind::DXT1_4, alphas, "a3 08 a3 08 00 00 00 00"});
    return blocks;
}

// Runs each test once per path. The parameter is the path under test.
class FastDxtPaths : public ::testing::TestWithParam<DxtPath> {
protected:
    void SetUp() override
    {
        if (GetParam() == DxtPath::Vector && !vectorPathAvailable()) {
            // Skipping in SetUp keeps the test body from running, so no SSSE3 instruction is
            // reached on a processor without it.
            GTEST_SKIP() << "no SSSE3 on this processor";
        }
    }
};

TEST_P(FastDxtPaths, KnownBlocksGiveTheirBytes)
{
    for (const KnownBlock& block : knownBlocks()) {
        EXPECT_EQ(hex(compress(block.kind, GetParam(), block.pixels, 4, 4)), block.expected) << block.name;
    }
}

// The boundary of the swap rule: the YCoCgDiagonal block has nine pixels on one side and swaps its
// Cg end points, while an even split of eight and eight must not.
TEST_P(FastDxtPaths, ExactlyEightPixelsOffTheDiagonalKeepTheEndPoints)
{
    Bytes pixels = repeated({129, 120, 0, 100}, 8);
    const Bytes rest = repeated({129, 140, 0, 100}, 8);
    pixels.insert(pixels.end(), rest.begin(), rest.end());
    const Bytes out = compress(Kind::YCoCg, GetParam(), pixels, 4, 4);
    // The colour end points follow the eight alpha bytes, each a little-endian 16-bit value, with
    // Cg in the six-bit middle field.
    const int e0 = out[8] | (out[9] << 8), e1 = out[10] | (out[11] << 8);
    EXPECT_GT((e0 >> 5) & 63, (e1 >> 5) & 63) << "end point 0 keeps the high Cg";
}

// A 1 x 1 image is one block of its pixel; a 5 x 5 image is four blocks, the partial column
// last in each block row and the partial row last, missing pixels repeating the edge.
TEST_P(FastDxtPaths, PartialBlocksRepeatTheirEdgePixels)
{
    for (const Kind kind : {Kind::DXT1_4, Kind::DXT1_3, Kind::DXT5, Kind::YCoCg}) {
        const int n = bytesPerPixel(kind);
        // The fixed seed makes the image the same for each kind and path, so a failure can be
        // reproduced.
        std::mt19937 random(7);
        Bytes image(size_t(5 * 5 * n));
        for (uint8_t& b : image) {
            b = uint8_t(random());
        }
        const auto pixel = [&](int x, int y) {
            return Bytes(image.begin() + (y * 5 + x) * n, image.begin() + (y * 5 + x) * n + n);
        };
        // Builds a full 4 x 4 block from a pixel lookup and compresses it on the reference path
        // whatever path is under test, so the vector run is also checked against reference bytes.
        const auto blockOf = [&](std::function<Bytes(int, int)> at) {
            Bytes block;
            for (int y = 0; y < 4; ++y) {
                for (int x = 0; x < 4; ++x) {
                    const Bytes p = at(x, y);
                    block.insert(block.end(), p.begin(), p.end());
                }
            }
            return compress(kind, DxtPath::Reference, block, 4, 4);
        };
        Bytes expected;
        // The lookups stand in output order: the full block, the right column with x held at 4,
        // the bottom row with y held at 4, and the corner with both held. Changing their order
        // changes the expected block order.
        for (const auto& at : std::vector<std::function<Bytes(int, int)>>{
                 [&](int x, int y) { return pixel(x, y); }, [&](int, int y) { return pixel(4, y); },
                 [&](int x, int) { return pixel(x, 4); }, [&](int, int) { return pixel(4, 4); }}) {
            const Bytes block = blockOf(at);
            expected.insert(expected.end(), block.begin(), block.end());
        }
        EXPECT_EQ(hex(compress(kind, GetParam(), image, 5, 5)), hex(expected)) << int(kind);
        // The corner block is the last quarter of the expected bytes (8 or 16 of them) and
        // consists of pixel (4, 4) repeated, which is exactly what a 1 x 1 image of that pixel
        // must give.
        EXPECT_EQ(hex(compress(kind, GetParam(), pixel(4, 4), 1, 1)),
                  hex(Bytes(expected.end() - int(expected.size() / 4), expected.end())))
            << int(kind);
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, FastDxtPaths, ::testing::Values(DxtPath::Reference, DxtPath::Vector),
                         [](const auto& info) { return info.param == DxtPath::Vector ? "Vector" : "Reference"; });

// Sizes round up to whole blocks in both directions: 5 x 5 is 2 x 2 blocks of 8 bytes, 6 x 4 is 2
// x 1 blocks of 16. A zero dimension needs no memory.
TEST(FastDxt, RequiredMemoryCountsWholeBlocks)
{
    EXPECT_EQ(getRequiredMemory_DXT1(1, 1), 8);
    EXPECT_EQ(getRequiredMemory_DXT1(5, 5), 32);
    EXPECT_EQ(getRequiredMemory_DXT5(6, 4), 32);
    EXPECT_EQ(getRequiredMemory_DXT1(0, 7), 0);
    EXPECT_EQ(getRequiredMemory_DXT5(2048, 2048), 2048 * 2048);
}

// The image compressors take the vector path on every processor with SSE2 and SSSE3 (the feature
// word alone never announces it), and give that path's bytes.
TEST(FastDxt, TheDefaultPathIsTheVectorOneWhereTheProcessorCanRunIt)
{
    const bool sse2 = (vistrel::system::s_CPUFeatures & 1u) != 0;
    EXPECT_EQ(getDefaultDxtPath(), sse2 && processorHasSsse3() ? DxtPath::Vector : DxtPath::Reference);
    std::mt19937 random(2);
    // A 9 x 6 image makes 3 x 2 blocks with a partial column and a partial row, so the default
    // entry points are compared on edge filling too.
    Bytes image(9 * 6 * 4);
    for (uint8_t& b : image) {
        b = uint8_t(random());
    }
    Bytes dxt1(size_t(getRequiredMemory_DXT1(9, 6))), dxt5(size_t(getRequiredMemory_DXT5(9, 6)));
    compressImageFast_DXT1<4>(image.data(), 9, 6, 9 * 4, dxt1.data());
    compressImageFast_DXT5<true>(image.data(), 9, 6, 9 * 4, dxt5.data());
    EXPECT_EQ(dxt1, compress(Kind::DXT1_4, getDefaultDxtPath(), image, 9, 6));
    EXPECT_EQ(dxt5, compress(Kind::YCoCg, getDefaultDxtPath(), image, 9, 6));
}

TEST(FastDxt, AnEmptyImageWritesNothing)
{
    // The 0xEE bytes reveal any write, and the null source makes a read of pixels fail. One call
    // has zero width and the other zero height, since either alone must be enough to stop the
    // work.
    Bytes out(16, 0xEE);
    for (const DxtPath path : {DxtPath::Reference, DxtPath::Vector}) {
        compressImageFastOnPath_DXT1<4>(path, nullptr, 0, 5, 0, out.data());
        compressImageFastOnPath_DXT5<true>(path, nullptr, 5, 0, 20, out.data());
    }
    EXPECT_EQ(out, Bytes(16, 0xEE));
}

// ---- Round-trip error against a plain exhaustive encoder ----

// Per block: every pair of the block's own colours (quantised to 5:6:5) as end points, each
// pixel the nearest of the four-colour palette by squared error, the pair with the least total
// error; alpha likewise from every pair of the block's alpha values.
Bytes exhaustiveDecoded(const Bytes& rgba, int width, int height, bool withAlpha)
{
    // The result is decoded RGBA, not blocks, so it can go straight into rms and rmsAlpha beside
    // the decoded output of the fast encoder.
    Bytes out(rgba.size());
    // Clamps coordinates to the last column and row, so partial blocks are filled by repeating the
    // edge, as the compressors under test do.
    const auto at = [&](int x, int y) {
        return &rgba[size_t((std::min(y, height - 1) * width + std::min(x, width - 1)) * 4)];
    };
    for (int by = 0; by < height; by += 4) {
        for (int bx = 0; bx < width; bx += 4) {
            std::array<const uint8_t*, 16> pixels;
            for (int p = 0; p < 16; ++p) {
                pixels[size_t(p)] = at(bx + p % 4, by + p / 4);
            }
            // Truncates to 5:6:5 and refills the low bits from the high ones, as a decoder would
            // see the end point: a red of 200 becomes 200 | 6 = 206.
            const auto expand = [](const uint8_t* c) {
                const int r = c[0] & 0xF8, g = c[1] & 0xFC, b = c[2] & 0xF8;
                return std::array<int, 3>{r | (r >> 5), g | (g >> 6), b | (b >> 5)};
            };
            double best = 1e30;
            std::array<std::array<int, 3>, 16> bestColors{};
            for (int i = 0; i < 16; ++i) {
                // Starting at i includes a colour paired with itself, which flat blocks need.
                // Pairs with j below i are left out because swapping the end points only reorders
                // the same four palette entries.
                for (int j = i; j < 16; ++j) {
                    const auto e0 = expand(pixels[size_t(i)]), e1 = expand(pixels[size_t(j)]);
                    std::array<std::array<int, 3>, 4> palette{e0, e1, {}, {}};
                    for (int c = 0; c < 3; ++c) {
                        palette[2][size_t(c)] = (2 * e0[size_t(c)] + e1[size_t(c)]) / 3;
                        palette[3][size_t(c)] = (e0[size_t(c)] + 2 * e1[size_t(c)]) / 3;
                    }
                    double total = 0;
                    std::array<std::array<int, 3>, 16> chosen{};
                    // All 16 pixels count towards the error, including the repeated edge pixels of
                    // a partial block, so they influence which pair wins.
                    for (int p = 0; p < 16; ++p) {
                        double nearest = 1e30;
                        for (const auto& entry : palette) {
                            double d = 0;
                            for (int c = 0; c < 3; ++c) {
                                d += std::pow(entry[size_t(c)] - pixels[size_t(p)][c], 2);
                            }
                            if (d < nearest) {
                                nearest = d;
                                chosen[size_t(p)] = entry;
                            }
                        }
                        total += nearest;
                    }
                    // The strict comparison keeps the first of equally good pairs, which makes the
                    // result deterministic.
                    if (total < best) {
                        best = total;
                        bestColors = chosen;
                    }
                }
            }
            for (int p = 0; p < 16; ++p) {
                const int x = bx + p % 4, y = by + p / 4;
                // Pixels outside the image took part in the search but have no place in the
                // output.
                if (x < width && y < height) {
                    uint8_t* target = &out[size_t((y * width + x) * 4)];
                    for (int c = 0; c < 3; ++c) {
                        target[c] = uint8_t(bestColors[size_t(p)][size_t(c)]);
                    }
                    // For the alpha case this is a provisional value that the loop below replaces;
                    // without alpha the result is opaque.
                    target[3] = withAlpha ? pixels[size_t(p)][3] : 255;
                }
            }
            if (withAlpha) {
                // Alpha from the eight-value palette between the block's own extremes.
                int lo = 255, hi = 0;
                // One pair of alpha end points is used, the smallest and the largest value in the
                // block, so alpha is not searched pair by pair as colour is.
                for (const uint8_t* p : pixels) {
                    lo = std::min<int>(lo, p[3]);
                    hi = std::max<int>(hi, p[3]);
                }
                for (int p = 0; p < 16; ++p) {
                    const int x = bx + p % 4, y = by + p / 4;
                    if (x >= width || y >= height) {
                        continue;
                    }
                    int nearest = hi;
                    for (int k = 0; k < 8; ++k) {
                        // k = 0 gives hi and k = 7 gives lo. Between 0 and 255, k = 1 gives 6 *
                        // 255 / 7 = 218. When lo equals hi, all eight values are the same.
                        const int value = ((7 - k) * hi + k * lo) / 7;
                        if (std::abs(value - pixels[size_t(p)][3]) < std::abs(nearest - pixels[size_t(p)][3])) {
                            nearest = value;
                        }
                    }
                    out[size_t((y * width + x) * 4 + 3)] = uint8_t(nearest);
                }
            }
        }
    }
    return out;
}

// Root mean square error over the first channels of four-byte pixels. Both images must be RGBA
// whatever the channel count; passing 3 leaves alpha out.
double rms(const Bytes& a, const Bytes& b, int width, int height, int channels)
{
    double sum = 0;
    for (int i = 0; i < width * height; ++i) {
        for (int c = 0; c < channels; ++c) {
            sum += std::pow(double(a[size_t(i * 4 + c)]) - double(b[size_t(i * 4 + c)]), 2);
        }
    }
    return std::sqrt(sum / (double(width) * height * channels));
}

// Alpha is measured apart from colour because the round-trip test gives it a limit of its own.
double rmsAlpha(const Bytes& a, const Bytes& b, int width, int height)
{
    double sum = 0;
    for (int i = 0; i < width * height; ++i) {
        sum += std::pow(double(a[size_t(i * 4 + 3)]) - double(b[size_t(i * 4 + 3)]), 2);
    }
    return std::sqrt(sum / (double(width) * height));
}

// Back from a YCoCg-DXT5 image: decode, undo each block's chroma scale, convert to RGB.
Bytes decodeYCoCg(const Bytes& blocks, int width, int height)
{
    // Rounded up, because a partial column still occupies a whole block: a width of 7 has 2 blocks
    // per row.
    const uint32_t blocksWide = uint32_t(width + 3) / 4;
    Bytes cocgxy = BlockDecoder::decodeImage(BlockFormat::BC3, blocks, glm::uvec2(width, height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &cocgxy[size_t((y * width + x) * 4)];
            const uint8_t* block = &blocks[(size_t(y / 4) * blocksWide + size_t(x / 4)) * 16];
            // The scale travels in the low five bits of the first colour end point, stored as one
            // less than its value: a byte of 0x03 means 4. It belongs to the block, so it has to
            // be looked up again for each pixel's own block.
            const int scale = ((block[8] & 0x1F) >> 0) + 1;
            // Undoes the scaling around the midpoint 128: at scale 4 a stored 176 becomes 48 / 4 +
            // 128 = 140. This must happen before the conversion to RGB, which expects unscaled
            // chroma.
            p[0] = uint8_t((p[0] - 128) / scale + 128);
            p[1] = uint8_t((p[1] - 128) / scale + 128);
        }
    }
    Bytes rgb(size_t(width * height * 3));
    ConvertCoCgxY_to_RGB(cocgxy.data(), width, height, rgb.data());
    // Filled with 255 so that the copy of three colour bytes per pixel leaves an opaque alpha, and
    // the result has the same size as the RGBA source.
    Bytes rgba(size_t(width * height * 4), 255);
    for (int i = 0; i < width * height; ++i) {
        std::memcpy(&rgba[size_t(i * 4)], &rgb[size_t(i * 3)], 3);
    }
    return rgba;
}

struct TestImage {
    const char* name;
    // Gives the RGBA pixel at x, y. The generator comes by reference so that successive pixels
    // draw successive numbers.
    std::function<std::array<uint8_t, 4>(int, int, std::mt19937&)> pixel;
};

std::vector<TestImage> testImages()
{
    return {
        {"Solid",
         [](int, int, std::mt19937&) {
             return std::array<uint8_t, 4>{90, 160, 30, 255};
         }},
        {"Gradient",
         [](int x, int y, std::mt19937&) {
             // None of these wraps at the sizes used here: at x = y = 15 the pixel is 180, 225,
             // 125, 120.
             return std::array<uint8_t, 4>{uint8_t(x * 12), uint8_t(y * 15), uint8_t(200 - x * 5),
                                           uint8_t(255 - y * 9)};
         }},
        {"Noise",
         [](int, int, std::mt19937& random) {
             // Braced initialisers are evaluated left to right, so the channels draw from the
             // generator in a fixed order.
             return std::array<uint8_t, 4>{uint8_t(random()), uint8_t(random()), uint8_t(random()), uint8_t(random())};
         }},
        {"AlphaEdge",
         [](int x, int, std::mt19937&) {
             // The edge at x = 6 falls inside the second block column, so that block holds both 0
             // and 255 while its neighbours are flat. In the 6 pixel wide case all alpha values
             // are 0.
             return std::array<uint8_t, 4>{200, 120, 40, uint8_t(x < 6 ? 0 : 255)};
         }},
    };
}

struct RoundTrip {
    Kind kind;
    int width, height;
};

class FastDxtRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

// The fast encoder stays close to the exhaustive one (which knows the best pair of the block's
// own colours): within twice its error plus a few steps, and exact enough on flat colour.
TEST_P(FastDxtRoundTrip, ErrorStaysNearThePlainExhaustiveEncoder)
{
    const RoundTrip& c = GetParam();
    for (const TestImage& image : testImages()) {
        // Seeded afresh for each image, so an image does not depend on how many numbers the ones
        // before it drew.
        std::mt19937 random(11);
        Bytes rgba(size_t(c.width * c.height * 4));
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const auto p = image.pixel(x, y, random);
                std::memcpy(&rgba[size_t((y * c.width + x) * 4)], p.data(), 4);
            }
        }
        const bool alpha = c.kind == Kind::DXT5;
        Bytes decoded;
        if (c.kind == Kind::YCoCg) {
            Bytes rgb(size_t(c.width * c.height * 3)), cocgxy(size_t(c.width * c.height * 4));
            for (int i = 0; i < c.width * c.height; ++i) {
                std::memcpy(&rgb[size_t(i * 3)], &rgba[size_t(i * 4)], 3);
            }
            // YCoCg input has to be converted first, because the compressor takes CoCgxY pixels
            // and not RGB. The error measured below therefore includes the loss of both
            // conversions.
            ConvertRGB_to_CoCgxY(rgb.data(), c.width, c.height, cocgxy.data());
            decoded = decodeYCoCg(compress(c.kind, DxtPath::Reference, cocgxy, c.width, c.height), c.width, c.height);
        } else {
            Bytes source = rgba;
            // The three-byte compressor needs tightly packed RGB, so alpha is removed here; both
            // DXT1 kinds then decode as BC1.
            if (c.kind == Kind::DXT1_3) {
                source.clear();
                for (size_t i = 0; i < rgba.size(); i += 4) {
                    source.insert(source.end(), rgba.begin() + int64_t(i), rgba.begin() + int64_t(i) + 3);
                }
            }
            // Only the reference path is measured here. The vector path is covered through
            // WholeImagesMatchTheReference, which demands identical bytes.
            decoded = BlockDecoder::decodeImage(alpha ? BlockFormat::BC3 : BlockFormat::BC1,
                                                compress(c.kind, DxtPath::Reference, source, c.width, c.height),
                                                glm::uvec2(c.width, c.height));
        }
        ASSERT_EQ(decoded.size(), rgba.size()) << image.name;
        const Bytes reference = exhaustiveDecoded(rgba, c.width, c.height, alpha);
        const double fastColor = rms(decoded, rgba, c.width, c.height, 3);
        const double referenceColor = rms(reference, rgba, c.width, c.height, 3);
        // YCoCg loses chroma precision in the transform itself.
        const double slack = c.kind == Kind::YCoCg ? 4.0 : 2.0;
        // The added slack matters where the exhaustive error is close to zero; a pure factor of
        // two would then demand a nearly perfect result.
        EXPECT_LE(fastColor, 2.0 * referenceColor + slack) << image.name << " reference " << referenceColor;
        if (std::string(image.name) == "Solid") {
            // In 5:6:5 the solid 90, 160, 30 comes back as 90, 162, 24, an error of sqrt((0 + 4 +
            // 36) / 3), about 3.65, so the limit of 4.0 leaves little room beyond plain
            // quantisation.
            EXPECT_LE(fastColor, c.kind == Kind::YCoCg ? 3.0 : 4.0) << image.name;
        }
        if (alpha) {
            // The alpha inset (a 32nd of the range) costs up to 8 steps at the extremes.
            const double fastAlpha = rmsAlpha(decoded, rgba, c.width, c.height);
            const double referenceAlpha = rmsAlpha(reference, rgba, c.width, c.height);
            EXPECT_LE(fastAlpha, 2.0 * referenceAlpha + 8.0) << image.name << " alpha";
        }
    }
}

// The sizes 13 x 7, 6 x 9, 7 x 5 and 1 x 1 bring partial blocks into the error measurement, while
// 16 x 16 has whole blocks only.
INSTANTIATE_TEST_SUITE_P(Images, FastDxtRoundTrip,
                         ::testing::Values(RoundTrip{Kind::DXT1_4, 16, 16}, RoundTrip{Kind::DXT1_3, 13, 7},
                                           RoundTrip{Kind::DXT5, 16, 16}, RoundTrip{Kind::DXT5, 6, 9},
                                           RoundTrip{Kind::YCoCg, 16, 16}, RoundTrip{Kind::YCoCg, 7, 5},
                                           RoundTrip{Kind::DXT1_4, 1, 1}));

// ---- The vector steps against their reference twins ----

struct alignas(16) Block {
    // Sixteen four-byte pixels: the tests index up to 4 * 15 + 3 = 63 and compare 64 bytes.
    uint8_t bytes[BlockBytes];
};

// Returns the same 3072 blocks on each call: 3000 from a fixed seed and 72 built from extreme
// values.
std::vector<Block> testBlocks()
{
    std::vector<Block> blocks;
    std::mt19937 random(3);
    for (int i = 0; i < 3000; ++i) {
        Block block;
        // Mix fully random blocks with narrow ranges around a random centre (the common case).
        const int centre = int(random() % 256), spread = int(1 + random() % (i % 3 == 0 ? 256 : 24));
        for (uint8_t& b : block.bytes) {
            // Even blocks are fully random and odd ones narrow, and the clamp keeps the narrow
            // ones in byte range: centre 250 with spread 20 would reach 259. Clamping also gives
            // blocks with many pixels at exactly 0 or 255.
            b = uint8_t(i % 2 == 0 ? random() : std::clamp<int>(centre + int(random() % spread) - spread / 2, 0, 255));
        }
        blocks.push_back(block);
    }
    // Values at the ends of the byte range and on both sides of the midpoint 128, where signed and
    // unsigned byte arithmetic or saturation would give different results.
    const uint8_t extremes[] = {0, 1, 127, 128, 254, 255};
    for (const uint8_t a : extremes) {
        for (const uint8_t b : extremes) {
            Block block;
            for (int p = 0; p < 16; ++p) {
                for (int c = 0; c < 4; ++c) {
                    // A checkerboard over pixels and channels, so each channel contains both a and
                    // b and its range is known exactly.
                    block.bytes[4 * p + c] = (p + c) % 2 == 0 ? a : b;
                }
            }
            blocks.push_back(block);
            std::fill(std::begin(block.bytes), std::end(block.bytes), a);
            blocks.push_back(block);
        }
    }
    return blocks;
}

// Turns a block of random bytes into a CoCgxY block (channel 2 zero).
Block asCoCgxY(Block block)
{
    // Channel 2 carries no image data in this layout; in a compressed block its field holds the
    // scale that decodeYCoCg reads. The block is taken by value, so the caller's copy keeps its
    // bytes.
    for (int p = 0; p < 16; ++p) {
        block.bytes[4 * p + 2] = 0;
    }
    return block;
}

// Formats a pair of end points for comparison, low one first, with all four channels, so a
// difference in the fourth is caught as well.
std::string colors(const uint8_t* lo, const uint8_t* hi)
{
    return hex(Bytes(lo, lo + 4)) + " / " + hex(Bytes(hi, hi + 4));
}

class FastDxtVectorSteps : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!vectorPathAvailable()) {
            GTEST_SKIP() << "no SSSE3 on this processor";
        }
    }
};

TEST_F(FastDxtVectorSteps, BoundingBoxesMatchTheReference)
{
    for (const Block& block : testBlocks()) {
        uint8_t refLo[4], refHi[4], vecLo[4], vecHi[4];
        GetMinMaxColorByBBox_Ref<true, false>(block.bytes, refLo, refHi);
        GetMinMaxColorByBBox_SSE2<true, false>(block.bytes, vecLo, vecHi);
        // ASSERT stops at the first differing block; with EXPECT one wrong instruction could
        // report thousands of failures.
        ASSERT_EQ(colors(vecLo, vecHi), colors(refLo, refHi));
        GetMinMaxColorByBBox_Ref<true, true>(block.bytes, refLo, refHi);
        GetMinMaxColorByBBox_SSE2<true, true>(block.bytes, vecLo, vecHi);
        ASSERT_EQ(colors(vecLo, vecHi), colors(refLo, refHi));
        GetMinMaxColorByBBox_Ref<false, false>(block.bytes, refLo, refHi);
        GetMinMaxColorByBBox_SSE2<false, false>(block.bytes, vecLo, vecHi);
        ASSERT_EQ(colors(vecLo, vecHi), colors(refLo, refHi));
    }
}

// Runs scale, inset and diagonal in sequence on two copies. Each step starts from results already
// shown equal, so a failure belongs to the step named in its message.
TEST_F(FastDxtVectorSteps, YCoCgStepsMatchTheReference)
{
    for (const Block& source : testBlocks()) {
        Block ref = asCoCgxY(source), vec = ref;
        uint8_t refLo[4], refHi[4], vecLo[4], vecHi[4];
        GetMinMaxColorByBBox_Ref<true, true>(ref.bytes, refLo, refHi);
        // Both sides start from the reference box, so a fault in the vector bounding box cannot
        // show up here as a fault of the scale step.
        std::memcpy(vecLo, refLo, 4);
        std::memcpy(vecHi, refHi, 4);
        ScaleYCoCg_Ref(ref.bytes, refLo, refHi);
        ScaleYCoCg_SSE2(vec.bytes, vecLo, vecHi);
        ASSERT_EQ(colors(vecLo, vecHi), colors(refLo, refHi)) << "scale";
        // Scaling changes the pixels as well as the box, so both are compared. The later steps are
        // compared by their box alone.
        ASSERT_EQ(hex(Bytes(vec.bytes, vec.bytes + 64)), hex(Bytes(ref.bytes, ref.bytes + 64))) << "scale";
        InsetYCoCgBBox_Ref(refLo, refHi);
        InsetYCoCgBBox_SSE2(vecLo, vecHi);
        ASSERT_EQ(colors(vecLo, vecHi), colors(refLo, refHi)) << "inset";
        SelectYCoCgDiagonal_Ref(ref.bytes, refLo, refHi);
        SelectYCoCgDiagonal_SSE2(vec.bytes, vecLo, vecHi);
        ASSERT_EQ(colors(vecLo, vecHi), colors(refLo, refHi)) << "diagonal";
    }
}

// Every end-point pair, also ones that are not the block's box, gives the same selectors.
TEST_F(FastDxtVectorSteps, SelectorsMatchTheReference)
{
    std::mt19937 random(5);
    for (const Block& block : testBlocks()) {
        uint8_t lo[4], hi[4];
        GetMinMaxColorByBBox_Ref<true, false>(block.bytes, lo, hi);
        // The first round uses the block's own box, the second random end points drawn at the end
        // of the first.
        for (int round = 0; round < 2; ++round) {
            uint8_t ref[8] = {}, vec[8] = {};
            uint8_t* refOut = ref;
            uint8_t* vecOut = vec;
            EmitColorIndices_Ref(block.bytes, lo, hi, refOut);
            EmitColorIndices_SSE2(block.bytes, lo, hi, vecOut);
            // The emitters take the output pointer by reference and advance it, so the distance
            // shows how many bytes each one claims: 4 for sixteen two-bit selectors.
            ASSERT_EQ(vecOut - vec, 4);
            ASSERT_EQ(hex(Bytes(vec, vec + 4)), hex(Bytes(ref, ref + 4))) << colors(lo, hi);
            for (int c = 0; c < 4; ++c) {
                lo[c] = uint8_t(random());
                hi[c] = uint8_t(random());
            }
            // Channel 3 stays ordered while the colour channels may have lo above hi, so selectors
            // are also compared for inverted colour ranges.
            if (lo[3] > hi[3]) {
                std::swap(lo[3], hi[3]);
            }
        }
    }
}

// Alpha selectors for every pair of alpha end points; the vector store writes a seventh, zero
// byte (which the colour part overwrites next) and nothing beyond.
TEST_F(FastDxtVectorSteps, AlphaSelectorsMatchTheReferenceForEveryEndPointPair)
{
    const std::vector<Block> blocks = testBlocks();
    // Walks through the test blocks in a circle: there are 256 * 257 / 2 = 32896 pairs with lo <=
    // hi, so each block is used about ten times with different end points.
    size_t next = 0;
    for (int lo = 0; lo < 256; ++lo) {
        for (int hi = lo; hi < 256; ++hi) {
            const Block& block = blocks[next++ % blocks.size()];
            uint8_t ref[8], vec[8];
            // The 0xEE fill makes it visible how far each emitter writes beyond the six selector
            // bytes.
            std::memset(ref, 0xEE, 8);
            std::memset(vec, 0xEE, 8);
            uint8_t* refOut = ref;
            uint8_t* vecOut = vec;
            EmitAlphaIndices_Ref(block.bytes, uint8_t(lo), uint8_t(hi), refOut);
            EmitAlphaIndices_SSE2(block.bytes, uint8_t(lo), uint8_t(hi), vecOut);
            ASSERT_EQ(vecOut - vec, 6);
            ASSERT_EQ(hex(Bytes(vec, vec + 6)), hex(Bytes(ref, ref + 6))) << lo << " " << hi;
            ASSERT_EQ(vec[6], 0);
            ASSERT_EQ(vec[7], 0xEE);
        }
    }
}

TEST_F(FastDxtVectorSteps, WholeBlocksMatchTheReference)
{
    for (const Block& source : testBlocks()) {
        uint8_t ref[16], vec[16];
        uint8_t* refOut = ref;
        uint8_t* vecOut = vec;
        EmitDXT1Block_Ref(source.bytes, refOut);
        EmitDXT1Block_SSE2(source.bytes, vecOut);
        ASSERT_EQ(hex(Bytes(vec, vec + 8)), hex(Bytes(ref, ref + 8)));
        // Each path gets its own copy, because the YCoCg scale step works on the pixels as well as
        // on the end points.
        Block refBlock = asCoCgxY(source), vecBlock = refBlock;
        // The DXT1 emitters advanced both pointers, so they are set back to the start before the
        // 16-byte blocks are written.
        refOut = ref;
        vecOut = vec;
        EmitDXT5Block_Ref<true>(refBlock.bytes, refOut);
        EmitDXT5Block_SSE2<true>(vecBlock.bytes, vecOut);
        ASSERT_EQ(vecOut - vec, 16);
        ASSERT_EQ(hex(Bytes(vec, vec + 16)), hex(Bytes(ref, ref + 16)));
    }
}

// Whole images of awkward sizes and padded rows: both paths give the same bytes.
TEST_F(FastDxtVectorSteps, WholeImagesMatchTheReference)
{
    std::mt19937 random(9);
    for (const Kind kind : {Kind::DXT1_4, Kind::DXT1_3, Kind::DXT5, Kind::YCoCg}) {
        for (const auto& [width, height, padding] : std::vector<std::array<int, 3>>{
                 {1, 1, 0}, {3, 2, 0}, {4, 4, 0}, {7, 9, 0}, {12, 8, 5}, {33, 17, 3}, {64, 64, 0}}) {
            // Odd padding puts rows at uneven addresses: 12 four-byte pixels plus 5 give a stride
            // of 53.
            const int stride = width * bytesPerPixel(kind) + padding;
            Bytes image(size_t(stride * height));
            for (uint8_t& b : image) {
                // The padding bytes are random too, so a path that alone mistakes them for pixels
                // gives different blocks.
                b = uint8_t(random() % 256);
            }
            EXPECT_EQ(compress(kind, DxtPath::Vector, image, width, height, stride),
                      compress(kind, DxtPath::Reference, image, width, height, stride))
                << int(kind) << " " << width << "x" << height;
        }
    }
}

// A 3-byte image whose last row ends where readable memory ends: the vector path must not load
// past it (a guard page follows the image).
TEST_F(FastDxtVectorSteps, ThreeBytePixelsAreNotReadPastTheImage)
{
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    // The heights are multiples of four, so the last image row is also the last row of a block.
    // Four pixels there are 12 bytes, and a 16-byte load starting at the last four would run 4
    // bytes past the image.
    for (const auto& [width, height] : std::vector<std::array<int, 2>>{{8, 4}, {9, 8}, {4, 4}, {13, 12}}) {
        const size_t bytes = size_t(width * height * 3);
        const size_t pages = (bytes + page - 1) / page;
        auto* region = static_cast<uint8_t*>(
            mmap(nullptr, (pages + 1) * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        ASSERT_NE(region, MAP_FAILED);
        // With no access to the last page, a single byte read past the image faults and ends the
        // test process rather than failing an expectation.
        ASSERT_EQ(mprotect(region + pages * page, page, PROT_NONE), 0);
        // Pushes the image against the guard page: for 8 x 4 pixels and 4096-byte pages, the 96
        // bytes start at offset 4000 and end exactly at the page boundary.
        uint8_t* image = region + pages * page - bytes;
        for (size_t i = 0; i < bytes; ++i) {
            image[i] = uint8_t(i * 7);
        }
        // The reference run reads this heap copy, so the guarded memory is exercised by the vector
        // path alone.
        const Bytes copy(image, image + bytes);
        Bytes vector(size_t(getRequiredMemory_DXT1(width, height)));
        compressImageFastOnPath_DXT1<3>(DxtPath::Vector, image, width, height, width * 3, vector.data());
        EXPECT_EQ(vector, compress(Kind::DXT1_3, DxtPath::Reference, copy, width, height));
        // The length includes the guard page, which belongs to the same mapping.
        munmap(region, (pages + 1) * page);
    }
}

// ---- Colour transforms and the alternative end-point selectors ----

TEST(FastDxtColorTransforms, KnownColorsConvert)
{
    struct Case {
        std::array<uint8_t, 3> rgb;
        std::array<uint8_t, 4> cocgxy;
    };
    // The output order is Co, Cg, 0, Y. For 10, 20, 30: Y = (10 + 40 + 30) / 4 = 20, Co = (10 -
    // 30) / 2 + 128 = 118 and Cg = (40 - 10 - 30) / 4 + 128 = 128. Pure red has Y = 255 / 4, cut
    // to 63.
    for (const Case& c : {Case{{255, 0, 0}, {255, 65, 0, 63}}, Case{{0, 0, 255}, {1, 65, 0, 63}},
                          Case{{255, 255, 255}, {128, 128, 0, 255}}, Case{{10, 20, 30}, {118, 128, 0, 20}}}) {
        std::array<uint8_t, 4> out{};
        ConvertRGB_to_CoCgxY(c.rgb.data(), 1, 1, out.data());
        EXPECT_EQ(out, c.cocgxy) << int(c.rgb[0]) << "," << int(c.rgb[1]) << "," << int(c.rgb[2]);
    }
    const std::array<uint8_t, 4> red{255, 65, 0, 63};
    std::array<uint8_t, 3> back{};
    ConvertCoCgxY_to_RGB(red.data(), 1, 1, back.data());
    // Red does not return exactly: with Y 63, Co 127 and Cg -63, red is 63 + 127 + 63 = 253, green
    // is 0, and blue is -1, which must clamp to 0 and not wrap to 255.
    EXPECT_EQ(back, (std::array<uint8_t, 3>{253, 0, 0}));
}

TEST(FastDxtColorTransforms, TheReversiblePairRestoresEveryColor)
{
    // One pixel for each 24-bit colour, with the three bytes of i as its channels. The three
    // buffers together take 160 MiB.
    const int count = 1 << 24;
    Bytes rgb(size_t(count) * 3), cocgxy(size_t(count) * 4), back(size_t(count) * 3);
    for (int i = 0; i < count; ++i) {
        rgb[size_t(i) * 3] = uint8_t(i >> 16);
        rgb[size_t(i) * 3 + 1] = uint8_t(i >> 8);
        rgb[size_t(i) * 3 + 2] = uint8_t(i);
    }
    // Rows of 4096 pixels: the transforms run over width x height.
    ConvertRGB_to_CoCgxY_rev(rgb.data(), 4096, count / 4096, cocgxy.data());
    ConvertCoCgxY_to_RGB_rev(cocgxy.data(), 4096, count / 4096, back.data());
    EXPECT_TRUE(back == rgb);
    EXPECT_EQ(cocgxy[2], 0);
}

TEST(FastDxtEndPoints, DistanceAndLumaPickTheirPixelsInOrder)
{
    Block block{};
    for (int p = 0; p < 16; ++p) {
        // A narrow grey ramp from 100 to 115, so the two outliers set below are clearly the
        // extremes by either measure.
        block.bytes[4 * p] = block.bytes[4 * p + 1] = block.bytes[4 * p + 2] = uint8_t(100 + p);
        block.bytes[4 * p + 3] = 77;
    }
    // Pixel 3 bright, pixel 12 dark: the farthest pair and the luma extremes.
    std::memcpy(block.bytes + 12, "\xf0\xf0\xf0", 3);
    std::memcpy(block.bytes + 48, "\x05\x05\x05", 3);
    // Channel 3 starts at 9 while the pixels have 77, so a selector that copied whole pixels would
    // be noticed.
    uint8_t lo[4] = {0, 0, 0, 9}, hi[4] = {0, 0, 0, 9};
    GetMinMaxColorByDistance(block.bytes, lo, hi);
    EXPECT_EQ(colors(lo, hi), "05 05 05 09 / f0 f0 f0 09") << "ordered by 5:6:5 value; channel 3 untouched";
    GetMinMaxColorByLuma(block.bytes, lo, hi);
    EXPECT_EQ(colors(lo, hi), "05 05 05 09 / f0 f0 f0 09");
    // Red beside green: by luma green is the maximum, but red packs to the larger 5:6:5 value,
    // so the two change places.
    Block two{};
    for (int p = 0; p < 16; ++p) {
        // Even pixels are red and odd ones green. Copying by length takes the zero bytes inside
        // the literals as data and leaves channel 3 at 0.
        std::memcpy(two.bytes + 4 * p, p % 2 ? "\x00\xff\x00" : "\xff\x00\x00", 3);
    }
    GetMinMaxColorByLuma(two.bytes, lo, hi);
    // Red packs to 0xf800 and green to 0x07e0, so red must end up in hi although its luma is
    // lower.
    EXPECT_EQ(colors(lo, hi), "00 ff 00 09 / ff 00 00 09") << "swapped so that RGB565(max) >= RGB565(min)";
}

} // namespace
} // namespace vistrel::renderer::texcompress
