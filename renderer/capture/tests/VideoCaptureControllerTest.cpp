// A video capture without a device: the path's frame count at the frame rate, the end after the
// frames from the start key frame on, the camera placed on the path before every frame, the
// sound-source icons hidden while it runs, the camera the acceleration structures are built
// for ahead of the frames, the bit rate of each mode, and an encoder that refuses
// its file or a frame.

#include "capture/VideoCaptureController.h"
#include "capture/VideoRecorder.h"

#include "rl/frame/CaptureFrameSink.h"
#include "rl/frame/RenderingMode.h"

#include "control/camera/CameraControl.h"
#include "cvars/CVarRegistry.h"
#include "foundation/math/Aabb.h"
#include "rhi/tests/RhiTestSupport.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vistrel::renderer::capture::video_capture_controller_test {

struct StandInEncoder : IVideoEncoder {
    VistrelResult initializeResult = OK;
    int initialized = 0;
    int ended = 0;
    bool audio = false;
    size_t audioSources = 0;
    VistrelResult appendFrame(const std::vector<uint8_t>&) override { return OK; }
    VistrelResult appendAudioFrame() override { return OK; }
    void setAudioSources(std::vector<VideoAudioSource> sources) override { audioSources = sources.size(); }
    void endCapture() override { ++ended; }
    VistrelResult initialize(const OutputConfig& config, FileType) override
    {
        ++initialized;
        audio = config.audio;
        return initializeResult;
    }
    void setIsCaptureActive(bool) override {}
    void closeStream() override {}
    void closeOutputContext() override {}
    bool supportsAudio() const override { return false; }
    std::filesystem::path getOutputPath() const override { return {}; }
};

KeyFrame at(float x, std::optional<float> time)
{
    KeyFrame k;
    k.position = glm::vec3(x, 1.0f, 0.0f);
    k.timestamp = time;
    return k;
}

class VideoCaptureControllerTest : public ::testing::Test {
protected:
    VideoCaptureControllerTest()
        : executor(registry)
        , renderingMode(registry)
        , camera(
              registry, [] { return uint64_t(0); }, bounds)
    {
        auto stand = std::make_unique<StandInEncoder>();
        encoder = stand.get();
        controller = std::make_unique<VideoCaptureController>([this](double step) { animationStep = step; }, nullptr,
                                                              camera, registry, renderingMode, std::move(stand));
    }

    VideoCaptureParams params(bool save, int startKeyframe = 0)
    {
        VideoCaptureParams p;
        p.videoPath = VideoPath({at(0, 0.0f), at(10, 5.0f), at(20, 10.0f)}, std::nullopt, math::Easing::InOut,
                                CameraMode::Steady);
        p.fixedFPS = true;
        p.saveOutput = save;
        p.startKeyframeIdx = startKeyframe;
        p.path = "video.mp4";
        p.resolution = glm::uvec2(64, 48);
        return p;
    }

    CVarRegistry registry;
    rhi_test::FakeRenderExecutor executor;
    rl::RenderingMode renderingMode;
    Aabb bounds;
    ::vistrel::control::CameraControl camera;
    StandInEncoder* encoder = nullptr;
    std::unique_ptr<VideoCaptureController> controller;
    double animationStep = 0.0;
};

