// The capture controller's course without a device: console requests become one pending
// request, the next frame prepares it, a frame with a ready scene starts it, a cancellation
// ends it with its result; the finish callback is called once and must be registered again;
// the state a capture changes is given back; progress is reported only while it grows; the
// editor's path is recorded from the next update on, and entering a key frame moves the camera.

#include "capture/CaptureController.h"

#include "rl/frame/RenderingMode.h"

#include "control/camera/CameraControl.h"
#include "control/views/ViewDataManager.h"
#include "foundation/math/XForm.h"
#include "cvars/CVarRegistry.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "foundation/math/Aabb.h"
#include "rhi/tests/RhiTestSupport.h"
#include "capture/VRCaptureController.h"
#include "world/time/TimeOfDay.h"
#include "world/views/ViewEntity.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace vistrel::renderer::capture {
namespace capture_controller_test {

// Runs the capture controller frame by frame: console variables make the requests, and each call
// of update() stands for one frame, with its second argument saying whether the scene is ready. A
// request usually takes two updates, one to prepare and one to start, which is why many tests call
// update() twice before they look. Outcomes are collected in two places: the fixture's started
// list, filled by a signal, and this static list, filled by the finish callback. BatchFlow adds
// saved views and delivers empty frames, so that jobs can run to their end without a device.
std::vector<int>& finished()
{
    static std::vector<int> results;
    return results;
}

// A free function has no fixture to write to, so the results go through the static list.
void onFinished(int result)
{
    finished().push_back(result);
}

// The order of the members matters: the folder, registry and bounds come before the members built
// from them, and the controller follows all it is given, so it is also destroyed before them.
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
        , views(registry, std::nullopt)
        , controller(registry, camera, nullptr, timeOfDay, views, filesystem, renderingMode)
    {
        // The list outlives a test, so results of an earlier one must not be counted here.
        finished().clear();
        controller.getOnCaptureStarted().create_connection([this](Process type) { started.push_back(type); },
                                                           slots.obtainSlot());
    }

    // Sets a variable from text. Variables that act as commands, such as rec_stop, are triggered
    // with an empty value.
    void command(const char* name, const std::string& value) { registry.getCVarByName(name)->parseAndSet(value); }

    std::filesystem::path folder;
    CVarRegistry registry;
    FilesystemBase filesystem;
    rhi_test::FakeRenderExecutor executor;
    rl::RenderingMode renderingMode;
    Aabb bounds;
    ::vistrel::control::CameraControl camera;
    world::TimeOfDay timeOfDay;
    world::ViewDataManager views;
    CaptureController controller;
    SignalContainer slots;
    std::vector<Process> started;
};

TEST_F(CaptureControllerTest, TheEditorsPathIsRecordedAndItsKeyFramesMoveTheCamera)
{
    std::vector<KeyFrame> keyframes(3);
    for (int i = 0; i < 3; ++i) {
        // The key frames stand at x = 0, 4 and 8, so the position alone tells which one the camera
        // is on.
        keyframes[i].position = glm::vec3(float(i) * 4.0f, 1.0f, 0.0f);
    }
    VideoPathEditor& editor = controller.getVideoPathEditor();
    editor.setVideoPath(VideoPath(keyframes, std::nullopt, vistrel::math::Easing::InOut, CameraMode::Steady));
    EXPECT_TRUE(controller.getVideoPath().getConstKeyframes().empty()) << "taken over in the next update";
    controller.update(executor, true);
    ASSERT_EQ(controller.getVideoPath().getConstKeyframes().size(), 3u);

    // The camera is brought up to date first, so that the remembered position is a settled one to
    // compare with after leaving.
    camera.update();
    const glm::vec3 before = camera.getCurrentMainCamera().getPosition();
    editor.requestEditorMode(3, 1);
    controller.update(executor, true);
    camera.update();
    EXPECT_EQ(editor.getCurrentKeyframeIndex(), 1);
    EXPECT_NEAR(camera.getCurrentMainCamera().getPosition().x, 4.0f, 1e-4f) << "on the entered key frame";
    editor.requestEditorMode(1, -1);
    controller.update(executor, true);
    camera.update();
    EXPECT_FALSE(editor.isEditingKeyframe());
    EXPECT_NEAR(glm::distance(camera.getCurrentMainCamera().getPosition(), before), 0.0f, 1e-4f) << "back";
    EXPECT_EQ(registry.rec_showEditorUi.value, 1);
    // The path has key frames 0 to 2, so index 5 must be turned down without entering the editing
    // state.
    editor.requestEditorMode(3, 5);
    controller.update(executor, true);
    EXPECT_FALSE(editor.isEditingKeyframe()) << "no such key frame";
}

