// Our DDS reader and the block codecs: BC1 to BC5 round trips within their error, DDS files of
// every layout with their level tables, the loader writing DDS data back (plain and protected),
// and crafted headers refused before any data is read.

#include "TextureTestImages.h"

#include "textures/BlockCompressor.h"
#include "textures/TexturePreparation.h"
#include "textures/dxt/FastDxt.h"

#include "foundation/protection/AssetKey.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace vistrel::renderer::TextureUtils {
namespace {

using namespace testing;
using texcompress::BlockCompressor;
using texcompress::BlockDecoder;
using texcompress::BlockFormat;

// Compares the first `channels` bytes of every `stride` bytes, so a stride of 4 with 3 channels
// leaves alpha out. Both images need the same stride, and `b` must be at least as long as `a`.
// Differences of 3 and 4 give sqrt((9 + 16) / 2), about 3.5.
double rmsError(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, unsigned channels, unsigned stride)
{
    double sum = 0;
    size_t count = 0;
    for (size_t i = 0; i < a.size() / stride; ++i) {
        for (unsigned c = 0; c < channels; ++c) {
            const double d = double(a[i * stride + c]) - double(b[i * stride + c]);
            sum += d * d;
            ++count;
        }
    }
    return std::sqrt(sum / double(count));
}

// Keeps the first `channels` bytes of each 4-byte texel: with 2 channels, {1, 2, 3, 4, 5, 6, 7, 8}
// becomes {1, 2, 5, 6}. The input must hold whole texels, since the copy reads ahead from each
// texel's start.
std::vector<uint8_t> channelsOf(const std::vector<uint8_t>& rgba, unsigned channels)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i < rgba.size(); i += 4) {
        out.insert(out.end(), rgba.begin() + static_cast<std::ptrdiff_t>(i),
                   rgba.begin() + static_cast<std::ptrdiff_t>(i + channels));
    }
    return out;
}

struct CodecCase {
    BlockFormat format;
    // Bytes per texel both of the source and of the decoded image.
    unsigned channels;
    // Upper bound of the root mean square error, in steps of an 8-bit channel.
    double maxRms;
};

class BlockCodec : public ::testing::TestWithParam<CodecCase> {};

TEST_P(BlockCodec, RoundTripStaysWithinItsError)
{
    const auto [format, channels, maxRms] = GetParam();
    // 10 x 6: partial blocks on both edges.
    const glm::uvec2 size(10, 6);
    const auto source = channelsOf(rgbaPattern(size, 90, 255), channels);
    const auto blocks = BlockCompressor::compress(format, source, size, channels);
    // Partial blocks count as whole ones: 10 x 6 takes 3 x 2 blocks, which is 48 bytes for BC1 and
    // BC4 and 96 bytes for BC3 and BC5.
    ASSERT_EQ(blocks.size(), BlockDecoder::imageBytes(format, size));
    const auto decoded = BlockDecoder::decodeImage(format, blocks, size);
    ASSERT_EQ(decoded.size(), size_t(size.x) * size.y * BlockDecoder::decodedChannels(format));
    // The error is taken with one stride for both images, so a different channel count would
    // compare unrelated bytes.
    ASSERT_EQ(BlockDecoder::decodedChannels(format), channels);
    EXPECT_LT(rmsError(decoded, source, channels, channels), maxRms);
}

// BC4 and BC5 get the tighter bound because each of their channels has its own 8-bit end points
// and up to eight values per block, while BC1 and BC3 colours share four entries between 5:6:5 end
// points.
INSTANTIATE_TEST_SUITE_P(Formats, BlockCodec,
                         ::testing::Values(CodecCase{BlockFormat::BC1, 4, 16.0}, CodecCase{BlockFormat::BC3, 4, 16.0},
                                           CodecCase{BlockFormat::BC4, 1, 4.0}, CodecCase{BlockFormat::BC5, 2, 4.0}));

