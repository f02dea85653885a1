// The capture controller's course without a device: console requests become one pending
// request, the next frame prepares it, a frame with a ready scene starts it, a cancellation
// ends it with its result; the finish callback is called once and must be registered again;
// the state a capture changes is given back; progress is reported only while it grows.

#include "capture/CaptureController.h"

#include "rl/frame/RenderingMode.h"

#include "control/camera/CameraControl.h"
#include "cvars/CVarRegistry.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "foundation/math/Aabb.h"
#include "rhi/tests/RhiTestSupport.h"
#include "world/time/TimeOfDay.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <vector>

namespace vistrel::renderer::capture {
namespace {

std::vector<int>& finished()
{
    static std::vector<int> results;
    return results;
}

void onFinished(int result)
{
    finished().push_back(result);
}

class CaptureControllerTest : public ::testing::Test {
protected:
    CaptureControllerTest()
        : folder(vistrel::testing::runRoot() / "capture-controller")
        , filesystem(folder / "install", folder / "user", 1)
        , executor(registry)
        , renderingMode(registry)
        , camera(
              registry, [] { return uint64_t(0); }, bounds)
        , timeOfDay(registry)
        , controller(registry, camera, timeOfDay, filesystem, renderingMode)
    {
        finished().clear();
        controller.getOnCaptureStarted().create_connection([this](Process type) { started.push_back(type); },
                                                           slots.obtainSlot());
    }

    void command(const char* name, const std::string& value) { registry.getCVarByName(name)->parseAndSet(value); }

    std::filesystem::path folder;
    CVarRegistry registry;
    FilesystemBase filesystem;
    rhi_test::FakeRenderExecutor executor;
    rl::RenderingMode renderingMode;
    Aabb bounds;
    ::vistrel::control::CameraControl camera;
    world::TimeOfDay timeOfDay;
    CaptureController controller;
    SignalContainer slots;
    std::vector<Process> started;
};

TEST_F(CaptureControllerTest, TheLastRequestOfAFrameIsPreparedThenStartedWhenTheSceneIsReady)
{
    command("r_screenshot", "first.png");
    command("r_screenshot", "second.png");
    EXPECT_TRUE(controller.hasCaptureRequest());
    EXPECT_FALSE(controller.isCaptureActive());

    controller.update(executor, true);
    EXPECT_EQ(controller.getActiveProcess(), Process::Preparing);
    EXPECT_TRUE(controller.isCaptureActive());
    EXPECT_TRUE(started.empty());

    controller.update(executor, false);
    EXPECT_EQ(controller.getActiveProcess(), Process::Preparing) << "the scene is not ready";
    controller.update(executor, true);
    EXPECT_EQ(controller.getActiveProcess(), Process::Screenshot);
    EXPECT_FALSE(controller.hasCaptureRequest());
    EXPECT_EQ(started, std::vector<Process>{Process::Screenshot});
    EXPECT_EQ(controller.getScreenshot().getOutputPath().filename(), "second.png");
    EXPECT_EQ(controller.getScreenshot().getOutputPath().parent_path().parent_path(), folder / "user")
        << "a relative path goes into the writable data folder: " << controller.getScreenshot().getOutputPath();
}

TEST_F(CaptureControllerTest, ACancellationWhilePreparingFinishesWithoutAStartAndDropsTheRequest)
{
    ASSERT_TRUE(controller.setApiFinishCallback(&onFinished));
    EXPECT_FALSE(controller.setApiFinishCallback(&onFinished)) << "one finish callback at a time";
    command("r_screenshot", "shot");
    controller.update(executor, true);
    command("rec_stop", "");
    controller.update(executor, true);
    EXPECT_EQ(finished(), std::vector<int>{CANCELLED});
    EXPECT_TRUE(started.empty());
    EXPECT_FALSE(controller.isCaptureActive());
    controller.update(executor, true);
    controller.update(executor, true);
    EXPECT_FALSE(controller.isCaptureActive()) << "the cancelled request does not start again";
    EXPECT_TRUE(controller.setApiFinishCallback(&onFinished)) << "the callback was used up";
}

TEST_F(CaptureControllerTest, ARunningCaptureGivesBackTheStereoModeAndHourItChanged)
{
    command("r_stereoMode", "1");
    command("g_hour", "9.5");
    command("r_screenshot", "shot");
    controller.update(executor, true);
    controller.update(executor, true);
    ASSERT_EQ(controller.getActiveProcess(), Process::Screenshot);
    EXPECT_EQ(registry.r_stereoMode.value, 0) << "captures are taken without stereo";
    command("g_hour", "20");
    controller.cancelCapturing(CANCELLED);
    controller.update(executor, true);
    EXPECT_EQ(controller.getActiveProcess(), Process::None);
    EXPECT_EQ(registry.r_stereoMode.value, 1);
    EXPECT_FLOAT_EQ(registry.g_hour.value, 9.5f);
}

TEST_F(CaptureControllerTest, WaitingForTheControllerHoldsCommandsOnlyWhileThereIsSomethingToWaitFor)
{
    command("waitfor_capture_controller", "");
    EXPECT_TRUE(registry.processCommands.value) << "nothing requested: the queue would stop for good";
    command("r_screenshot", "shot");
    command("waitfor_capture_controller", "");
    EXPECT_FALSE(registry.processCommands.value);
    controller.update(executor, true);
    controller.cancelCapturing(CANCELLED);
    controller.update(executor, true);
    EXPECT_TRUE(registry.processCommands.value);
}

TEST_F(CaptureControllerTest, ProgressIsReportedOnlyWhenItGrows)
{
    command("api_captureProgressReportInterval", "0");
    std::vector<float> reports;
    controller.setProgressCallback([&](float value) { reports.push_back(value); });
    command("r_screenshot", "shot");
    for (int frame = 0; frame < 4; ++frame) {
        controller.update(executor, true);
    }
    EXPECT_EQ(reports, std::vector<float>{0.0f}) << "preparing and a fresh job both report 0 once";
}

} // namespace
} // namespace vistrel::renderer::capture