TEST_F(CaptureControllerTest, AnEnteredKeyFrameShowsItsHourAndLeavingGivesBackTheViewFromBefore)
{
    std::vector<KeyFrame> keyframes(4);
    for (int i = 0; i < 4; ++i) {
        keyframes[i].position = glm::vec3(float(i) * 4.0f, 1.0f, 0.0f);
    }
    // Key frames 1 and 3 have an hour, 0 and 2 have none, so entering key frame 2 has to derive
    // one from its neighbours.
    keyframes[1].hour = 10.0f;
    keyframes[3].hour = 14.0f;
    keyframes[3].lookAt = glm::vec3(1.0f, 0.0f, 0.0f);
    VideoPathEditor& editor = controller.getVideoPathEditor();
    editor.setVideoPath(VideoPath(keyframes, std::nullopt, vistrel::math::Easing::InOut, CameraMode::Steady));
    controller.update(executor, true);
    // 20 lies outside the path's 10 to 14, so both the path's hour and the later return to the old
    // one can be told apart. Flying is turned off for the same reason.
    registry.g_hour.set(20.0f, SignalingMode::Emit);
    registry.sp_fly.set(false, SignalingMode::Emit);
    camera.update();
    const glm::vec3 before = camera.getCurrentMainCamera().getPosition();

    editor.requestEditorMode(3, 2);
    controller.update(executor, true);
    camera.update();
    EXPECT_TRUE(registry.sp_fly.value) << "key frames are edited flying";
    // Only the bounds are checked, so the test does not depend on how the path eases between its
    // hours.
    EXPECT_GT(registry.g_hour.value, 10.0f) << "the hour the path gives between its hours";
    EXPECT_LT(registry.g_hour.value, 14.0f);
    EXPECT_NEAR(camera.getCurrentMainCamera().getPosition().x, 8.0f, 1e-4f);

    // Goes from one key frame straight to the next. The view given back later must still be the
    // one from before the first entry, not key frame 2 at x = 8.
    editor.requestEditorMode(3, 3);
    controller.update(executor, true);
    camera.update();
    EXPECT_FLOAT_EQ(registry.g_hour.value, 14.0f) << "the key frame's own hour";
    const glm::vec3 view = camera.getCurrentMainCamera().getNormalizedViewWithTwoPointPitch();
    // Both vectors have length 1, so their dot product is the cosine of the angle between them:
    // the tolerance allows about 2.6 degrees.
    EXPECT_NEAR(glm::dot(view, glm::vec3(1.0f, 0.0f, 0.0f)), 1.0f, 1e-3f) << "looking where the key frame looks";

    editor.requestEditorMode(1, -1);
    controller.update(executor, true);
    camera.update();
    EXPECT_NEAR(glm::distance(camera.getCurrentMainCamera().getPosition(), before), 0.0f, 1e-4f)
        << "back where the camera was before the first key frame";
    EXPECT_FALSE(registry.sp_fly.value);
    EXPECT_FLOAT_EQ(registry.g_hour.value, 20.0f);

    // A path without any hour leaves the hour as it is.
    for (KeyFrame& keyframe : keyframes) {
        // The variable still holds the restored 20, so any hour taken from this path would show.
        keyframe.hour.reset();
    }
    editor.setVideoPath(VideoPath(keyframes, std::nullopt, vistrel::math::Easing::InOut, CameraMode::Steady));
    controller.update(executor, true);
    editor.requestEditorMode(3, 1);
    controller.update(executor, true);
    EXPECT_EQ(editor.getCurrentKeyframeIndex(), 1);
    EXPECT_FLOAT_EQ(registry.g_hour.value, 20.0f);
}