// The fast whole-image encoders behind compressFast: BC1 from 3- and 4-byte texels and BC3 from
// RGBA, within the error of the thorough ones; the formats they do not serve fall back.
TEST(BlockCodec, FastEncodersServeBc1AndBc3WithinTheirError)
{
    // 30 x 18 smooth ramps, partial blocks on both edges.
    const glm::uvec2 size(30, 18);
    const auto rgba = rgbaPattern(size, 90, 255);
    struct Case {
        BlockFormat format;
        unsigned channels;
        double maxRms;
    };
    for (const Case c : {Case{BlockFormat::BC1, 4, 8.0}, Case{BlockFormat::BC1, 3, 8.0}, Case{BlockFormat::BC3, 4, 8.0},
                         Case{BlockFormat::BC4, 1, 4.0}}) {
        // Format and channel count together, as BC1 appears twice and the format alone would not
        // tell which case failed.
        SCOPED_TRACE(int(c.format) * 10 + int(c.channels));
        const auto source = channelsOf(rgba, c.channels);
        const auto blocks = BlockCompressor::compressFast(c.format, source, size, c.channels);
        ASSERT_EQ(blocks.size(), BlockDecoder::imageBytes(c.format, size));
        const auto decoded = BlockDecoder::decodeImage(c.format, blocks, size);
        const unsigned stride = BlockDecoder::decodedChannels(c.format);
        // The reference is cut anew from the RGBA image with the decoder's stride, because BC1 fed
        // with 3-byte texels still decodes to 4 bytes. The limit of 3 channels leaves alpha out of
        // the error.
        EXPECT_LT(rmsError(decoded, channelsOf(rgba, stride), std::min(c.channels, 3u), stride), c.maxRms);
        if (c.format == BlockFormat::BC4) {
            // BC4 is the format here without a fast encoder, so the fallback has to give the
            // thorough encoder's bytes exactly.
            EXPECT_EQ(blocks, BlockCompressor::compress(c.format, source, size, c.channels));
        }
    }
    // A 4 x 4 image of 4 channels needs 64 bytes; with 10 the encoder answers with an empty
    // result.
    EXPECT_TRUE(BlockCompressor::compressFast(BlockFormat::BC1, std::vector<uint8_t>(10), {4, 4}, 4).empty());
}

// Texture preparation asked for fast compression gives exactly the fast encoder's blocks, level
// by level.
TEST(BlockCodec, PreparationCompressesThroughTheFastEncodersWhenAsked)
{
    const glm::uvec2 size(12, 8);
    ImageLoader image;
    ASSERT_TRUE(image.loadFromRawData(rgbaPattern(size, 90, 255), size, PixelFormat::PF_RGBA));
    TexturePreparationOptions options;
    options.compress = true;
    options.fastCompression = true;
    const TextureLoadData data = TexturePreparation::prepare(image, options);
    ASSERT_EQ(data.format, rhi::TextureFormat::RGB_COMPRESSED);
    // The chain of 12 x 8 is 12 x 8, 6 x 4, 3 x 2 and 1 x 1.
    ASSERT_EQ(data.levelSizes.size(), 4u);
    std::vector<uint8_t> level0(size_t(texcompress::getRequiredMemory_DXT1(12, 8)));
    const auto pixels = image.getTightlyPackedData();
    // The pitch of 12 * 4 bytes relies on the pixels being packed without row padding.
    texcompress::compressImageFast_DXT1<4>(pixels.data(), 12, 8, 12 * 4, level0.data());
    // The largest level stands at the front of the prepared data; its 3 x 2 blocks of 8 bytes make
    // 48 bytes to compare.
    EXPECT_EQ(std::vector<uint8_t>(data.data.begin(), data.data.begin() + int64_t(level0.size())), level0);
}

TEST(BlockCodec, FlatBlocksAreExactAndShortDataIsRefused)
{
    const auto grey = std::vector<uint8_t>(16, 77);
    uint8_t block[8];
    // With a single value in the block an end point can hold 77 itself, so nothing is lost to
    // interpolation and the comparison may be exact.
    BlockCompressor::encodeBC4Block(grey.data(), block);
    uint8_t values[16];
    BlockDecoder::decodeAlphaBlock(block, values, 1);
    EXPECT_EQ(std::vector<uint8_t>(values, values + 16), grey);
    // One BC1 block is 8 bytes, so 7 bytes fall short of a 4 x 4 image.
    EXPECT_TRUE(BlockDecoder::decodeImage(BlockFormat::BC1, std::vector<uint8_t>(7), {4, 4}).empty());
    EXPECT_TRUE(BlockCompressor::compress(BlockFormat::BC1, std::vector<uint8_t>(10), {4, 4}, 4).empty());
}

