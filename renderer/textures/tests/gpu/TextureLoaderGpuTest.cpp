// Texture files reaching the device: levels of a prepared image, block-compressed textures, DDS
// data uploaded as it stands, and the invalid-texture image standing in for missing files; and
// textures written back as image files (8-bit ones, and float ones as OpenEXR).

#include "TextureGpuTest.h"

#include "textures/BlockCompressor.h"
#include "textures/TextureFiles.h"
#include "textures/TextureLoader.h"

#include "rhi/Texture2D.h"

#include <glm/gtc/packing.hpp>

#include <cstring>
#include <thread>

namespace vistrel::renderer::testing {
namespace {

using namespace TextureUtils;
using namespace TextureUtils::testing;

// The prepared bytes of one level of a file, as the loader makes them.
TextureLoadData prepared(const std::filesystem::path& path, const TexturePreparationOptions& options)
{
    // A failed load only marks the test as failed here, since EXPECT does not leave the function;
    // the preparing still runs, and the caller gets whatever it makes of an unloaded image.
    ImageLoader image;
    EXPECT_TRUE(image.loadImage(path));
    return TexturePreparation::prepare(image, options);
}

// Levels lie end to end in `data`, largest first and without gaps, so a level starts at the sum of
// the sizes before it. For a 16 x 8 RGBA image level 0 takes 512 bytes and level 1 takes 128, so
// level 2 starts at byte 640. `level` must be below the number of entries in `levelSizes`; there
// is no check.
std::vector<uint8_t> levelBytes(const TextureLoadData& data, size_t level)
{
    uint64_t offset = 0;
    for (size_t i = 0; i < level; ++i) {
        offset += data.levelSizes[i].getBytes();
    }
    return std::vector<uint8_t>(data.data.begin() + static_cast<std::ptrdiff_t>(offset),
                                data.data.begin()
                                    + static_cast<std::ptrdiff_t>(offset + data.levelSizes[level].getBytes()));
}

// Shared by the loader tests and, under a second name, by the tests that save textures as files,
// so a change to this fixture touches both groups.
class TextureLoaderGpuTest : public TextureGpuTest {
protected:
    // Makes a new loader for each call and lets it go on return, so the texture has to stay usable
    // through the shared pointer alone. An empty pointer is a valid answer that some tests expect,
    // which is why nothing is asserted here.
    std::shared_ptr<rhi::Texture2D> load(const FilesystemBase& fs, const std::filesystem::path& path,
                                         LoadTextureFlags flags)
    {
        TextureLoader loader("test", fs, executor());
        return loader.getTextureFromFile(allocator(), path, rhi::SamplerSpecification::LinearRepeat, flags);
    }
};

// Halving 16 x 8 down to 1 x 1 gives 16 x 8, 8 x 4, 4 x 2, 2 x 1 and 1 x 1, hence the five levels.
// The expected bytes come from the same preparation code with default options, so the loop checks
// the way to the device and not how the smaller levels are filtered.
TEST_F(TextureLoaderGpuTest, EveryMipLevelOfAFileReachesTheTexture)
{
    const glm::uvec2 size(16, 8);
    const auto path = writeImage("gpu-levels.png", rgbaPattern(size, 60, 255), size);
    auto texture = load(installation, path, LoadTextureFlagBits::Mipmaps);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->getGpuFormat(), rhi::TextureFormat::RGBA_8);
    ASSERT_EQ(texture->getMipLevelCount(), 5u);
    const TextureLoadData expected = prepared(path, {});
    for (uint32_t level = 0; level < 5; ++level) {
        EXPECT_TRUE(texture->hasValidDataInMipMapLevel(level, 0));
        EXPECT_EQ(read(texture, rhi::TextureFormat::RGBA_8, level), levelBytes(expected, level)) << "level " << level;
    }
    // Scan line 0 (the picture's bottom row) is the texture's first row, in red-green-blue order.
    const auto texels = read(texture, rhi::TextureFormat::RGBA_8);
    // The first row holds 16 texels of 4 bytes. Byte 0 is the red of the leftmost texel and byte 4
    // * 15 = 60 the red of the rightmost one; byte 2 is the first texel's blue, the constant 60
    // given to the pattern. Swapped red and blue would fail here, although the comparison with the
    // prepared bytes could still hold.
    EXPECT_EQ(texels[0], 0);
    EXPECT_EQ(texels[4 * 15], 255) << "red grows to the right";
    EXPECT_EQ(texels[2], 60) << "blue stays in byte 2";
    // Asked for last, so that messages from the loading and from every read above are included.
    EXPECT_EQ(validationErrors(), "");
}

// The two images differ only in alpha, 255 against 100, and that alone must decide between the
// format without alpha and the one with it; the caller asks just for compression.
TEST_F(TextureLoaderGpuTest, CompressedTexturesHoldTheEncodedBlocks)
{
    const glm::uvec2 size(8, 8);
    const auto opaque = writeImage("gpu-bc1.png", rgbaPattern(size, 10, 255), size);
    const auto translucent = writeImage("gpu-bc3.png", rgbaPattern(size, 10, 100), size);
    for (const auto& [path, format] : {std::pair{opaque, rhi::TextureFormat::RGB_COMPRESSED},
                                       std::pair{translucent, rhi::TextureFormat::RGBA_COMPRESSED}}) {
        auto texture =
            load(installation, path, LoadTextureFlags(LoadTextureFlagBits::Mipmaps) | LoadTextureFlagBits::Compress);
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->getGpuFormat(), format);
        TexturePreparationOptions options;
        options.compress = true;
        const TextureLoadData expected = prepared(path, options);
        // Bytes of one 4 x 4 block. Level 0 of an 8 x 8 texture has 2 x 2 blocks, so 32 bytes are
        // compared without alpha and 64 with it. Level 3 is 1 x 1 but still fills a whole block of
        // 8 or 16 bytes.
        const uint32_t blockBytes = format == rhi::TextureFormat::RGB_COMPRESSED ? 8 : 16;
        EXPECT_EQ(readBlocks(texture, format, 0, blockBytes), levelBytes(expected, 0));
        EXPECT_EQ(readBlocks(texture, format, 3, blockBytes), levelBytes(expected, 3)) << "a 1 x 1 level is one block";
    }
    EXPECT_EQ(validationErrors(), "");
}