TEST_F(CaptureControllerTest, TheLastRequestOfAFrameIsPreparedThenStartedWhenTheSceneIsReady)
{
    // Two requests before the first update: the second replaces the first, as the file name below
    // shows.
    command("r_screenshot", "first.png");
    command("r_screenshot", "second.png");
    EXPECT_TRUE(controller.hasCaptureRequest());
    EXPECT_FALSE(controller.isCaptureActive());

    // The scene is reported ready here, and still the first update goes no further than preparing;
    // the start signal has not been sent.
    controller.update(executor, true);
    EXPECT_EQ(controller.getActiveProcess(), Process::Preparing);
    EXPECT_TRUE(controller.isCaptureActive());
    EXPECT_TRUE(started.empty());

    controller.update(executor, false);
    EXPECT_EQ(controller.getActiveProcess(), Process::Preparing) << "the scene is not ready";
    controller.update(executor, true);
    EXPECT_EQ(controller.getActiveProcess(), Process::Screenshot);
    // The request is used up by the start, so it cannot begin a second capture.
    EXPECT_FALSE(controller.hasCaptureRequest());
    EXPECT_EQ(started, std::vector<Process>{Process::Screenshot});
    EXPECT_FALSE(controller.showRendererProgressBar()) << "beside a CAD host, which shows its own";
    EXPECT_EQ(controller.getScreenshot().getOutputPath().filename(), "second.png");
    // Going up twice from the file must reach the user folder: exactly one folder lies between,
    // and its name is left open.
    EXPECT_EQ(controller.getScreenshot().getOutputPath().parent_path().parent_path(), folder / "user")
        << "a relative path goes into the writable data folder: " << controller.getScreenshot().getOutputPath();
}

TEST_F(CaptureControllerTest, ACancellationWhilePreparingFinishesWithoutAStartAndDropsTheRequest)
{
    ASSERT_TRUE(controller.setApiFinishCallback(&onFinished));
    EXPECT_FALSE(controller.setApiFinishCallback(&onFinished)) << "one finish callback at a time";
    command("r_screenshot", "shot");
    controller.update(executor, true);
    // Stops the capture in its preparing state, after the request was taken up but before a start
    // was signalled. The finish callback must be called all the same.
    command("rec_stop", "");
    controller.update(executor, true);
    EXPECT_EQ(finished(), std::vector<int>{CANCELLED});
    EXPECT_TRUE(started.empty());
    EXPECT_FALSE(controller.isCaptureActive());
    // Two more frames would be enough for a surviving request to be prepared and started again.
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
    // Changed while the capture runs. Ending it brings back 9.5, the hour from before the capture,
    // so this 20 is lost.
    command("g_hour", "20");
    // The state is looked at after one more update, by which the cancelled capture must have ended
    // and restored its variables.
    controller.cancelCapturing(CANCELLED);
    controller.update(executor, true);
    EXPECT_EQ(controller.getActiveProcess(), Process::None);
    EXPECT_EQ(registry.r_stereoMode.value, 1);
    EXPECT_FLOAT_EQ(registry.g_hour.value, 9.5f);
}