TEST(BlockCodec, Bc1DecoderFollowsTheThreeColourMode)
{
    // c0 <= c1 selects three colours and transparent black for index 3.
    const uint8_t block[8] = {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    uint8_t rgba[64];
    // Read low byte first, the end points are c0 = 0x0000 and c1 = 0xFFFF, and the 0xFF bytes give
    // each texel index 3. The last argument is false for BC1 and true for the colour part of BC3,
    // which has no three-colour mode.
    BlockDecoder::decodeColorBlock(block, rgba, false);
    // Alpha tells the modes apart: with four colours, index 3 would be an opaque light grey, (0 +
    // 2 * 255) / 3 = 170.
    EXPECT_EQ(rgba[3], 0);
    EXPECT_EQ(rgba[0], 0);
}

// The colours NVIDIA's and AMD's hardware give the interpolated entries of a four-colour block,
// as published for their decoders, beside the exact (2a + b) / 3.
std::array<std::array<int, 3>, 2> vendorInterpolatedColours(uint16_t c0, uint16_t c1,
                                                            texcompress::CompressionVendorOptimization decoder)
{
    // Splits the 5:6:5 end points into red, green and blue: 0xF800 gives {31, 0, 0}.
    const std::array<int, 3> raw0{c0 >> 11, (c0 >> 5) & 63, c0 & 31}, raw1{c1 >> 11, (c1 >> 5) & 63, c1 & 31};
    std::array<std::array<int, 3>, 2> out{};
    for (int c = 0; c < 3; ++c) {
        // Widens to 8 bits by repeating the top bits at the bottom, so that the largest value
        // reaches 255: 31 becomes 248 | 7 = 255, and 16 becomes 128 | 4 = 132.
        const auto expand = [c](int v) { return c == 1 ? (v << 2) | (v >> 4) : (v << 3) | (v >> 2); };
        const int a = expand(raw0[c]), b = expand(raw1[c]);
        switch (decoder) {
        case texcompress::CompressionVendorOptimization::Nvidia:
            if (c == 1) {
                // Green works on the widened values. For a = 255 and b = 0 the entries are 44945 /
                // 256 = 175 and 20591 / 256 = 80, where the exact decoder gives 170 and 85. The
                // division of a negative difference rounds towards zero, so the order of the
                // operations matters.
                out[0][c] = (256 * a + (b - a) / 4 + 128 + (b - a) * 80) / 256;
                out[1][c] = (256 * b - (b - a) / 4 + 128 - (b - a) * 80) / 256;
            } else {
                // Red and blue start from the raw 5-bit values, not the widened ones. The largest
                // sum, 93 * 22 / 8, is 255 and still fits a byte.
                out[0][c] = (2 * raw0[c] + raw1[c]) * 22 / 8;
                out[1][c] = (raw0[c] + 2 * raw1[c]) * 22 / 8;
            }
            break;
        case texcompress::CompressionVendorOptimization::Amd:
            // The weights add up to 64 and the 32 rounds to nearest: 255 and 0 give 171 and 84.
            out[0][c] = (43 * a + 21 * b + 32) >> 6;
            out[1][c] = (21 * a + 43 * b + 32) >> 6;
            break;
        default:
            out[0][c] = (2 * a + b) / 3;
            out[1][c] = (a + 2 * b) / 3;
        }
    }
    return out;
}

// A smooth colour ramp with some noise: most blocks need their interpolated colours.
std::vector<uint8_t> noisyRamps(glm::uvec2 size)
{
    std::vector<uint8_t> rgba;
    // A fixed start gives the same image in every run, so the error comparisons are repeatable.
    // The multiplication wraps as unsigned arithmetic does.
    uint32_t seed = 12345;
    for (unsigned y = 0; y < size.y; ++y) {
        for (unsigned x = 0; x < size.x; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // The top four bits, 0 to 15, become a noise of -8 to 7.
            const int noise = int(seed >> 28) - 8;
            // The ramps run to both ends of the range, so the noise can leave it, as with -8 at x
            // = 0; the clamp keeps the cast from wrapping to a bright value.
            rgba.push_back(uint8_t(std::clamp(int(x * 255 / size.x) + noise, 0, 255)));
            // Green takes the noise with the opposite sign and blue takes half of it, so the
            // channels do not simply move together.
            rgba.push_back(uint8_t(std::clamp(int(y * 255 / size.y) - noise, 0, 255)));
            // Both coordinates are divided by the width, which suits the square images used here:
            // at 64 x 64 the last texel gets 126 * 127 / 64 = 250 before noise.
            rgba.push_back(uint8_t(std::clamp(int((x + y) * 127 / size.x) + noise / 2, 0, 255)));
            rgba.push_back(255);
        }
    }
    return rgba;
}

struct VendorCase {
    BlockFormat format;
    texcompress::CompressionVendorOptimization decoder;
};

class VendorDecoders : public ::testing::TestWithParam<VendorCase> {};

// Blocks encoded for a vendor's decoder: that decoder gives the interpolated colours its
// hardware is known for, and shows them closer to the image than blocks encoded for the exact
// decoder (never farther in any block).
TEST_P(VendorDecoders, BlocksEncodedForTheVendorDecodeCloserOnItsHardware)
{
    const auto [format, decoder] = GetParam();
    // The first value is the larger in each pair. That selects the four-colour mode, in which
    // entries 2 and 3 are both interpolated; otherwise entry 3 would be transparent black.
    const uint16_t pairs[][2] = {
        {0xFFFF, 0x0000}, {0x07E0, 0x0000}, {0xF800, 0x001F}, {0x8410, 0x4208}, {0x1234, 0x0FED}};
    for (const auto& pair : pairs) {
        // End points are stored low byte first. The index bytes only fill the block, since the
        // palette depends on the end points alone.
        const uint8_t block[8] = {
            uint8_t(pair[0]), uint8_t(pair[0] >> 8), uint8_t(pair[1]), uint8_t(pair[1] >> 8), 0xE4, 0xE4, 0xE4, 0xE4};
        // Entries 0 and 1 are the end points themselves, so only 2 and 3 differ between decoders.
        const auto palette = BlockDecoder::colorPalette(block, false, decoder);
        const auto expected = vendorInterpolatedColours(pair[0], pair[1], decoder);
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(palette[2][c], expected[0][c]) << std::hex << pair[0] << " " << pair[1] << " channel " << c;
            EXPECT_EQ(palette[3][c], expected[1][c]) << std::hex << pair[0] << " " << pair[1] << " channel " << c;
        }
    }

    const glm::uvec2 size(64, 64);
    const auto source = noisyRamps(size);
    // The exact decoder is named here because the call without it would follow the decoder set for
    // the device.
    const auto exact =
        BlockCompressor::compress(format, source, size, 4, texcompress::CompressionVendorOptimization::Generic);
    const auto forVendor = BlockCompressor::compress(format, source, size, 4, decoder);
    ASSERT_EQ(exact.size(), forVendor.size());
    // A BC3 block is 16 bytes with its alpha in the first 8, so its colour part starts at byte 8;
    // a BC1 block is colour only.
    const size_t bytes = BlockDecoder::blockBytes(format), colourOffset = format == BlockFormat::BC1 ? 0 : 8;
    double exactError = 0, vendorError = 0;
    for (size_t b = 0; b < exact.size() / bytes; ++b) {
        // Texel position of the block's top-left corner. A row has 64 / 4 = 16 blocks, so block 17
        // lies at (4, 4).
        const unsigned bx = unsigned(b % (size.x / 4)) * 4, by = unsigned(b / (size.x / 4)) * 4;
        uint8_t fromExact[64], fromVendor[64];
        const bool bc1 = format == BlockFormat::BC1;
        // Both encodings go through the vendor's decoder: the question is how each looks on that
        // hardware, not how each looks on the decoder it was made for.
        BlockDecoder::decodeColorBlock(exact.data() + b * bytes + colourOffset, fromExact, !bc1, decoder);
        BlockDecoder::decodeColorBlock(forVendor.data() + b * bytes + colourOffset, fromVendor, !bc1, decoder);
        double blockExact = 0, blockVendor = 0;
        for (unsigned t = 0; t < 16; ++t) {
            // Texel t lies in row t / 4 and column t % 4 of the block: t = 6 is one row down and
            // two to the right.
            const uint8_t* texel = source.data() + ((size_t(by) + t / 4) * size.x + bx + t % 4) * 4;
            for (int c = 0; c < 3; ++c) {
                blockExact += std::pow(double(fromExact[4 * t + c]) - texel[c], 2.0);
                blockVendor += std::pow(double(fromVendor[4 * t + c]) - texel[c], 2.0);
            }
        }
        // A tie is allowed in a single block, as the indices of the exact encoding may already be
        // the best ones there. The sum over the image has to be strictly smaller.
        EXPECT_LE(blockVendor, blockExact) << "block " << b;
        exactError += blockExact;
        vendorError += blockVendor;
    }
    EXPECT_LT(vendorError, exactError);
    // The end points stay as the thorough encoder chose them.
    for (size_t b = 0; b < exact.size() / bytes; ++b) {
        // Covers the first 4 bytes of a BC1 block and the first 12 of a BC3 block, that is alpha
        // and both colour end points. What may differ is the four bytes of colour indices after
        // them.
        EXPECT_TRUE(std::equal(exact.begin() + std::ptrdiff_t(b * bytes),
                               exact.begin() + std::ptrdiff_t(b * bytes + colourOffset + 4),
                               forVendor.begin() + std::ptrdiff_t(b * bytes)));
    }
}

