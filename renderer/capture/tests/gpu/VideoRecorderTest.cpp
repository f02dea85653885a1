// The video recorder on the device: each finished frame's image is copied into a buffer of its
// own and queued, and handed to the encoder only once a later frame finds its copy complete, in
// the order the frames came, each followed by its sound when the video has a sound track; the
// end of a video waits for the copies still under way, a cancelled one drops them, a refused
// frame stops the recording and the queue stays bounded.

#include "capture/VideoRecorder.h"

#include "ExecutorTestSupport.h"
#include "vulkan/executor/VulkanExecutor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace vistrel::renderer::capture::video_recorder_test {

// Keeps every frame handed to it; refuses frames from the given one on. With `soundTrack` it
// takes one video frame's sound after each frame ("v" and "a" in `calls`); without one it
// refuses sound as the real encoder does.
struct RecordingEncoder : IVideoEncoder {
    std::vector<std::vector<uint8_t>> frames;
    std::string calls;
    bool soundTrack = false;
    int ended = 0;
    size_t refuseFrom = SIZE_MAX;
    VistrelResult appendFrame(const std::vector<uint8_t>& rgba) override
    {
        if (frames.size() >= refuseFrom) {
            return IO_ERROR;
        }
        frames.push_back(rgba);
        calls += "v";
        return OK;
    }
    VistrelResult appendAudioFrame() override
    {
        calls += soundTrack ? "a" : "!";
        return soundTrack ? OK : INVALID_OPERATION;
    }
    void setAudioSources(std::vector<VideoAudioSource>) override {}
    void endCapture() override { ++ended; }
    VistrelResult initialize(const OutputConfig&, FileType) override { return OK; }
    void setIsCaptureActive(bool) override {}
    void closeStream() override {}
    void closeOutputContext() override {}
    bool supportsAudio() const override { return soundTrack; }
    std::filesystem::path getOutputPath() const override { return {}; }
};

constexpr glm::uvec2 Size(4, 2);