// The path's key frames stand at 0, 5 and 10 s: a video from a start key frame runs to the end,
// or to the end key frame it is given (a preview to a key frame stops there).
TEST_F(VideoCaptureControllerTest, AFixedRateVideoRunsFromItsStartKeyFrameToItsEndKeyFrame)
{
    struct Case {
        int start;
        int end;
        int frames;
        float progress;
    };
    const Case cases[] = {
        {0, -1, 300, 1.0f}, {1, -1, 150, 1.0f}, {0, 1, 150, 0.5f},
        {0, 2, 300, 1.0f},  {1, 1, 150, 1.0f},  {1, 7, 150, 1.0f}, // no end after the start: to the path's end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "from " << c.start << " to " << c.end);
        VideoCaptureParams p = params(false, c.start);
        p.endKeyframeIdx = c.end;
        ASSERT_EQ(controller->start(p), OK);
        EXPECT_EQ(controller->getNumExpectedFrames(), 300u) << "10 s at 30 frames a second";
        EXPECT_FALSE(registry.s_renderSoundSources.value) << "no sound-source icons in the video";
        int frames = 0;
        while (!controller->isDone() && frames < 400) {
            controller->update();
            controller->onCaptureFrameFinished(CaptureTextures{}, executor);
            ++frames;
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_FLOAT_EQ(controller->getProgress(), c.progress);
        EXPECT_NEAR(animationStep, 1.0 / 30.0, 1e-9);
        controller->stop(executor);
        EXPECT_TRUE(registry.s_renderSoundSources.value);
    }
}

// rec_pathDebugOutput names a file that the capture makes (and leaves empty); one in a missing
// folder is passed over and the capture runs.
TEST_F(VideoCaptureControllerTest, ThePathDebugFileIsMadeWhereItCanBe)
{
    const std::filesystem::path folder = vistrel::testing::runRoot() / "video-path-debug";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (const std::filesystem::path& file : {folder / "path.csv", folder / "missing" / "path.csv"}) {
        SCOPED_TRACE(file.string());
        registry.rec_pathDebugOutput.set(file.string(), SignalingMode::Silent);
        ASSERT_EQ(controller->start(params(false)), OK);
        controller->update();
        controller->onCaptureFrameFinished(CaptureTextures{}, executor);
        controller->update();
        EXPECT_EQ(controller->getNumFinishedFrames(), 1u);
        const bool made = file.parent_path() == folder;
        EXPECT_EQ(std::filesystem::exists(file), made);
        if (made) {
            EXPECT_EQ(std::filesystem::file_size(file), 0u);
        }
        controller->stop(executor);
    }
}

TEST_F(VideoCaptureControllerTest, AnimationsStandStillWhileAVideoFrameCompletesAndStepOnOnceItIs)
{
    ASSERT_EQ(controller->start(params(false)), OK);
    animationStep = -1.0;
    // The first frame takes three rendered frames to complete.
    for (int rendered = 0; rendered < 3; ++rendered) {
        controller->update();
        EXPECT_EQ(animationStep, 0.0) << "rendered frame " << rendered << " of the first video frame";
    }
    controller->onCaptureFrameFinished(CaptureTextures{}, executor);
    controller->update();
    EXPECT_NEAR(animationStep, 1.0 / 30.0, 1e-9) << "one frame time on to the second video frame";
    controller->update();
    EXPECT_EQ(animationStep, 0.0) << "and still again while it completes";
    EXPECT_NEAR(controller->getProgress(), 1.0f / 300.0f, 1e-6f) << "the path waits for the frame as well";
    controller->stop(executor);
}

TEST_F(VideoCaptureControllerTest, ThePreviousCameraIsTheLastFinishedFramesOrOneFrameBeforeTheStart)
{
    // 30 frames a second along 10 s from x = 0 to 20: a frame is about 0.067 apart at the ends.
    for (const int start : {0, 1}) {
        SCOPED_TRACE(start);
        ASSERT_EQ(controller->start(params(false, start)), OK);
        const VideoCaptureParams p = params(false, start);
        const float startAt = start == 0 ? 0.0f : 0.5f;
        const CameraParams before = p.videoPath.getCameraParams(std::abs(startAt - 1.0f / 300.0f));
        const world::Camera previous = controller->getLastCamera();
        EXPECT_NEAR(glm::distance(previous.getPosition(),
                                  glm::vec3(before.getPosition()[0], before.getPosition()[1], before.getPosition()[2])),
                    0.0f, 1e-4f)
            << "one frame before the start, mirrored at the beginning";
        EXPECT_EQ(previous.getResolution(), glm::uvec2(64, 48)) << "with the frame's own projection";

        for (int frame = 0; frame < 3; ++frame) {
            camera.update();
            const glm::vec3 rendered = camera.getCurrentMainCamera().getPosition();
            controller->onCaptureFrameFinished(CaptureTextures{}, executor);
            controller->update();
            EXPECT_EQ(controller->getLastCamera().getPosition(), rendered) << "the camera of the finished frame";
        }
        controller->stop(executor);
    }
}

TEST_F(VideoCaptureControllerTest, TheBvhCameraIsThePathsCameraAtTheFrameThatBeginsTheNextUpdateInterval)
{
    // 30 frames a second and 2 s an update: an interval is 60 frames, the path 300 frames long.
    struct Case {
        int start;
        int finished;
        float position;
    };
    const Case cases[] = {
        {0, 0, 0.0f},
        {0, 1, 60.0f / 300.0f},
        {0, 59, 60.0f / 300.0f},
        {0, 60, 120.0f / 300.0f},
        {0, 61, 120.0f / 300.0f},
        {0, 250, 299.0f / 300.0f}, // the next interval would begin after the last frame
        {1, 0, 0.5f}, // the start key frame at 5 s
        {1, 1, 0.5f + 60.0f / 300.0f},
        {1, 120, 1.0f},
    };
    EXPECT_EQ(controller->getCameraForNextBvhUpdate().getResolution(), glm::uvec2(1, 1)) << "no capture yet";
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "start " << c.start << ", " << c.finished << " frames finished");
        ASSERT_EQ(controller->start(params(false, c.start)), OK);
        for (int frame = 0; frame < c.finished; ++frame) {
            controller->update();
            controller->onCaptureFrameFinished(CaptureTextures{}, executor);
        }
        const CameraParams expected = params(false, c.start).videoPath.getCameraParams(c.position);
        const world::Camera bvh = controller->getCameraForNextBvhUpdate();
        EXPECT_NEAR(glm::distance(bvh.getPosition(), glm::vec3(expected.getPosition()[0], expected.getPosition()[1],
                                                               expected.getPosition()[2])),
                    0.0f, 1e-4f);
        EXPECT_EQ(bvh.getResolution(), glm::uvec2(64, 48)) << "a fixed-rate capture's own resolution";
        controller->stop(executor);
    }
    registry.rec_secondsPerBvhUpdate.set(1, SignalingMode::Emit);
    ASSERT_EQ(controller->start(params(false)), OK);
    controller->onCaptureFrameFinished(CaptureTextures{}, executor);
    const CameraParams second = params(false).videoPath.getCameraParams(30.0f / 300.0f);
    EXPECT_NEAR(controller->getCameraForNextBvhUpdate().getPosition().x, second.getPosition()[0], 1e-4f)
        << "an update every second: the interval is 30 frames";
    controller->stop(executor);
}