// Only formats with a colour block belong here, as the decoders differ in the interpolated
// colours.
INSTANTIATE_TEST_SUITE_P(
    Vendors, VendorDecoders,
    ::testing::Values(VendorCase{BlockFormat::BC1, texcompress::CompressionVendorOptimization::Nvidia},
                      VendorCase{BlockFormat::BC1, texcompress::CompressionVendorOptimization::Amd},
                      VendorCase{BlockFormat::BC3, texcompress::CompressionVendorOptimization::Nvidia},
                      VendorCase{BlockFormat::BC3, texcompress::CompressionVendorOptimization::Amd}));

// The decoder set for the device is the one compress() encodes for; the exact decoder's blocks
// are what the thorough encoder gives on its own.
TEST(BlockCodec, CompressEncodesForTheDecoderOfTheDevice)
{
    const glm::uvec2 size(16, 16);
    const auto source = noisyRamps(size);
    // The decoder is a setting shared by the whole process, so it is put back below for the tests
    // that follow. The checks in between are EXPECTs, which do not return early and skip that.
    const auto before = texcompress::compressionVendorOptimization();
    for (const auto decoder :
         {texcompress::CompressionVendorOptimization::Amd, texcompress::CompressionVendorOptimization::Nvidia,
          texcompress::CompressionVendorOptimization::Generic}) {
        texcompress::initializeCompression(decoder);
        // The call without a decoder must give the bytes of the call that names the one just set.
        EXPECT_EQ(BlockCompressor::compress(BlockFormat::BC1, source, size, 4),
                  BlockCompressor::compress(BlockFormat::BC1, source, size, 4, decoder));
    }
    texcompress::initializeCompression(before);
    EXPECT_EQ(texcompress::compressionVendorFromValue(1), texcompress::CompressionVendorOptimization::Nvidia);
    EXPECT_EQ(texcompress::compressionVendorFromValue(2), texcompress::CompressionVendorOptimization::Amd);
    // A value that names no known vendor falls back to the exact decoder.
    EXPECT_EQ(texcompress::compressionVendorFromValue(7), texcompress::CompressionVendorOptimization::Generic);
}

