// What captures write without a device: the kind of image a file name asks for and the names of
// layer files, the alpha mask merged into the colour of each format, the headset's file names,
// the names a batch gives its views' files, and the slices of a panorama.

#include "capture/BatchScreenshot.h"
#include "capture/Panorama.h"
#include "capture/Screenshot.h"

#include "cvars/CVarRegistry.h"
#include "rhi/TextureFormat.h"

#include <glm/gtc/packing.hpp>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace vistrel::renderer::capture::capture_files_test {

// Checks the capture helpers through plain values: paths, texel bytes and slice counts go in, and
// the results are compared with figures that can be worked out by hand. The cases share no state.
// The headset case builds its own registry and changes one setting between calls, so there each
// call depends on the set just before it. A merge that should succeed is asserted before its
// result is dereferenced, so a refusal ends the case instead of reading an empty result.
TEST(CaptureFiles, TheExtensionDecidesTheImageKindAndTheLayerNames)
{
    struct Case {
        const char* path;
        bool hdr;
        bool alpha;
        const char* depthLayer;
    };
    // The upper-case EXR row shows that the case of the extension does not matter. Its depth layer
    // still becomes a PNG, while the other rows keep their own ending. A path without an ending is
    // neither HDR nor fit for a mask, and the suffix goes straight onto its end.
    const Case cases[] = {
        {"out/shot.png", false, true, "out/shot_depth.png"},
        {"out/shot.EXR", true, true, "out/shot_depth.png"},
        {"shot.tga", false, true, "shot_depth.tga"},
        {"shot.jpg", false, false, "shot_depth.jpg"},
        {"shot", false, false, "shot_depth"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(detail::isHdrRequested(c.path), c.hdr);
        EXPECT_EQ(detail::isAppliedAlphaMaskSupported(c.path), c.alpha);
        EXPECT_EQ(detail::layerPath(c.path, "_depth"), std::filesystem::path(c.depthLayer));
    }
}

TEST(CaptureFiles, TheAlphaMaskGoesIntoTheFourthComponentOfEachFormat)
{
    const glm::uvec2 size(2, 1);
    // One mask byte per pixel, at both ends of the range: the second pixel must come out with full
    // alpha in each format below.
    const std::vector<uint8_t> mask = {0, 255};

    const std::vector<uint8_t> rgba8 = {10, 20, 30, 40, 50, 60, 70, 80};
    const auto bytes = detail::mergeAlphaMask(rgba8, rhi::TextureFormat::RGBA_8, size, mask, size);
    ASSERT_TRUE(bytes);
    // The colour bytes pass through unchanged; the old alphas 40 and 80 are replaced by the mask,
    // not multiplied with it.
    EXPECT_EQ(bytes->texels, (std::vector<uint8_t>{10, 20, 30, 0, 50, 60, 70, 255}));

    std::vector<uint8_t> rgba16(16, 0);
    const auto shorts = detail::mergeAlphaMask(rgba16, rhi::TextureFormat::RGBA_16, size, mask, size);
    ASSERT_TRUE(shorts);
    uint16_t opaque = 0;
    // A pixel takes 8 bytes here and its alpha starts at byte 6, so the second pixel's alpha lies
    // at byte 14. The texels are raw bytes, hence the copy into a typed variable.
    std::memcpy(&opaque, shorts->texels.data() + 8 + 6, 2);
    EXPECT_EQ(opaque, 65535) << "the full 16-bit range, not the byte";

    std::vector<uint8_t> rgba32f(32, 0);
    const auto floats = detail::mergeAlphaMask(rgba32f, rhi::TextureFormat::RGBA_32F, size, mask, size);
    ASSERT_TRUE(floats);
    float alpha = -1.0f;
    // With 16 bytes per pixel and alpha at byte 12, this reads bytes 28 to 31.
    std::memcpy(&alpha, floats->texels.data() + 16 + 12, 4);
    EXPECT_FLOAT_EQ(alpha, 1.0f);

    std::vector<uint8_t> rgba16f(16, 0);
    const auto halves = detail::mergeAlphaMask(rgba16f, rhi::TextureFormat::RGBA_16F, size, mask, size);
    ASSERT_TRUE(halves);
    uint16_t half = 0;
    std::memcpy(&half, halves->texels.data() + 8 + 6, 2);
    EXPECT_FLOAT_EQ(glm::unpackHalf1x16(half), 1.0f);
}

TEST(CaptureFiles, AMaskThatDoesNotCoverTheImageOrAColourWithoutAlphaIsNotMerged)
{
    const std::vector<uint8_t> rgba8(8, 1);
    // A mask of one pixel is not stretched over an image of two.
    EXPECT_FALSE(detail::mergeAlphaMask(rgba8, rhi::TextureFormat::RGBA_8, {2, 1}, {1}, {1, 1}));
    // The sizes agree here, but three mask bytes cannot belong to two pixels.
    EXPECT_FALSE(detail::mergeAlphaMask(rgba8, rhi::TextureFormat::RGBA_8, {2, 1}, {1, 2, 3}, {2, 1}));
    EXPECT_FALSE(detail::mergeAlphaMask(rgba8, rhi::TextureFormat::RGBA_8, {4, 1}, {1, 2, 3, 4}, {4, 1}))
        << "too few colour bytes for the size";
    // Six bytes are right for two RGB_8 pixels and the mask fits too, so the missing fourth
    // component is what refuses the merge.
    EXPECT_FALSE(detail::mergeAlphaMask(std::vector<uint8_t>(6, 1), rhi::TextureFormat::RGB_8, {2, 1}, {1, 2}, {2, 1}));
}

TEST(CaptureFiles, HeadsetCaptureFilesAreTimeStampedInTheirFolder)
{
    CVarRegistry registry;
    const std::filesystem::path fallback = "/tmp/fallback";
    registry.vr_capturePath.set("captures/shot_*.png", SignalingMode::Silent);
    const std::filesystem::path stamped = getVRCapturingFilePath(registry, fallback);
    EXPECT_EQ(stamped.parent_path(), "captures");
    const std::string name = stamped.filename().string();
    // The stamp depends on the clock, so its length is compared and not its digits: 5 characters
    // of prefix, 19 of stamp and 4 of extension make 28.
    ASSERT_EQ(name.size(), std::string("shot_2026-01-01-00-00-00.png").size()) << name;
    EXPECT_EQ(name.substr(0, 5), "shot_");
    EXPECT_EQ(name.find('*'), std::string::npos);

    // Without an asterisk there is nothing to stamp, and the path comes back as it was set.
    registry.vr_capturePath.set("captures/fixed.png", SignalingMode::Silent);
    EXPECT_EQ(getVRCapturingFilePath(registry, fallback), "captures/fixed.png");
    registry.vr_capturePath.set("shot.png", SignalingMode::Silent);
    EXPECT_TRUE(getVRCapturingFilePath(registry, fallback).empty()) << "no folder: refused, nothing written";

    registry.vr_capturePath.set("", SignalingMode::Silent);
    const std::filesystem::path byDefault = getVRCapturingFilePath(registry, fallback);
    EXPECT_EQ(byDefault.filename().string().substr(0, 10), "VistrelVR_");
    EXPECT_FALSE(byDefault.parent_path().empty());
    EXPECT_NE(byDefault.parent_path(), "/") << "never the root folder";
}

TEST(CaptureFiles, ABatchNamesEachFileAfterItsViewWithinTheNameLimit)
{
    EXPECT_EQ(BatchScreenshot::fileNameFor(L"view_", L"Hall", L".png"), "view_Hall.png");
    // Each character that a file name cannot carry on some platform becomes one underscore, so the
    // name keeps its length.
    EXPECT_EQ(BatchScreenshot::fileNameFor(L"view_", L"A:B", L".png"), "view_A_B.png");
    EXPECT_EQ(BatchScreenshot::fileNameFor(L"", L"a/b\\c|d?e", L".jpg"), "a_b_c_d_e.jpg");

    // 200 two-byte letters: 400 bytes of UTF-8, cut on a whole letter with the extension kept.
    const std::filesystem::path longName = BatchScreenshot::fileNameFor(L"", std::wstring(200, L'\u00e9'), L".png");
    const std::string bytes = longName.string();
    EXPECT_LE(bytes.size(), 255u);
    EXPECT_EQ(bytes.substr(bytes.size() - 4), ".png");
    // Every letter of the stem takes two bytes, so an odd count would mean half a letter. Of 255
    // bytes the extension takes 4, which leaves room for 125 letters, or 250 bytes.
    EXPECT_EQ((bytes.size() - 4) % 2, 0u) << "no letter cut in half";
}

TEST(CaptureFiles, APanoramasSlicesFollowItsResolutionAndCopyRatio)
{
    struct Case {
        int32_t resolution;
        float ratio;
        bool stereo;
        int32_t slicesPerRow;
        int32_t expectedFrames;
        int32_t columnsPerPass;
    };
    // In each row the passes together cover the panorama's width: 8 times 614 is 4912 for 4096
    // columns, 35 times 122 is 4270, and 8 times 9 is 72 for 66. The mono widths are the ratio's
    // share rounded down: 0.15 of 4096 is 614.4, and of 66 it is 9.9.
    const Case cases[] = {
        {2048, 0.15f, false, 8, 16, 614},
        {2048, 0.15f, true, 35, 140, 122},
        {2048, 1.0f, false, 2, 4, 4096},
        {33, 0.15f, false, 8, 16, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.resolution) + " " + std::to_string(c.ratio) + (c.stereo ? " stereo" : ""));
        const PanoramaLayout layout = PanoramaLayout::of(c.resolution, c.ratio, c.stereo);
        EXPECT_EQ(layout.slicesPerRow, c.slicesPerRow);
        EXPECT_EQ(layout.expectedFrames, c.expectedFrames);
        // Stereo doubles the total and not this figure: 35 slices per row give 70 frames per eye
        // and 140 for both.
        EXPECT_EQ(layout.framesPerEye, 2 * c.slicesPerRow);
        EXPECT_EQ(layout.columnsPerPass, c.columnsPerPass);
        EXPECT_EQ(layout.panoramaWidth, 2 * c.resolution);
    }
    // No finite slice count at 0: the smallest ratio is taken.
    EXPECT_EQ(PanoramaLayout::of(64, 0.0f, false).expectedFrames, PanoramaLayout::of(64, 0.01f, false).expectedFrames);
}

} // namespace vistrel::renderer::capture::capture_files_test