TEST_F(CaptureControllerTest, ACaptureSetsTheStereoModeOnlyToChangeIt)
{
    // Every set of the stereo mode, to its own value too, redraws the sky box: a capture without
    // stereo leaves the variable alone; one with stereo turns it off and back on.
    int sets = 0;
    // Counts sets rather than changes, so setting the variable to the value it already has would
    // be noticed.
    registry.r_stereoMode.getTriggeredSignal().create_connection([&sets](const CVarBase&) { ++sets; },
                                                                 slots.obtainSlot());
    struct Case {
        const char* mode;
        int expectedSets;
    };
    // Without stereo no set is expected. With it there are two: off when the capture starts and
    // back on when it ends.
    for (const Case& c : {Case{"0", 0}, Case{"1", 2}}) {
        SCOPED_TRACE(std::string("r_stereoMode ") + c.mode);
        command("r_stereoMode", c.mode);
        // The command above is itself a set, so counting starts after it.
        sets = 0;
        command("r_screenshot", "shot");
        controller.update(executor, true);
        controller.update(executor, true);
        ASSERT_EQ(controller.getActiveProcess(), Process::Screenshot);
        controller.cancelCapturing(CANCELLED);
        controller.update(executor, true);
        // The next case uses the same controller, so this one must be over completely.
        ASSERT_EQ(controller.getActiveProcess(), Process::None);
        EXPECT_EQ(sets, c.expectedSets);
        EXPECT_EQ(registry.r_stereoMode.value, std::stoi(c.mode));
    }
}

TEST_F(CaptureControllerTest, WaitingForTheControllerHoldsCommandsOnlyWhileThereIsSomethingToWaitFor)
{
    // With no capture to end, nothing would ever release the queue again, so the command must not
    // hold it.
    command("waitfor_capture_controller", "");
    EXPECT_TRUE(registry.processCommands.value) << "nothing requested: the queue would stop for good";
    command("r_screenshot", "shot");
    command("waitfor_capture_controller", "");
    EXPECT_FALSE(registry.processCommands.value);
    controller.update(executor, true);
    // A cancelled capture has to release the queue just like a finished one.
    controller.cancelCapturing(CANCELLED);
    controller.update(executor, true);
    EXPECT_TRUE(registry.processCommands.value);
}

// The check's screenshot is requested at once and the queue waits for its result; a check asked
// for meanwhile, or one without a name, is refused in the log without waiting.
TEST_F(CaptureControllerTest, AScreenshotCheckHoldsTheCommandQueueUntilItsResultIsLogged)
{
    rhi_test::LogCapture log;
    // Refused for its empty name: no request is made and the queue goes on.
    command("ut_check_screenshot", "");
    EXPECT_TRUE(log.contains("Screenshot check failed: ut_check_screenshot names no reference image"));
    EXPECT_TRUE(registry.processCommands.value);
    EXPECT_FALSE(controller.hasCaptureRequest());

    command("ut_check_screenshot", "first");
    EXPECT_TRUE(controller.hasCaptureRequest());
    EXPECT_FALSE(registry.processCommands.value);
    // The refusal must leave the running check alone; the output path below still carries the
    // first name.
    command("ut_check_screenshot", "second");
    EXPECT_TRUE(log.contains("Screenshot check \"second\" failed: another capture is requested or running"));
    controller.update(executor, true);
    controller.update(executor, true);
    // The check's image goes into the writable data folder under its own name with .check.png
    // appended.
    EXPECT_EQ(controller.getScreenshot().getOutputPath(),
              filesystem.getDirectory(FileType::Data, DirType::Writable, true) / "first.check.png");
    EXPECT_FALSE(registry.processCommands.value) << "the frame is still awaited";
    controller.cancelCapturing(CANCELLED);
    controller.update(executor, true);
    EXPECT_TRUE(registry.processCommands.value);
    // The text is matched up to the start of the reason, which is left open.
    EXPECT_TRUE(log.contains("Screenshot check \"first\" failed: the screenshot "));
    EXPECT_FALSE(log.contains("Screenshot check \"first\" passed"));
}

TEST_F(CaptureControllerTest, ProgressIsReportedOnlyWhenItGrows)
{
    // With an interval of 0 the time between reports holds none back, so growth is what limits
    // them.
    command("api_captureProgressReportInterval", "0");
    std::vector<float> reports;
    controller.setProgressCallback([&](float value) { reports.push_back(value); });
    command("r_screenshot", "shot");
    // The first update prepares and the later ones run a job that receives no frame. Progress
    // stays at 0 throughout, so a single report is expected.
    for (int frame = 0; frame < 4; ++frame) {
        controller.update(executor, true);
    }
    EXPECT_EQ(reports, std::vector<float>{0.0f}) << "preparing and a fresh job both report 0 once";
}

} // namespace capture_controller_test
} // namespace vistrel::renderer::capture