// Only level 0 holds really encoded blocks. The smaller levels carry marker bytes that no
// filtering of level 0 would give, so finding them on the device shows that the file's own levels
// were used and not new ones.
TEST_F(TextureLoaderGpuTest, DdsBlocksAreUploadedAsTheyStand)
{
    const glm::uvec2 size(8, 8);
    const auto level0 =
        texcompress::BlockCompressor::compress(texcompress::BlockFormat::BC4, std::vector<uint8_t>(64, 90), size, 1);
    std::vector<uint8_t> data = level0;
    // Levels 1 to 3 are 4 x 4, 2 x 2 and 1 x 1, one 8-byte block each, filled with the level's
    // number. With the four blocks of level 0 the data is 32 + 3 * 8 = 56 bytes long.
    for (int level = 1; level < 4; ++level) {
        data.insert(data.end(), 8, static_cast<uint8_t>(level));
    }
    const auto path = writeBytes("gpu-bc4.dds", DdsFile::write(DdsFile::Layout::BC4, size, 4, data));
    auto texture = load(installation, path, LoadTextureFlagBits::Mipmaps);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->getGpuFormat(), rhi::TextureFormat::R_COMPRESSED);
    EXPECT_EQ(texture->getMipLevelCount(), 4u);
    EXPECT_EQ(readBlocks(texture, rhi::TextureFormat::R_COMPRESSED, 0, 8), level0);
    // Level 2 must come back as eight bytes of 2; any other number would mean that a wrong offset
    // into the file was used.
    EXPECT_EQ(readBlocks(texture, rhi::TextureFormat::R_COMPRESSED, 2, 8), std::vector<uint8_t>(8, 2));
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(TextureLoaderGpuTest, MissingAndBrokenFilesShowTheInvalidTexture)
{
    // This file exists but cannot be decoded, as 64 bytes of 7 have no PNG signature. It takes the
    // loader past the check for existence that stops the missing file.
    const auto broken = writeBytes("gpu-broken.png", std::vector<uint8_t>(64, 7));
    for (const auto& path : {testFolder() / "gpu-missing.png", broken}) {
        // Cleared for each path, or the message of the first one would satisfy the check for the
        // second.
        log.clear();
        auto texture = load(installation, path, LoadTextureFlagBits::Mipmaps);
        ASSERT_TRUE(texture) << path;
        EXPECT_EQ(texture->getResolution(0), glm::uvec2(16, 16));
        const auto texels = read(texture, rhi::TextureFormat::RGBA_8);
        EXPECT_EQ(std::vector<uint8_t>(texels.begin(), texels.begin() + 4), (std::vector<uint8_t>{255, 0, 255, 255}))
            << "magenta corner";
        EXPECT_TRUE(log.contains("failed to load"));
        EXPECT_FALSE(load(installation, path,
                          LoadTextureFlags(LoadTextureFlagBits::Mipmaps) | LoadTextureFlagBits::NoInvalidTexture))
            << "no stand-in when refused";
    }
    TextureLoader loader("test", installation, executor());
    EXPECT_EQ(loader.getFullPathOrErrorTexture("", true), std::filesystem::path());
    EXPECT_EQ(loader.getFullPathOrErrorTexture(testFolder() / "gpu-missing.png", false), std::filesystem::path());
    EXPECT_EQ(loader.getFullPathOrErrorTexture(testFolder() / "gpu-missing.png", true).filename(),
              "invalidTexture.png");
    EXPECT_TRUE(log.contains("Texture loading - does not exist: "));
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(TextureLoaderGpuTest, WithoutTheInvalidTextureImageTheAnswerIsEmptyAndLogged)
{
    log.clear();
    auto texture = load(bare, testFolder() / "gpu-missing.png", LoadTextureFlagBits::Mipmaps);
    EXPECT_FALSE(texture);
    EXPECT_TRUE(log.contains("The invalid-texture image cannot be loaded"));
    EXPECT_EQ(validationErrors(), "");
}

} // namespace
} // namespace vistrel::renderer::testing