TEST_F(VideoCaptureControllerTest, PathsThatCannotBeRenderedAndRefusedFilesDoNotStart)
{
    VideoCaptureParams one = params(false);
    one.videoPath = VideoPath({at(0, std::nullopt)}, std::nullopt, math::Easing::InOut, CameraMode::Steady);
    EXPECT_EQ(controller->start(one), INVALID_PARAMETER);
    EXPECT_EQ(controller->start(params(false, 3)), INVALID_PARAMETER) << "no fourth key frame";
    EXPECT_EQ(controller->start(params(false, -1)), INVALID_PARAMETER);
    EXPECT_FALSE(controller->isActive());

    encoder->initializeResult = IO_ERROR;
    EXPECT_EQ(controller->start(params(true)), IO_ERROR);
    EXPECT_FALSE(controller->isActive());
    EXPECT_TRUE(registry.s_renderSoundSources.value) << "given back after the refused start";

    // A frame without an image cannot be written: the capture ends with that failure.
    encoder->initializeResult = OK;
    ASSERT_EQ(controller->start(params(true)), OK);
    controller->update();
    controller->onCaptureFrameFinished(CaptureTextures{}, executor);
    EXPECT_NE(controller->getFailure(), OK);
    EXPECT_FALSE(controller->isActive());
    EXPECT_GE(encoder->ended, 1);
}

// Every saved video has an audio stream; the scene's sounds go into it only while they play.
TEST_F(VideoCaptureControllerTest, AVideoGetsTheScenesSoundOnlyWhileItPlays)
{
    ASSERT_EQ(controller->start(params(true)), OK);
    EXPECT_TRUE(encoder->audio) << "no source of sounds: an empty audio stream";
    EXPECT_EQ(encoder->audioSources, 0u);
    controller->stop(executor);

    bool playing = false;
    controller->setAudioSourceProvider([&playing]() -> std::optional<std::vector<VideoAudioSource>> {
        if (!playing) {
            return std::nullopt;
        }
        return std::vector<VideoAudioSource>(2);
    });
    ASSERT_EQ(controller->start(params(true)), OK);
    EXPECT_TRUE(encoder->audio);
    EXPECT_EQ(encoder->audioSources, 0u) << "spatial sound does not play";
    controller->stop(executor);
    playing = true;
    ASSERT_EQ(controller->start(params(true)), OK);
    EXPECT_TRUE(encoder->audio);
    EXPECT_EQ(encoder->audioSources, 2u);
    controller->stop(executor);
}