namespace vistrel::renderer::capture {
namespace capture_controller_test {

// Extends the fixture with saved views and with frames that arrive without an image, which is
// enough to move a job on and to end it with a write error.
class BatchFlow : public CaptureControllerTest {
protected:
    void addView(uint32_t id, const std::wstring& name, float hour)
    {
        auto view = std::make_shared<world::ViewEntity>(world::EntityId(world::EntityIDType::Api, id, 0));
        view->setViewName(name);
        world::ViewParams params;
        // Mode 0 is the one in which the hour counts; the headset test further down pairs it with
        // place and time.
        params.time.sunMode = 0;
        params.time.hour = hour;
        view->setParams(params);
        views.addEntity(view->getEntityId(), view);
    }
    // The frame of the running screenshot arrives (without an image: nothing can be written).
    void frame()
    {
        // The update comes first, so a capture that is due starts in it and the frame delivered
        // next belongs to that capture.
        controller.update(executor, true);
        controller.onCaptureFrameFinished(CaptureTextures{}, 0, executor);
    }
};

TEST_F(BatchFlow, EveryViewIsShotInTurnUnderItsNameAtItsHour)
{
    addView(1, L"Hall", 9.0f);
    // The colon cannot stand in a Windows file name; the expected name has an underscore in its
    // place.
    addView(2, L"Roof:Top", 15.0f);
    ASSERT_TRUE(controller.setApiFinishCallback(&onFinished));
    // The star is replaced by the view's name. The path is absolute, so the files must stay in the
    // given folder and not go to the data folder.
    command("r_screenshotBatch", (folder / "shots" / "view_*.png").string());
    controller.update(executor, true);
    controller.update(executor, true);
    ASSERT_EQ(controller.getActiveProcess(), Process::BatchScreenshot);
    EXPECT_EQ(started, std::vector<Process>{Process::BatchScreenshot});

    std::vector<std::string> names;
    std::vector<float> hours;
    // Two views need far fewer than six rounds; the limit keeps a batch that never ends from
    // hanging the test.
    for (int i = 0; i < 6 && controller.isCaptureActive(); ++i) {
        controller.update(executor, true);
        // A view is noted in each round in which its screenshot is active, so the comparison below
        // also proves that none takes two rounds.
        if (controller.getScreenshot().isActive()) {
            names.push_back(controller.getScreenshot().getOutputPath().filename().string());
            hours.push_back(registry.g_hour.value);
            EXPECT_EQ(controller.getScreenshot().getOutputPath().parent_path(), folder / "shots");
        }
        // Ends the current view's frame, which lets the batch move on to the next view.
        controller.onCaptureFrameFinished(CaptureTextures{}, 0, executor);
    }
    // In the order the saved views are kept.
    std::vector<std::string> expectedNames;
    std::vector<float> expectedHours;
    // The expected lists are built from the manager's own order, so the test does not assume that
    // views are kept in the order they were added.
    for (const auto& view : views.getViews()) {
        expectedNames.push_back(view->getViewName() == L"Hall" ? "view_Hall.png" : "view_Roof_Top.png");
        expectedHours.push_back(view->getParams().time.hour);
    }
    EXPECT_EQ(names, expectedNames);
    EXPECT_EQ(hours, expectedHours);
    EXPECT_FALSE(controller.isCaptureActive());
    // The callback is called once for the whole batch, not once for each view.
    EXPECT_EQ(finished(), std::vector<int>{IO_ERROR}) << "no image could be written: the batch says so";
}

TEST_F(BatchFlow, APatternWithoutAStarOrABatchWithoutViewsEndsAtOnce)
{
    // The case without views must run first, because a view added to the fixture stays there.
    for (const bool withView : {false, true}) {
        SCOPED_TRACE(withView ? "pattern without *" : "no views");
        // Both cases expect a list with exactly one result, so the first one's must go.
        finished().clear();
        if (withView) {
            addView(1, L"Hall", 9.0f);
        }
        // Registering again works in the second case because the first used its callback up.
        ASSERT_TRUE(controller.setApiFinishCallback(&onFinished));
        command("r_screenshotBatch", withView ? "shots/plain.png" : "shots/view_*.png");
        controller.update(executor, true);
        controller.update(executor, true);
        EXPECT_FALSE(controller.isCaptureActive());
        // A batch with nothing to shoot ends as a success, not as an error.
        EXPECT_EQ(finished(), std::vector<int>{OK});
        EXPECT_FALSE(controller.getScreenshot().isActive()) << "nothing was queried";
    }
}

TEST_F(BatchFlow, AScreenshotThatCannotBeWrittenEndsWithAnInputOutputError)
{
    ASSERT_TRUE(controller.setApiFinishCallback(&onFinished));
    command("r_screenshot", "shot.png");
    controller.update(executor, true);
    // The first frame starts the capture and delivers an empty image; by the end of the second the
    // error must have been reported, and once only.
    frame();
    frame();
    EXPECT_EQ(finished(), std::vector<int>{IO_ERROR});
}

TEST_F(BatchFlow, APanoramaWithoutGpuMemoryOrPathDoesNotStartAndEndsCancelled)
{
    ASSERT_TRUE(controller.setApiFinishCallback(&onFinished));
    // Turned on beforehand, so that a capture that failed to give it back would be noticed.
    command("r_twoPointProj", "1");
    command("pa_start", "pano.png");
    controller.update(executor, true);
    controller.update(executor, true);
    // The start is signalled although the job ends in the same update, so listeners see a start as
    // well as a finish.
    EXPECT_EQ(started, std::vector<Process>{Process::Panorama});
    EXPECT_EQ(finished(), std::vector<int>{CANCELLED}) << "within the same frame";
    EXPECT_TRUE(registry.r_twoPointProj.value) << "the two-point perspective is given back";
    // One more frame shows that neither the request nor the finish callback comes back.
    controller.update(executor, true);
    EXPECT_FALSE(controller.isCaptureActive());
    EXPECT_EQ(finished(), std::vector<int>{CANCELLED});
}

} // namespace capture_controller_test
} // namespace vistrel::renderer::capture