namespace vistrel::renderer::testing {
namespace {

using TextureFilesGpuTest = TextureLoaderGpuTest;

TEST_F(TextureFilesGpuTest, TexturesSavedAsFilesLoadBackWithTheirColours)
{
    // Known RGBA texels on the device, saved as PNG (at once, and on a thread of its own) and
    // read again: red stays red.
    const glm::uvec2 size(4, 2);
    auto texture = makeTexture(rhi::TextureFormat::RGBA_8, size);
    const auto texels = rgbaPattern(size, 77, 255);
    // The operation is given a bare pointer to the texels, so `texels` has to live until the
    // transfer has been executed. The size is 4 x 2 texels of 4 bytes, 32 in all.
    rhi::TransferOperation upload(texels.data(), texture, MemoryAmount(texels.size()), rhi::TextureFormat::RGBA_8);
    executor().executeTransferOperation(upload);
    std::string error;
    const auto path = testFolder() / "saved.png";
    ASSERT_TRUE(TextureFiles::saveTextureToFile(executor(), texture, path, error)) << error;
    ImageLoader image;
    ASSERT_TRUE(image.loadImage(path));
    EXPECT_EQ(image.getResolution(), size);
    // Brings the pixels into the channel order of `texels`, so that the bytes can be compared
    // whatever layout the image was loaded in.
    image.convertToPixelFormat(PixelFormat::PF_RGBA);
    EXPECT_EQ(image.getTightlyPackedData(), texels);
    // A layout the file format cannot hold is refused, and no empty file is left behind.
    auto floats = makeTexture(rhi::TextureFormat::RGBA_32F, size);
    EXPECT_FALSE(TextureFiles::saveTextureToFile(executor(), floats, testFolder() / "floats.png", error));
    EXPECT_FALSE(std::filesystem::exists(testFolder() / "floats.png"));

    // Written on a thread of its own: nothing reports the end of the writing, so the file is
    // read once it is whole.
    const auto later = testFolder() / "saved_async.png";
    // A file left by an earlier run would load at the first attempt and hide a write that never
    // happened.
    std::filesystem::remove(later);
    ASSERT_TRUE(TextureFiles::saveTextureToFileAsync(executor(), texture, later));
    ImageLoader written;
    // Loading a missing or half-written file fails and is tried again, up to 400 times with 50 ms
    // between, so about 20 seconds pass before the test gives up.
    for (int attempt = 0; attempt < 400 && !written.loadImage(later); ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(written.isImageLoaded()) << written.getAndFlushErrorMessages();
    written.convertToPixelFormat(PixelFormat::PF_RGBA);
    EXPECT_EQ(written.getTightlyPackedData(), texels);
    // Refused at once: no texture, or one that cannot be downloaded; a failed write is logged.
    EXPECT_FALSE(TextureFiles::saveTextureToFileAsync(executor(), nullptr, testFolder() / "none.png"));
    EXPECT_FALSE(TextureFiles::saveTextureToFileAsync(executor(), makeTexture(rhi::TextureFormat::R_32UI, size),
                                                      testFolder() / "words.png"));
    // True only says that the writing was started: the folder does not exist, so the write fails
    // later, when the caller already has its answer.
    EXPECT_TRUE(TextureFiles::saveTextureToFileAsync(executor(), texture, testFolder() / "no_folder" / "a.png"));
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(TextureFilesGpuTest, FloatTexturesAreWrittenAsOpenExr)
{
    // Halves and floats; a value beyond the half range needs 32-bit floats in the file.
    const glm::uvec2 size(2, 2);
    // One entry of `values` per channel, repeated for every texel. The values are exact in their
    // formats, which allows the comparison without a tolerance below; 1e6 lies above 65504, the
    // largest half.
    const struct {
        rhi::TextureFormat format;
        std::vector<float> values;
        const char* name;
    } cases[] = {
        {rhi::TextureFormat::RGBA_16F, {0.25f, 2.0f, 10.0f, 1.0f}, "halves.exr"},
        {rhi::TextureFormat::RGBA_32F, {1e6f, 0.5f, -3.0f, 0.75f}, "floats.exr"},
        {rhi::TextureFormat::R_32F, {7.5f}, "grey.exr"},
    };
    for (const auto& c : cases) {
        auto texture = makeTexture(c.format, size);
        std::vector<uint8_t> bytes;
        for (unsigned texel = 0; texel < size.x * size.y; ++texel) {
            for (const float v : c.values) {
                if (c.format == rhi::TextureFormat::RGBA_16F) {
                    // A half goes in with its low byte first: 0.25 is 0x3400 and becomes the bytes
                    // 00 34.
                    const uint16_t half = glm::packHalf1x16(v);
                    bytes.insert(bytes.end(), {uint8_t(half & 0xFF), uint8_t(half >> 8)});
                } else {
                    uint8_t word[4];
                    std::memcpy(word, &v, 4);
                    bytes.insert(bytes.end(), word, word + 4);
                }
            }
        }
        rhi::TransferOperation upload(bytes.data(), texture, MemoryAmount(bytes.size()), c.format);
        executor().executeTransferOperation(upload);
        std::string error;
        const auto path = testFolder() / c.name;
        ASSERT_TRUE(TextureFiles::saveTextureToFile(executor(), texture, path, error)) << c.name << ": " << error;
        ImageLoader image;
        ASSERT_TRUE(image.loadImage(path)) << image.getAndFlushErrorMessages();
        EXPECT_EQ(image.getResolution(), size);
        // All four texels are equal, so one pixel is enough; the last one also shows that the data
        // reached the end of the image.
        const glm::vec4 p = image.getPixel({1, 1});
        // Alpha is not compared. The one-channel file must read back as grey, with 7.5 in red,
        // green and blue alike.
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(p[int(i)], c.values.size() == 1 ? c.values[0] : c.values[i]) << c.name << " channel " << i;
        }
    }
    EXPECT_EQ(validationErrors(), "");
}

} // namespace
} // namespace vistrel::renderer::testing
