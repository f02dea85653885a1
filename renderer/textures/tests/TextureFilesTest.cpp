// Texture files of an export: the names web viewers read, images scaled to fit a size or to an
// exact size and written again (protected names stay protected), DDS files kept as they are, and
// unreadable sources written nowhere.

#include "TextureTestImages.h"

#include "textures/DdsFile.h"
#include "textures/TextureFiles.h"

#include "foundation/protection/AssetKey.h"

namespace vistrel::renderer::TextureUtils {
namespace {

using namespace testing;

TEST(TextureFiles, WebImageNames)
{
    const struct {
        const char* path;
        int format;
        const char* expected;
    } cases[] = {
        {"a/texture.jpg", TextureFiles::JpegFormat, "a/texture.jpg"},
        {"a/texture.png", TextureFiles::PngFormat, "a/texture.png"},
        {"a/texture.dds", TextureFiles::DdsFormat, "a/texture.dds"},
        {"a/texture.tif", 18, "a/texture.png"},
        {"a/texture.tif.vq", 18, "a/texture.tif.png.vq"},
        {"a/texture", -1, "a/texture.png"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextureFiles::makeWebImagePath(c.path, c.format), std::filesystem::path(c.expected)) << c.path;
    }
}

TEST(TextureFiles, ExportedTexturesFitOrTakeTheSize)
{
    using Mode = TextureFiles::PostprocessMode;
    const auto wide = writeImage("export-wide.png", solidRgba({400, 100}, {10, 20, 30, 255}), {400, 100});
    const auto small = writeImage("export-small.png", solidRgba({50, 40}, {10, 20, 30, 255}), {50, 40});
    const struct {
        std::filesystem::path source;
        Mode mode;
        glm::uvec2 expected;
    } cases[] = {
        {wide, Mode::FitInside, {128, 32}},
        {small, Mode::FitInside, {50, 40}},
        {wide, Mode::ExactSize, {128, 128}},
        {small, Mode::ExactSize, {128, 128}},
    };
    int index = 0;
    for (const auto& c : cases) {
        const auto target = testFolder() / "export" / ("out" + std::to_string(index++) + ".png");
        std::filesystem::create_directories(target.parent_path());
        ASSERT_TRUE(TextureFiles::postprocessTextureForExport(c.source, target, {128, 128}, c.mode, false));
        ImageLoader written;
        ASSERT_TRUE(written.loadImage(target));
        EXPECT_EQ(written.getResolution(), c.expected) << c.source << " case " << index;
        EXPECT_NEAR(written.getPixel({3, 3}).b, 30 / 255.0f, 2e-2f);
    }

    // A TIFF for the web becomes a protected PNG under a protected name.
    encryption::setAssetKey(*encryption::parseAssetKey("00112233445566778899aabbccddeeff"));
    const auto tiff = writeImage("export.tif", solidRgba({8, 8}, {1, 2, 3, 255}), {8, 8});
    const auto web = testFolder() / "export" / "web.tif.vq";
    ASSERT_TRUE(TextureFiles::postprocessTextureForExport(tiff, web, {4, 4}, Mode::FitInside, true));
    const auto written = testFolder() / "export" / "web.tif.png.vq";
    ASSERT_TRUE(std::filesystem::exists(written));
    EXPECT_FALSE(std::filesystem::exists(web));
    ImageLoader protectedImage;
    ASSERT_TRUE(protectedImage.loadImage(written)) << protectedImage.getAndFlushErrorMessages();
    EXPECT_EQ(protectedImage.getResolution(), glm::uvec2(4, 4));

    // DDS files keep their size and data.
    const std::vector<uint8_t> dds = DdsFile::write(DdsFile::Layout::BC1, {16, 16}, 1, std::vector<uint8_t>(128, 0x5A));
    const auto ddsTarget = testFolder() / "export" / "kept.dds";
    ASSERT_TRUE(TextureFiles::postprocessTextureForExport(writeBytes("export.dds", dds), ddsTarget, {4, 4},
                                                          Mode::ExactSize, true));
    EXPECT_EQ(readBytes(ddsTarget), dds);

    // Nothing is written for a source that cannot be read.
    const auto nowhere = testFolder() / "export" / "nowhere.png";
    EXPECT_FALSE(TextureFiles::postprocessTextureForExport(testFolder() / "missing.png", nowhere, {4, 4},
                                                           Mode::FitInside, false));
    EXPECT_FALSE(std::filesystem::exists(nowhere));
}

} // namespace
} // namespace vistrel::renderer::TextureUtils