namespace vistrel::renderer::capture {
namespace capture_controller_test {

// A stand-in for the headset layer: it moves the virtual camera and queues views, as a headset's
// controller buttons would.
TEST_F(BatchFlow, ViewsQueuedInTheHeadsetAreShotAsOneBatchOnceItIsOff)
{
    command("vr_hmd", "1");
    // Headset batches take their file pattern from this variable, not from a command's value.
    command("vr_capturePath", (folder / "vr" / "shot_*.png").string());
    VRCaptureController& headset = controller.getVRCaptureController();
    const char* names[] = {"Kitchen", "Stairs", "Deck"};
    for (int i = 0; i < 3; ++i) {
        headset.updateVirtualCameraTransform(XForm(glm::mat3(1.0f), glm::vec3(float(i), 1.5f, 0.0f)));
        // The names are widened letter by letter, which holds for plain ASCII such as these.
        headset.onEnqueueScreenshot(std::wstring(names[i], names[i] + std::strlen(names[i])));
    }
    // One update more than a console request needs to start, so the waiting is due to the headset.
    for (int i = 0; i < 3; ++i) {
        controller.update(executor, true);
    }
    EXPECT_TRUE(started.empty()) << "nothing while the headset is on";

    command("vr_hmd", "0");
    std::vector<std::string> files;
    // At first no capture is active yet, so the loop also goes on while no file has been noted.
    // The limit of 8 ends it if the batch never does.
    for (int i = 0; i < 8 && (files.empty() || controller.isCaptureActive()); ++i) {
        controller.update(executor, true);
        if (controller.getScreenshot().isActive()) {
            // Unlike a console screenshot, for which the same call returns false.
            EXPECT_TRUE(controller.showRendererProgressBar()) << "the headset's batch shows the renderer's own";
            files.push_back(controller.getScreenshot().getOutputPath().filename().string());
            EXPECT_EQ(controller.getScreenshot().getOutputPath().parent_path(), folder / "vr");
        }
        controller.onCaptureFrameFinished(CaptureTextures{}, 0, executor);
    }
    EXPECT_EQ(started, std::vector<Process>{Process::BatchScreenshot});
    // The files come in the order in which the views were queued.
    EXPECT_EQ(files, (std::vector<std::string>{"shot_Kitchen.png", "shot_Stairs.png", "shot_Deck.png"}));
    // An emptied queue means the same views are not shot again by a later batch.
    EXPECT_TRUE(headset.getViewsToCapture().empty());
    EXPECT_FALSE(controller.isCaptureActive());
}

// Needs no capture controller: the headset part is built directly on a registry, a time of day and
// a finish signal.
TEST(HeadsetViews, AQueuedViewTakesTheHandsPoseTheFieldOfViewAndTheConsolesDate)
{
    CVarRegistry registry;
    world::TimeOfDay timeOfDay(registry);
    lsignal::signal<void(VistrelResult)> finished;
    VRCaptureController headset(registry, timeOfDay, finished);
    registry.getCVarByName("r_fov")->parseAndSet("60");
    registry.getCVarByName("g_hour")->parseAndSet("17.5");
    registry.getCVarByName("g_day")->parseAndSet("3");
    registry.getCVarByName("g_month")->parseAndSet("11");
    registry.getCVarByName("g_year")->parseAndSet("2024");
    // Set after the hour and the date, which switches the time of day to an explicit sun; the end
    // of the test relies on this. The vector already has length 1, since 0.36 + 0.64 = 1, so
    // normalizing would not change it.
    registry.getCVarByName("g_sunVec")->parseAndSet("0.6 0.8 0");
    // The hand turned a quarter to the left and tilted down.
    const glm::quat turn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0))
                           * glm::angleAxis(glm::radians(-20.0f), glm::vec3(1, 0, 0));
    headset.updateVirtualCameraTransform(XForm(glm::mat3_cast(turn), glm::vec3(2.0f, 1.2f, -3.0f)));
    headset.onEnqueueScreenshot(L"Window");
    ASSERT_EQ(headset.getViewsToCapture().size(), 1u);
    const world::ViewParams& view = headset.getViewsToCapture()[0]->getParams();
    EXPECT_EQ(headset.getViewsToCapture()[0]->getViewName(), L"Window");
    EXPECT_LT(glm::length(view.camera.position - glm::vec3(2.0f, 1.2f, -3.0f)), 1e-5f);
    // A quaternion and its negative describe the same rotation, hence the abs. The bound allows a
    // difference of about 1.6 degrees.
    EXPECT_GT(std::abs(glm::dot(view.camera.orientation, turn)), 0.9999f) << "the hand's turn";
    // The console gives degrees and the view holds radians: 60 becomes about 1.047.
    EXPECT_NEAR(view.camera.fieldOfView, glm::radians(60.0f), 1e-4f);
    EXPECT_EQ(view.camera.fieldOfViewType, CameraParams::HORIZONTAL);
    // Compared for equality, so a further field marked as set would fail the test too.
    EXPECT_EQ(view.camera.setFieldsMask,
              CameraParams::POSITION | CameraParams::ORIENTATION | CameraParams::FIELD_OF_VIEW);

