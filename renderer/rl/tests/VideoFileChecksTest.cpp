// Video files checked for playing and their first frame written as a thumbnail: the support
// check answers each of its results, the thumbnail shows the first frame's picture at the
// video's size with its pixels made square, and files without a frame or a folder to write to
// are refused.

#include "rhi/tests/VideoTestFiles.h"
#include "rl/videotextures/VideoDecoderSoftware.h"

#include "rhi/videotextures/FFmpegHelper.h"
#include "textures/ImageLoader.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>

#include <unistd.h>

namespace vistrel::renderer::rl::video_file_checks_test {

using videotextures::VideoCheckResult;
using videotextures::VideoDecoderSoftware;

class VideoFileChecks : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        rhi::video::FFmpegDLLHelper::Init({});
        ASSERT_TRUE(rhi::video::FFmpegDLLHelper::WasInitializedSuccessfully());
        // A folder of this process's own: each case runs in a process of its own, and another
        // one writing its files at the same time would change these under the readers.
        folder = vistrel::testing::runRoot() / "video-checks" / std::to_string(::getpid());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(rhi::video_test_files::writeTestVideo(folder / "grey.mkv", {48, 32}, 10, 5));
        std::ofstream(folder / "text.mp4") << "not a video";
        std::ofstream(folder / "GREY.MP4") << "capitals";
    }
    static void TearDownTestSuite()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    static std::filesystem::path folder;
};

std::filesystem::path VideoFileChecks::folder;

TEST_F(VideoFileChecks, TheSupportCheckAnswersEachOfItsResults)
{
    EXPECT_EQ(VideoDecoderSoftware::IsVideoFileSupported(folder / "grey.mkv"), VideoCheckResult::Supported);
    EXPECT_EQ(VideoDecoderSoftware::IsVideoFileSupported(folder / "GREY.MP4"), VideoCheckResult::ExtensionNotSupported);
    EXPECT_EQ(VideoDecoderSoftware::IsVideoFileSupported(folder / "text.mp4"), VideoCheckResult::NoVideoStream);
    videotextures::FFmpegDemuxer::VideoStreamInfo yuv422;
    yuv422.codecId = AV_CODEC_ID_H264;
    yuv422.format = AV_PIX_FMT_YUV422P;
    EXPECT_EQ(VideoDecoderSoftware::IsVideoStreamInfoSupported(yuv422), VideoCheckResult::FormatNotSupported);
    yuv422.format = AV_PIX_FMT_YUVJ422P;
    EXPECT_EQ(VideoDecoderSoftware::IsVideoStreamInfoSupported(yuv422), VideoCheckResult::Supported);

    rhi::video::FFmpegDLLHelper::Unload();
    EXPECT_EQ(VideoDecoderSoftware::IsVideoFileSupported(folder / "GREY.MP4"), VideoCheckResult::LibrariesMissing)
        << "before the extension is looked at";
    EXPECT_EQ(VideoDecoderSoftware::GenerateVideoThumbnail(folder / "grey.mkv", folder / "none.png"), GENERIC_ERROR);
    rhi::video::FFmpegDLLHelper::Init({});
}

TEST_F(VideoFileChecks, TheThumbnailIsTheFirstFrameAtTheVideosSize)
{
    const std::filesystem::path thumbnail = folder / "grey_thumbnail.png";
    std::filesystem::remove(thumbnail);
    ASSERT_EQ(VideoDecoderSoftware::GenerateVideoThumbnail(folder / "grey.mkv", thumbnail), OK);
    TextureUtils::ImageLoader image;
    ASSERT_TRUE(image.loadImage(thumbnail));
    EXPECT_EQ(image.getResolution(), glm::uvec2(48, 32));
    // The first frame's grey, in video levels (16 to 235) stretched to the full range.
    const float grey = float(rhi::video_test_files::greyOfFrame(0) - 16) / 219.0f;
    const glm::vec4 average = image.getAverage(false);
    EXPECT_NEAR(average.r, grey, 0.04f);
    EXPECT_NEAR(average.r, average.b, 0.02f) << "grey, not tinted";
}

TEST_F(VideoFileChecks, TheThumbnailsPixelsAreSquare)
{
    // Pixels twice as wide as high: the picture is twice as wide as its frames; its height stays.
    const std::filesystem::path wide = folder / "wide.avi";
    ASSERT_TRUE(rhi::video_test_files::writeTestVideo(wide, {24, 16}, 10, 2, {128, 128}, {2, 1}));
    const std::filesystem::path thumbnail = folder / "wide_thumbnail.png";
    ASSERT_EQ(VideoDecoderSoftware::GenerateVideoThumbnail(wide, thumbnail), OK);
    TextureUtils::ImageLoader image;
    ASSERT_TRUE(image.loadImage(thumbnail));
    EXPECT_EQ(image.getResolution(), glm::uvec2(48, 16));
}

TEST_F(VideoFileChecks, FilesWithoutAFrameOrAFolderToWriteToAreRefused)
{
    EXPECT_EQ(VideoDecoderSoftware::GenerateVideoThumbnail(folder / "text.mp4", folder / "text.png"), INVALID_FILE);
    EXPECT_FALSE(std::filesystem::exists(folder / "text.png"));
    EXPECT_EQ(VideoDecoderSoftware::GenerateVideoThumbnail(folder / "grey.mkv", folder / "missing" / "t.png"),
              GENERIC_ERROR);
    EXPECT_EQ(VideoDecoderSoftware::GenerateVideoThumbnail(folder / "absent.mkv", folder / "absent.png"), INVALID_FILE);
}

} // namespace vistrel::renderer::rl::video_file_checks_test
