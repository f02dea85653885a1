/*
 * Pins down the numbers and names that the format helpers give: channel counts, bits per texel on
 * the GPU and in main memory, format classes, view compatibility, and byte sizes of rows, layers
 * and mip chains. A parameterised test runs one table row at a time and also checks the log,
 * because a zero result has to come with a message. The remaining tests call static or free
 * functions with literal values, so they need no texture object and can run in any order.
 */
#include "RhiTestSupport.h"

#include "rhi/TextureBase.h"
#include "rhi/TextureFormat.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace rhi_test;

namespace rhi_test::texture_format {

// One expected result per format. GPU and main memory sizes are separate because they can differ:
// DEPTH_32_STENCIL_8 takes 40 bits on the GPU but 64 in main memory. A zero in channels or gpuBits
// also means that the matching log message is expected.
struct FormatRow {
    TextureFormat format;
    const char* name;
    uint32_t channels;
    uint32_t gpuBits;
    uint32_t mainBits;
    uint32_t mainBitsDecompressed;
};

class TextureFormatTableTest : public ::testing::TestWithParam<FormatRow> {};

TEST_P(TextureFormatTableTest, NameChannelsAndBitsFollowTheTable)
{
    const FormatRow& row = GetParam();
    // Must exist before the queries below, since the last two checks look for messages those
    // queries write.
    LogCapture log;
    EXPECT_EQ(toString(row.format), row.name);
    EXPECT_EQ(TextureBase::GetTextureFormatChannels(row.format), row.channels);
    EXPECT_EQ(TextureBase::GetFormatBitsPerPixelGPUMemory(row.format), row.gpuBits);
    EXPECT_EQ(TextureBase::GetFormatBitsPerPixelMainMemory(row.format, false), row.mainBits);
    EXPECT_EQ(TextureBase::GetFormatBitsPerPixelMainMemory(row.format, true), row.mainBitsDecompressed);
    // Comparing two booleans tests both directions: the message must appear for zero channels and
    // must be absent otherwise. DEPTH_24_STENCIL_8 has zero channels but 32 bits, so it expects
    // this message and not the next one.
    EXPECT_EQ(log.contains("GetTextureFormatChannels: Unknown texture channel count. Will return 0."),
              row.channels == 0);
    EXPECT_EQ(log.contains("Unknown texture size estimation!"), row.gpuBits == 0);
}

// The rows favour formats where the columns disagree. R_COMPRESSED goes from 4 to 8 bits when
// decompressed, and DEPTH_24 grows from 24 bits on the GPU to 32 in main memory. The cast value 46
// checks that a number without usable format data yields zeros.
INSTANTIATE_TEST_SUITE_P(
    Formats, TextureFormatTableTest,
    ::testing::Values(FormatRow{TextureFormat::UNDEFINED, "UNDEFINED", 0, 0, 0, 0},
                      FormatRow{TextureFormat::R_8, "R_8", 1, 8, 8, 8},
                      FormatRow{TextureFormat::R_COMPRESSED, "R_COMPRESSED", 1, 4, 4, 8},
                      FormatRow{TextureFormat::RG_COMPRESSED, "RG_COMPRESSED", 2, 8, 8, 16},
                      FormatRow{TextureFormat::RGB_8, "RGB_8", 3, 24, 24, 24},
                      FormatRow{TextureFormat::RGB_COMPRESSED, "RGB_COMPRESSED", 3, 4, 4, 24},
                      FormatRow{TextureFormat::R_11F_G_11F_B_10F, "R_11F_G_11F_B_10F", 3, 32, 32, 32},
                      FormatRow{TextureFormat::RGBA_8, "RGBA_8", 4, 32, 32, 32},
                      FormatRow{TextureFormat::RESERVED_29, "", 0, 32, 32, 32},
                      FormatRow{TextureFormat::RGBA_32F, "RGBA_32F", 4, 128, 128, 128},
                      FormatRow{TextureFormat::RGBA_COMPRESSED, "RGBA_COMPRESSED", 4, 8, 8, 32},
                      FormatRow{TextureFormat::CoCgxY_COMPRESSED, "CoCgxY_COMPRESSED", 4, 8, 8, 32},
                      FormatRow{TextureFormat::DEPTH_24, "DEPTH_24", 1, 24, 32, 32},
                      FormatRow{TextureFormat::RESERVED_41, "", 1, 32, 32, 32},
                      FormatRow{TextureFormat::DEPTH_24_STENCIL_8, "DEPTH_24_STENCIL_8", 0, 32, 32, 32},
                      FormatRow{TextureFormat::DEPTH_32_STENCIL_8, "DEPTH_32_STENCIL_8", 0, 40, 64, 64},
                      FormatRow{TextureFormat::STENCIL_8, "STENCIL_8", 1, 8, 8, 8},
                      FormatRow{static_cast<TextureFormat>(46), "", 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<FormatRow>& info) {
        // GoogleTest needs a unique suffix of letters, digits or underscores for each row. The
        // numeric value provides that, for example Value46, so a format may be listed only once.
        return "Value" + std::to_string(static_cast<uint32_t>(info.param.format));
    });

TEST(TextureFormatTest, FormatClasses)
{
    // The free function and the static member differ on purpose here: isDepthFormat rejects a
    // combined depth-stencil format, while IsDepthTextureFormat accepts it. Swapping one for the
    // other changes behaviour.
    EXPECT_FALSE(isDepthFormat(TextureFormat::DEPTH_24_STENCIL_8));
    EXPECT_TRUE(TextureBase::IsDepthTextureFormat(TextureFormat::DEPTH_24_STENCIL_8));
    EXPECT_FALSE(TextureBase::IsDepthTextureFormat(TextureFormat::STENCIL_8));
    EXPECT_TRUE(isStencilFormat(TextureFormat::STENCIL_8));
    EXPECT_TRUE(isDepthStencilFormat(TextureFormat::DEPTH_32_STENCIL_8));
    EXPECT_TRUE(isDepthOrStencilOrDepthStencilFormat(TextureFormat::STENCIL_8));
    // Being a float format does not make a format HDR: R_11F_G_11F_B_10F is the first but not the
    // second.
    EXPECT_TRUE(TextureBase::IsFloatFormat(TextureFormat::R_11F_G_11F_B_10F));
    EXPECT_FALSE(isHDRColorFormat(TextureFormat::R_11F_G_11F_B_10F));
    EXPECT_TRUE(isHDRColorFormat(TextureFormat::RGBA_16F));
    EXPECT_TRUE(TextureBase::IsHalfFloatFormat(TextureFormat::RGB_16F));
    EXPECT_TRUE(isUnsignedInteger(TextureFormat::RGBA_16UI));
    EXPECT_TRUE(TextureBase::IsUnsignedIntFormat(TextureFormat::RGB_32UI));
    EXPECT_TRUE(TextureBase::IsTextureFormatNormalized(TextureFormat::BGRA_8));
    EXPECT_TRUE(TextureBase::IsCompressed(TextureFormat::RGBA_BPTC_UNORM));
    EXPECT_FALSE(TextureBase::IsCompressed(TextureFormat::RGBA_8));
    EXPECT_FALSE(isDepthFormat(static_cast<TextureFormat>(200)));
}

TEST(TextureFormatTest, ViewClassesMatchOnlyListedFormats)
{
    EXPECT_TRUE(formatsMatchForView(TextureFormat::RGBA_8, TextureFormat::R_32F));
    // Equal texel size is not enough. RGBA_8 and BGRA_8 both take 32 bits, yet they cannot be
    // viewed as each other, whereas RGBA_8 and R_32F can.
    EXPECT_FALSE(formatsMatchForView(TextureFormat::RGBA_8, TextureFormat::BGRA_8));
    EXPECT_FALSE(formatsMatchForView(TextureFormat::RGB_8, TextureFormat::BGR_8));
    EXPECT_FALSE(formatsMatchForView(TextureFormat::DEPTH_32F, TextureFormat::R_32F));
    EXPECT_FALSE(formatsMatchForView(TextureFormat::RGB10_A2, TextureFormat::RGBA_8));
    // Identical formats match, even when both are UNDEFINED.
    EXPECT_TRUE(formatsMatchForView(TextureFormat::UNDEFINED, TextureFormat::UNDEFINED));
    EXPECT_TRUE(formatsMatchForView(TextureFormat::RG_8UI, TextureFormat::R_16F));
    EXPECT_TRUE(formatsMatchForView(TextureFormat::RGBA_32UI, TextureFormat::RGBA_32F));
}

TEST(TextureFormatTest, RowAndLayerSizes)
{
    // Three texels of 4 bits are 12 bits, which is cut down to 1 byte. Alignment comes afterwards,
    // so an alignment of 4 turns that 1 into 4 in the next check.
    EXPECT_EQ(TextureBase::GetMainMemoryRowLength(3, TextureFormat::R_COMPRESSED, false, 1), 1u);
    EXPECT_EQ(TextureBase::GetMainMemoryRowLength(3, TextureFormat::R_COMPRESSED, false, 4), 4u);
    // 5 texels of 3 bytes are 15, padded to 16. The layer check below multiplies this padded row
    // by 3 rows to get 48.
    EXPECT_EQ(TextureBase::GetMainMemoryRowLength(5, TextureFormat::RGB_8, false, 4), 16u);
    EXPECT_EQ(TextureBase::GetMainMemoryRowLength(8, TextureFormat::RGBA_8, false, 4), 32u);
    EXPECT_EQ(TextureBase::GetMainMemoryLayerSize(glm::uvec2(5, 3), TextureFormat::RGB_8, false, 4), 48u);
}

TEST(TextureFormatTest, CompressedLayersTakeWholeBlocks)
{
    // Blocks of 4 x 4 texels: 8 bytes for the 4-bit formats, 16 for the 8-bit ones.
    const struct {
        glm::uvec2 size;
        TextureFormat format;
        // When set, the size follows from the decompressed bits per texel instead of from blocks:
        // 2 x 2 texels of 32 bits are 16 bytes.
        bool decompressed;
        uint64_t bytes;
    } cases[] = {
        {{1, 1}, TextureFormat::RGB_COMPRESSED, false, 8},  {{2, 2}, TextureFormat::RGB_COMPRESSED, false, 8},
        {{4, 4}, TextureFormat::RGB_COMPRESSED, false, 8},  {{5, 3}, TextureFormat::RGB_COMPRESSED, false, 16},
        {{8, 8}, TextureFormat::RGB_COMPRESSED, false, 32}, {{1, 1}, TextureFormat::RGBA_COMPRESSED, false, 16},
        {{2, 1}, TextureFormat::R_COMPRESSED, false, 8},    {{2, 2}, TextureFormat::RGBA_COMPRESSED, true, 16}};
    for (const auto& c : cases) {
        // An alignment of 1 keeps row padding out of the result. For 5 x 3 texels, the width needs
        // two blocks and the height one, so the 4-bit format takes 2 x 8 = 16 bytes.
        EXPECT_EQ(TextureBase::GetMainMemoryLayerSize(c.size, c.format, c.decompressed, 1), c.bytes)
            << c.size.x << " x " << c.size.y << " of format " << int(c.format)
            << (c.decompressed ? " decompressed" : "");
    }
}

TEST(TextureFormatTest, GpuMemoryEstimates)
{
    const glm::uvec3 size(256, 256, 1);
    // The full chain of a 256 texture has 9 levels holding 87381 texels in total, which at 4 bytes
    // each gives 349524. Without mipmaps only the 65536 texels of the base level count.
    EXPECT_EQ(TextureBase::GetEstimatedGpuMemUsage(size, TextureFormat::RGBA_8, true, 1, Multisample::SAMPLES_1),
              349524u);
    EXPECT_EQ(TextureBase::GetEstimatedGpuMemUsage(size, TextureFormat::RGBA_8, false, 1, Multisample::SAMPLES_1),
              262144u);
    // An explicit count of 9 is estimated as the base level alone, although 9 levels are the whole
    // chain at this size. FULL_CHAIN is the value that adds the smaller levels.
    EXPECT_EQ(
        TextureBase::GetEstimatedGpuMemUsage(size, TextureFormat::RGBA_8, MipMapLevels{9}, 1, Multisample::SAMPLES_1),
        262144u);
    EXPECT_EQ(TextureBase::GetEstimatedGpuMemUsage(size, TextureFormat::RGBA_8, MipMapLevels::FULL_CHAIN, 1,
                                                   Multisample::SAMPLES_1),
              349524u);
    // Layers and samples both multiply the estimate: 2 x 4 = 8 times the base level.
    EXPECT_EQ(TextureBase::GetEstimatedGpuMemUsage(size, TextureFormat::RGBA_8, false, 2, Multisample::SAMPLES_4),
              262144u * 8);
    LogCapture log;
    EXPECT_EQ(TextureBase::GetEstimatedGpuMemUsage(size, TextureFormat::UNDEFINED, false, 1, Multisample::SAMPLES_1),
              0u);
}

TEST(TextureFormatTest, EnumerationNames)
{
    EXPECT_EQ(toString(TextureType::Texture2DArrayMultisample), "2D-Array (Multisample)");
    EXPECT_EQ(toString(static_cast<TextureType>(7)), "");
    EXPECT_EQ(toString(TextureFilter::MAX_ENUM), "MAX_ENUM (invalid)");
    EXPECT_EQ(toString(static_cast<TextureFilter>(9)), "");
    EXPECT_EQ(toString(TextureWrapMode::MIRRORED_REPEAT), "MIRRORED_REPEAT");
    EXPECT_EQ(toString(TextureCompareMode::REFERENCE), "REFERENCE");
    EXPECT_EQ(toString(TextureCompareFunction::NOT_EQUAL), "NOT_EQUAL");
    std::ostringstream stream;
    // The stream operator has to print the format's name, not its number.
    stream << TextureFormat::RGBA_16F;
    EXPECT_EQ(stream.str(), "RGBA_16F");
}

TEST(TextureFormatTest, UsageFlagNames)
{
    EXPECT_EQ(toString(TextureUsageFlags()), "NONE");
    EXPECT_EQ(toString(TextureUsageFlags(0x300)), "MUTABLE FORMAT STORAGE ATOMICS");
    // 0x14 is 0x10 plus 0x4. The trailing space belongs to the result, so code comparing or
    // joining these strings has to allow for it.
    EXPECT_EQ(toString(TextureUsageFlags(0x14)), "SAMPLED TRANSFER_SOURCE ");
    EXPECT_EQ(toString(TextureUsageFlags(0x1)), "");
    EXPECT_EQ(toString(TextureUsageFlags(0x2C)), "SAMPLED ATTACHMENT TRANSFER_DEST ");
}

} // namespace rhi_test::texture_format