struct DdsCase {
    DdsFile::Layout layout;
    // The format the file is uploaded in as it stands, or UNDEFINED for layouts that the loader
    // turns into pixels.
    rhi::TextureFormat gpuFormat;
};

class DdsLayouts : public ::testing::TestWithParam<DdsCase> {};

TEST_P(DdsLayouts, WrittenFilesReadBackWithTheirLevels)
{
    const auto [layout, gpuFormat] = GetParam();
    const glm::uvec2 size(8, 4);
    std::vector<uint8_t> data;
    for (uint32_t level = 0; level < 4; ++level) {
        // The levels are 8 x 4, 4 x 2, 2 x 1 and 1 x 1. Without the lower bound the height would
        // become 0 from the third step on.
        const glm::uvec2 s(std::max(1u, size.x >> level), std::max(1u, size.y >> level));
        // A block layout spends at least one whole block on a level: BC1 takes 16 + 8 + 8 + 8 = 40
        // bytes here.
        const auto bytes = DdsFile::levelBytes(layout, s);
        for (uint64_t i = 0; i < bytes; ++i) {
            // Adding the level makes the same position differ from level to level, so a level read
            // from a wrong offset shows up.
            data.push_back(static_cast<uint8_t>(i * 7 + level));
        }
    }
    const auto file = DdsFile::write(layout, size, 4, data);
    addFuzzSeed("dds_fuzz", "layout" + std::to_string(int(layout)) + ".dds", file);
    addFuzzSeed("image_loader_fuzz", "layout" + std::to_string(int(layout)) + ".dds", file);
    std::string error;
    const auto dds = DdsFile::parse(file, error);
    ASSERT_TRUE(dds) << error;
    EXPECT_EQ(dds->getResolution(), size);
    EXPECT_EQ(dds->getLevelCount(), 4u);
    EXPECT_EQ(dds->getTextureFormat(), gpuFormat);
    EXPECT_EQ(dds->getData(), data);
    // Each level decodes from its own bytes; a level the file does not hold decodes to nothing.
    uint64_t offset = 0;
    for (uint32_t level = 0; level < 4; ++level) {
        SCOPED_TRACE(level);
        const glm::uvec2 s(std::max(1u, size.x >> level), std::max(1u, size.y >> level));
        const std::vector<uint8_t> texels = dds->decodeLevelToRgba8(level);
        if (layout == DdsFile::Layout::RGBA8) {
            // RGBA8 needs no decoding, so its texels must be the stored bytes of this very level,
            // which also checks the level's offset.
            EXPECT_EQ(texels, std::vector<uint8_t>(data.begin() + std::ptrdiff_t(offset),
                                                   data.begin() + std::ptrdiff_t(offset + 4 * s.x * s.y)));
        } else if (!texels.empty()) {
            // Whatever the layout's own channels are, a decoded level has 4 bytes per texel. An
            // empty answer is accepted for these layouts.
            EXPECT_EQ(texels.size(), size_t(4 * s.x * s.y));
        }
        offset += DdsFile::levelBytes(layout, s);
    }
    // Levels count from 0, so 4 is the first one past the chain.
    EXPECT_TRUE(dds->decodeLevelToRgba8(4).empty());

    // The loader keeps the layouts uploaded as they stand and writes them back unchanged; the
    // others become pixels and have no DDS data to write.
    const std::string name = "saved" + std::to_string(int(layout));
    ImageLoader image;
    ASSERT_TRUE(image.loadImage(writeBytes(name + "-source.dds", file))) << image.getAndFlushErrorMessages();
    const auto saved = testFolder() / (name + ".dds");
    // These layouts are plain pixels after loading, so the refusal is all there is to check and
    // the test ends here.
    if (gpuFormat == rhi::TextureFormat::UNDEFINED) {
        EXPECT_FALSE(image.saveDDS(saved, false));
        EXPECT_NE(image.getAndFlushErrorMessages().find("Saving as DDS not supported: "), std::string::npos);
        return;
    }
    ASSERT_TRUE(image.saveDDS(saved, false)) << image.getAndFlushErrorMessages();
    addFuzzSeed("dds_fuzz", name + ".dds", readBytes(saved));
    // The key has to be set before the protected file is written and must stay the same until the
    // loop below has read it back.
    encryption::setAssetKey(*encryption::parseAssetKey("00112233445566778899aabbccddeeff"));
    const auto protectedFile = testFolder() / (name + ".dds.vq");
    ASSERT_TRUE(image.saveImage(protectedFile)) << "a decorated DDS name writes the DDS data protected";
    // Guards against the protected name quietly giving a plain DDS file, which the loop below
    // would read back just as well.
    EXPECT_NE(readBytes(protectedFile), readBytes(saved));
    for (const auto& path : {saved, protectedFile}) {
        ImageLoader again;
        ASSERT_TRUE(again.loadImage(path)) << again.getAndFlushErrorMessages();
        ASSERT_TRUE(again.isDds()) << path;
        EXPECT_EQ(again.getDds()->getLayout(), layout) << path;
        EXPECT_EQ(again.getDds()->getResolution(), size) << path;
        // Comparing the level table as well as the data catches a file that kept its bytes but
        // lost its split into levels.
        EXPECT_EQ(again.getDds()->getLevelSizes(), dds->getLevelSizes()) << path;
        EXPECT_EQ(again.getDds()->getData(), data) << path;
    }
}