    struct Case {
        world::SunMode mode;
        uint32_t sunMode;
        bool dated;
    };
    // The mode is passed in directly, so both branches are tested whatever mode the time of day is
    // in. With a date the sun's direction keeps its default; with an explicit sun the hour does.
    for (const Case c : {Case{world::SunMode::PlaceAndTime, 0, true}, Case{world::SunMode::Explicit, 1, false}}) {
        SCOPED_TRACE(c.sunMode);
        world::ViewParams params;
        detail::setViewParamsFromCvar(registry, c.mode, params);
        EXPECT_EQ(params.time.sunMode, c.sunMode);
        // A view nobody has written to supplies the defaults for the fields that must be left
        // alone.
        const world::ViewParams untouched;
        if (c.dated) {
            EXPECT_EQ(params.time.day, 3u);
            EXPECT_EQ(params.time.month, 11u);
            EXPECT_EQ(params.time.year, 2024u);
            EXPECT_FLOAT_EQ(params.time.hour, 17.5f);
            EXPECT_EQ(params.time.sunDirection, untouched.time.sunDirection);
        } else {
            EXPECT_LT(glm::length(params.time.sunDirection - glm::vec3(0.6f, 0.8f, 0.0f)), 1e-5f);
            EXPECT_EQ(params.time.hour, untouched.time.hour) << "the date is not the view's";
        }
    }
    // Back to the view queued earlier: it took its mode from the time of day, so it carries the
    // explicit direction and not the date.
    const world::ViewParams& queued = headset.getViewsToCapture()[0]->getParams();
    ASSERT_EQ(timeOfDay.getSunMode(), world::SunMode::Explicit) << "the sun's direction was set last";
    EXPECT_EQ(queued.time.sunMode, 1u) << "the time of day's mode";
    EXPECT_LT(glm::length(queued.time.sunDirection - glm::vec3(0.6f, 0.8f, 0.0f)), 1e-5f);
}