class VideoRecorderTest : public vulkan::testing::ExecutorTest {
protected:
    void SetUp() override
    {
        ExecutorTest::SetUp();
        VideoRecorderParams params;
        params.path = "video.mp4";
        params.resolution = Size;
        recorder = std::make_unique<VideoRecorder>(
            params, encoder, std::static_pointer_cast<rhi::GPUResourceAllocator>(m_allocator), nullptr);
        ASSERT_EQ(recorder->start(), OK);
    }
    void TearDown() override
    {
        recorder.reset();
        ExecutorTest::TearDown();
    }
    // A finished frame whose every byte is `value`.
    std::shared_ptr<rhi::Texture2D> frame(uint8_t value)
    {
        auto texture = makeTexture(rhi::TextureFormat::RGBA_8, Size);
        vulkanExecutor().clearImage(texture, glm::vec4(float(value) / 255.0f), 0, 0, 0, 0);
        return texture;
    }
    // The values of the frames the encoder got, in its order (the first byte of each; every
    // byte of a frame must be the same).
    std::vector<int> handedOn() const
    {
        std::vector<int> values;
        for (const std::vector<uint8_t>& rgba : encoder.frames) {
            EXPECT_EQ(rgba.size(), size_t(Size.x) * Size.y * 4);
            EXPECT_EQ(std::count(rgba.begin(), rgba.end(), rgba.front()), std::ptrdiff_t(rgba.size()));
            values.push_back(rgba.front());
        }
        return values;
    }
    // Later frames find the copies complete.
    void processUntilQueueEmpty()
    {
        for (int i = 0; i < 2000 && recorder->getNumQueuedDownloads() > 0; ++i) {
            ASSERT_TRUE(recorder->processFinishedFrames(executor()));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    RecordingEncoder encoder;
    std::unique_ptr<VideoRecorder> recorder;
};

TEST_F(VideoRecorderTest, FramesAreHandedOnInTheirOrderOnlyOnceALaterFrameFindsThemCopied)
{
    const std::vector<int> values{10, 60, 110, 160, 210};
    for (size_t i = 0; i < values.size(); ++i) {
        ASSERT_TRUE(recorder->enqueueFrame(frame(uint8_t(values[i])), executor()));
        EXPECT_EQ(recorder->getNumQueuedDownloads(), i + 1) << "no frame is read back while it is queued";
        EXPECT_TRUE(encoder.frames.empty());
    }
    processUntilQueueEmpty();
    EXPECT_EQ(handedOn(), values);
    EXPECT_EQ(encoder.calls, "vvvvv") << "a video without a sound track is given no sound";
    EXPECT_EQ(recorder->getNumSavedFrames(), 5u);
    recorder->stop(executor(), true);
    EXPECT_EQ(encoder.ended, 1);
    EXPECT_FALSE(recorder->isActive());
    recorder->stop(executor(), true);
    EXPECT_EQ(encoder.ended, 1) << "a stopped recorder does nothing";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(VideoRecorderTest, AVideoWithASoundTrackGetsEachFramesSoundAfterTheFrame)
{
    encoder.soundTrack = true;
    for (const int value : {20, 80}) {
        ASSERT_TRUE(recorder->enqueueFrame(frame(uint8_t(value)), executor()));
    }
    processUntilQueueEmpty();
    ASSERT_TRUE(recorder->enqueueFrame(frame(140), executor()));
    recorder->stop(executor(), true);
    EXPECT_EQ(handedOn(), (std::vector<int>{20, 80, 140}));
    EXPECT_EQ(encoder.calls, "vavava") << "the frames still queued at the end too";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(VideoRecorderTest, TheEndWritesTheFramesStillQueuedAndACancellationDropsThem)
{
    for (const bool finish : {true, false}) {
        SCOPED_TRACE(finish ? "end of the video" : "cancelled");
        encoder.frames.clear();
        if (!recorder->isActive()) {
            ASSERT_EQ(recorder->start(), OK);
        }
        for (const int value : {30, 90, 150}) {
            ASSERT_TRUE(recorder->enqueueFrame(frame(uint8_t(value)), executor()));
        }
        recorder->stop(executor(), finish);
        EXPECT_EQ(handedOn(), finish ? (std::vector<int>{30, 90, 150}) : std::vector<int>{});
        EXPECT_EQ(recorder->getNumQueuedDownloads(), 0u);
    }
    EXPECT_EQ(encoder.ended, 2);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(VideoRecorderTest, ARefusedFrameStopsTheRecordingAndTheQueueStaysBounded)
{
    // More frames than are queued at most, none processed: the oldest are written to make room.
    const size_t count = VideoRecorder::MaxQueuedDownloads + 3;
    for (size_t i = 0; i < count; ++i) {
        ASSERT_TRUE(recorder->enqueueFrame(frame(uint8_t(i * 10)), executor()));
        EXPECT_LE(recorder->getNumQueuedDownloads(), VideoRecorder::MaxQueuedDownloads);
    }
    EXPECT_EQ(handedOn(), (std::vector<int>{0, 10, 20}));

    encoder.refuseFrom = 5;
    bool refused = false;
    for (int i = 0; i < 2000 && !refused; ++i) {
        refused = !recorder->processFinishedFrames(executor());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(refused);
    EXPECT_EQ(recorder->getLastResult(), IO_ERROR);
    EXPECT_EQ(handedOn(), (std::vector<int>{0, 10, 20, 30, 40}));
    EXPECT_FALSE(recorder->enqueueFrame(frame(0), executor())) << "nothing more after a refused frame";
    EXPECT_FALSE(recorder->enqueueFrame(nullptr, executor()));

    // A frame of another size than the video's cannot be recorded.
    recorder->stop(executor(), false);
    ASSERT_EQ(recorder->start(), OK);
    EXPECT_FALSE(recorder->enqueueFrame(makeTexture(rhi::TextureFormat::RGBA_8, glm::uvec2(8, 8)), executor()));
    EXPECT_EQ(recorder->getLastResult(), INVALID_PARAMETER);
    EXPECT_EQ(validationErrors(), "");
}

} // namespace vistrel::renderer::capture::video_recorder_test