TEST(DdsFile, SavingWithoutDdsDataOrIntoAMissingFolderFailsWithAMessage)
{
    ImageLoader pixels;
    ASSERT_TRUE(pixels.loadImage(writeImage("pixels.png", solidRgba({4, 4}, {1, 2, 3, 255}), {4, 4})));
    // The .dds name alone leads to the DDS writer, which does not compress pixels on its own.
    EXPECT_FALSE(pixels.saveImage(testFolder() / "pixels.dds"));
    EXPECT_NE(pixels.getAndFlushErrorMessages().find("Saving as DDS not supported: "), std::string::npos);

    ImageLoader bc4;
    ASSERT_TRUE(bc4.loadImage(
        writeBytes("bc4.dds", DdsFile::write(DdsFile::Layout::BC4, {4, 4}, 1, std::vector<uint8_t>(8, 0x42)))));
    // The data itself could be written, as BC4 is kept as it stands, so the failure comes from the
    // folder, which is not created.
    EXPECT_FALSE(bc4.saveDDS(testFolder() / "no-such-folder" / "bc4.dds", false));
    EXPECT_TRUE(bc4.isDds()) << "the data stays for another try";
}

INSTANTIATE_TEST_SUITE_P(Layouts, DdsLayouts,
                         ::testing::Values(DdsCase{DdsFile::Layout::BC1, rhi::TextureFormat::RGB_COMPRESSED},
                                           DdsCase{DdsFile::Layout::BC2, rhi::TextureFormat::UNDEFINED},
                                           DdsCase{DdsFile::Layout::BC3, rhi::TextureFormat::UNDEFINED},
                                           DdsCase{DdsFile::Layout::BC4, rhi::TextureFormat::R_COMPRESSED},
                                           DdsCase{DdsFile::Layout::BC5, rhi::TextureFormat::UNDEFINED},
                                           DdsCase{DdsFile::Layout::BC7, rhi::TextureFormat::RGBA_BPTC_UNORM},
                                           DdsCase{DdsFile::Layout::RGBA8, rhi::TextureFormat::UNDEFINED},
                                           DdsCase{DdsFile::Layout::RGBA16F, rhi::TextureFormat::RGBA_16F},
                                           DdsCase{DdsFile::Layout::RG32F, rhi::TextureFormat::RG_32F},
                                           DdsCase{DdsFile::Layout::RGBA32F, rhi::TextureFormat::RGBA_32F}));