// The expected sizes are the largest rectangle of the capture's aspect ratio that fits into the
// rendering resolution.
TEST_F(CaptureControllerTest, TheCapturesSafeFrameShowsTheCapturesAspectRatioInsideTheView)
{
    command("r_renderingResolution", "800 800");
    command("r_captureResolution", "1000 500");
    camera.update();
    EXPECT_EQ(camera.getCurrentMainCamera().getResolution(), glm::uvec2(800, 800)) << "no safe frame yet";
    struct Step {
        const char* name;
        const char* value;
        glm::uvec2 resolution;
    };
    // The steps build on each other, each changing one variable. 2:1 in 800 x 800 gives 800 x 400,
    // 1:2 gives 400 x 800, and 1:2 in 600 x 300 gives 150 x 300. With r_captureOriginalRes on, or
    // the safe frame off, the full 600 x 300 is back.
    for (const Step step :
         {Step{"r_showCaptureSafeFrame", "1", {800, 400}}, Step{"r_captureResolution", "500 1000", {400, 800}},
          Step{"r_renderingResolution", "600 300", {150, 300}}, Step{"r_captureOriginalRes", "1", {600, 300}},
          Step{"r_captureOriginalRes", "0", {150, 300}}, Step{"r_showCaptureSafeFrame", "0", {600, 300}}}) {
        SCOPED_TRACE(std::string(step.name) + " " + step.value);
        command(step.name, step.value);
        camera.update();
        EXPECT_EQ(camera.getCurrentMainCamera().getResolution(), step.resolution);
    }

    // Changed while a capture holds the camera: the view follows once the capture has ended.
    command("r_showCaptureSafeFrame", "1");
    command("r_screenshot", "shot");
    controller.update(executor, true);
    controller.update(executor, true);
    ASSERT_EQ(controller.getActiveProcess(), Process::Screenshot);
    camera.update();
    // The value itself is not tested; what matters is that it stays the same while the capture
    // runs.
    const glm::uvec2 held = camera.getCurrentMainCamera().getResolution();
    command("r_captureResolution", "1200 300");
    camera.update();
    EXPECT_EQ(camera.getCurrentMainCamera().getResolution(), held) << "the capture keeps its camera";
    controller.cancelCapturing(CANCELLED);
    controller.update(executor, true);
    camera.update();
    // The 1200 x 300 set during the capture is 4:1, which in 600 x 300 gives 600 x 150.
    EXPECT_EQ(camera.getCurrentMainCamera().getResolution(), glm::uvec2(600, 150));
}

} // namespace capture_controller_test
} // namespace vistrel::renderer::capture