TEST_F(VideoCaptureControllerTest, TheBitRateFollowsTheModeTheSizeAndTheFrameRate)
{
    struct Case {
        BitrateMode mode;
        uint32_t fps;
        float megabits;
    };
    const Case cases[] = {{BitrateMode::Email, 30, 4.8f},     {BitrateMode::Mobile, 30, 12.0f},
                          {BitrateMode::Web, 30, 40.0f},      {BitrateMode::Maximum, 30, 80.0f},
                          {BitrateMode::Maximum, 60, 120.0f}, {BitrateMode::Email, 24, 4.32f}};
    for (const Case& c : cases) {
        IVideoEncoder::OutputConfig config;
        config.resolution = glm::uvec2(1920, 1080);
        config.fps = c.fps;
        detail::defineCompressionParams(config, c.mode);
        ASSERT_TRUE(config.bitrate);
        EXPECT_NEAR(*config.bitrate, c.megabits, 1e-3f);
    }
    IVideoEncoder::OutputConfig lossless;
    detail::defineCompressionParams(lossless, BitrateMode::Lossless);
    EXPECT_FALSE(lossless.bitrate);
}

} // namespace vistrel::renderer::capture::video_capture_controller_test

#include "capture/BenchmarkRecorder.h"
#include "capture/CaptureController.h"
#include "control/views/ViewDataManager.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "world/time/TimeOfDay.h"

#include "TestEnvironment.h"

#include <fstream>

namespace vistrel::renderer::capture::video_capture_controller_test {

// Runs along a path: each finished run becomes a record of its frames' durations, a cancelled
// one none; the summary lists the runs in order and then forgets them.
TEST(BenchmarkRuns, FinishedRunsAreSummarisedInOrderAndCancelledOnesLeftOut)
{
    const std::filesystem::path folder = vistrel::testing::runRoot() / "benchmark-runs";
    CVarRegistry registry;
    FilesystemBase filesystem(folder / "install", folder / "user", 1);
    rhi_test::FakeRenderExecutor executor(registry);
    rl::RenderingMode renderingMode(registry);
    Aabb bounds;
    ::vistrel::control::CameraControl camera(
        registry, [] { return uint64_t(0); }, bounds);
    world::TimeOfDay timeOfDay(registry);
    world::ViewDataManager views(registry, std::nullopt);
    CaptureController controller(registry, camera, nullptr, timeOfDay, views, filesystem, renderingMode);
    controller.initialize(nullptr, std::make_unique<StandInEncoder>(), nullptr);
    controller.setVideoPath(
        VideoPath({at(0, 0.0f), at(1, 0.2f)}, std::nullopt, math::Easing::InOut, CameraMode::Steady));
    registry.rec_fps.set(10, SignalingMode::Silent);
    registry.bm_fixedFPS.set(true, SignalingMode::Silent);
    BenchmarkRecorder recorder(
        registry, "stand-in driver", controller, [] { return std::optional<double>(0.016); }, "1.2.3");
    const auto run = [&](const std::string& name, bool cancel) {
        registry.getCVarByName("bm_start")->parseAndSet(name);
        EXPECT_FALSE(registry.processCommands.value) << "commands wait while a run is under way";
        for (int frame = 0; frame < 20 && (recorder.isActive() || frame == 0); ++frame) {
            controller.update(executor, true);
            recorder.update();
            if (cancel && controller.getActiveProcess() == Process::Video) {
                controller.cancelCapturing(CANCELLED);
            }
            controller.onCaptureFrameFinished(CaptureTextures{}, 0, executor);
        }
        EXPECT_TRUE(registry.processCommands.value);
    };
    run("A", false);
    run("cancelled", true);
    run("B", false);
    ASSERT_EQ(recorder.getRecords().size(), 2u);
    EXPECT_EQ(recorder.getRecords()[0].first, "A");
    EXPECT_EQ(recorder.getRecords()[1].first, "B");

    const std::filesystem::path summary = folder / "summary.xml";
    std::filesystem::create_directories(folder);
    std::filesystem::remove(summary);
    registry.getCVarByName("bm_writeSummary")->parseAndSet(summary.string());
    std::ifstream in(summary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_LT(text.find("name=\"A\""), text.find("name=\"B\"")) << text;
    EXPECT_TRUE(recorder.getRecords().empty());
    std::filesystem::remove(summary);
    registry.getCVarByName("bm_writeSummary")->parseAndSet(summary.string());
    EXPECT_FALSE(std::filesystem::exists(summary)) << "nothing to write";
}

} // namespace vistrel::renderer::capture::video_capture_controller_test