TEST(DdsFile, DecodedLayoutsBecomePixelsInTheLoader)
{
    // A BC3 file is not uploaded as it stands: the loader decodes it into RGBA pixels with the
    // file's top row as the picture's top (the last scan line).
    const glm::uvec2 size(8, 8);
    auto rgba = solidRgba(size, {250, 10, 10, 255});
    // Clears the first four rows, 8 * 4 * 4 = 128 bytes, including alpha, which the loop then sets
    // back to 255. Four rows are exactly one row of blocks, so each block has a single colour and
    // compression does not blur the edge.
    std::fill(rgba.begin(), rgba.begin() + 8 * 4 * 4, 0);
    for (size_t i = 3; i < 8 * 4 * 4; i += 4) {
        rgba[i] = 255;
    }
    const auto blocks = BlockCompressor::compress(BlockFormat::BC3, rgba, size, 4);
    const auto path = writeBytes("bc3.dds", DdsFile::write(DdsFile::Layout::BC3, size, 1, blocks));
    ImageLoader image;
    ASSERT_TRUE(image.loadImage(path)) << image.getAndFlushErrorMessages();
    EXPECT_FALSE(image.isDds());
    EXPECT_EQ(image.getPixelFormat(), PixelFormat::PF_RGBA);
    // Pixel rows count from the bottom, so y = 7 is the top row, the first one in the file. A
    // missing flip would swap the two results.
    EXPECT_LT(image.getPixel({0, 7}).r, 0.05f) << "top row is black";
    EXPECT_GT(image.getPixel({0, 0}).r, 0.9f) << "bottom row is red";
}

TEST(DdsFile, ALevelCountBeyondTheChainIsCutToTheChain)
{
    const glm::uvec2 size(8, 8);
    // The BC4 chain of 8 x 8 takes 32 + 8 + 8 + 8 = 56 bytes.
    auto file = DdsFile::write(DdsFile::Layout::BC4, size, 4, std::vector<uint8_t>(56, 3));
    const uint32_t many = 0xFFFFFFFFu;
    // Byte 28 holds the level count: 4 bytes of magic number, then 24 bytes into the header.
    std::memcpy(file.data() + 28, &many, 4);
    std::string error;
    const auto dds = DdsFile::parse(file, error);
    ASSERT_TRUE(dds) << error;
    // 8, 4, 2 and 1 are all the levels an 8 x 8 image can have, so the declared count is cut
    // rather than the file refused.
    EXPECT_EQ(dds->getLevelCount(), 4u);
}

// Crafted headers: each edits one field of a valid file.
struct CraftedDds {
    const char* name;
    // Byte position in the file of the 4-byte field to overwrite. SIZE_MAX stands for no field:
    // the file is then cut to `value` bytes.
    size_t offset;
    uint32_t value;
    // A part of the expected error text, so that a file refused for another reason fails the test.
    const char* message;
};

class RefusedDds : public ::testing::TestWithParam<CraftedDds> {};

TEST_P(RefusedDds, IsRefusedWithAClearError)
{
    const glm::uvec2 size(8, 8);
    // Twice the 32 bytes of the first level is 64, enough for the whole chain of 56, so the file
    // is valid before the edit.
    auto file = DdsFile::write(DdsFile::Layout::BC1, size, 4,
                               std::vector<uint8_t>(DdsFile::levelBytes(DdsFile::Layout::BC1, size) * 2, 0x11));
    if (GetParam().offset == SIZE_MAX) {
        file.resize(GetParam().value);
    } else {
        std::memcpy(file.data() + GetParam().offset, &GetParam().value, 4);
    }
    addFuzzSeed("dds_fuzz", GetParam().name, file);
    std::string error;
    EXPECT_FALSE(DdsFile::parse(file, error));
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
    ImageLoader image;
    // The loader has to refuse the same bytes and must not be left with a half-loaded image.
    EXPECT_FALSE(image.loadImage(file, "crafted.dds"));
    EXPECT_FALSE(image.isImageLoaded());
}

// Offsets count from the start of the file, magic number included: 4 is the header size, 12 the
// height, 16 the width, 112 the cube map flags, 128 the DXGI format and 140 the array size. The
// pixel data starts at 148, so a cut to 100 bytes ends inside the header and one to 160 leaves 12
// bytes of data.
INSTANTIATE_TEST_SUITE_P(Headers, RefusedDds,
                         ::testing::Values(CraftedDds{"huge", 16, 1u << 30, "out of range"},
                                           CraftedDds{"zeroWidth", 16, 0, "out of range"},
                                           CraftedDds{"hugeHeight", 12, 20000, "out of range"},
                                           CraftedDds{"badHeaderSize", 4, 12, "wrong size"},
                                           CraftedDds{"cube", 112, 0x200, "cube maps"},
                                           CraftedDds{"unknownDxgi", 128, 999, "not supported"},
                                           CraftedDds{"arrayOfTwo", 140, 2, "single 2D texture"},
                                           CraftedDds{"truncated", SIZE_MAX, 100, "too short"},
                                           CraftedDds{"truncatedData", SIZE_MAX, 160, "shorter than its levels"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vistrel::renderer::TextureUtils
