// Headset captures on the device with a stand-in headset and headset layer of our own (this
// platform has no headset runtime; the capture controller's entry points are what a headset layer
// calls): the eye view writes the image of the eye the view index selects, at once and
// without holding or giving back anything; the views queued at the hand controller's poses are
// shot once the headset is off, each file showing its pose. The stand-in frame pipeline draws
// each view in a colour that tells where its camera stands.

#include "capture/CaptureController.h"

#include "rl/frame/RenderingMode.h"

#include "control/camera/Camera.h"
#include "control/camera/CameraControl.h"
#include "control/views/ViewDataManager.h"
#include "cvars/CVarRegistry.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "foundation/math/Aabb.h"
#include "foundation/math/XForm.h"
#include "textures/ImageLoader.h"
#include "world/time/TimeOfDay.h"

#include "ExecutorTestSupport.h"
#include "vulkan/executor/VulkanExecutor.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <array>

namespace vistrel::renderer::capture::headset_capture_test {

std::vector<int>& finished()
{
    static std::vector<int> results;
    return results;
}

void onFinished(int result)
{
    finished().push_back(result);
}

world::Camera cameraAt(glm::vec3 position)
{
    world::Camera camera(glm::half_pi<float>(), CameraParams::HORIZONTAL, glm::uvec2(4, 4), glm::vec2(0.05f, 2000.0f));
    camera.setupViewMatrix(position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    return camera;
}

// Eyes 0.6 apart at head height, and a hand controller that can be moved.
struct StandInHeadset {
    glm::vec3 head{0.0f, 1.6f, 0.0f};
    glm::vec3 hand{0.4f, 1.2f, -0.3f};
    std::array<world::Camera, 2> eyeCameras() const
    {
        return {cameraAt(head - glm::vec3(0.3f, 0.0f, 0.0f)), cameraAt(head + glm::vec3(0.3f, 0.0f, 0.0f))};
    }
    XForm controllerPose() const { return XForm(glm::mat3(1.0f), hand); }
};

// The colour a camera at the position is drawn in (positions within 2 of the origin).
glm::vec3 colourOf(glm::vec3 position)
{
    return glm::clamp((position + glm::vec3(2.0f, 0.0f, 2.0f)) / glm::vec3(4.0f, 2.0f, 4.0f), 0.0f, 1.0f);
}

class HeadsetCaptureTest : public vulkan::testing::ExecutorTest {
protected:
    HeadsetCaptureTest()
        : folder(vistrel::testing::runRoot() / "headset-capture"
                 / ::testing::UnitTest::GetInstance()->current_test_info()->name())
        , filesystem(folder / "install", folder / "user", 1)
        , renderingMode(registry)
        , camera(
              registry, [this] { return frameIndex; }, bounds)
        , timeOfDay(registry)
        , views(registry, std::nullopt)
        , controller(registry, camera, nullptr, timeOfDay, views, filesystem, renderingMode)
    {
        std::filesystem::remove_all(folder);
        finished().clear();
        controller.getOnCaptureStarted().create_connection([this](Process type) { started.push_back(type); },
                                                           slots.obtainSlot());
        command("vr_asyncSave", "0");
        command("r_captureResolution", "4 4");
    }

    void command(const char* name, const std::string& value) { registry.getCVarByName(name)->parseAndSet(value); }

    // One frame of the render loop: the cameras (the headset's eyes while it is on), the capture
    // controller, the frame's accumulation, and every view drawn and handed over when the
    // capture takes the frame (each eye a view of its own while the headset is on).
    void frame()
    {
        ++frameIndex;
        followHeadset();
        controller.update(executor(), true);
        renderingMode.processInterruptions(0.0f, controller.isCaptureActive(), controller.isHQCapture(), true, 1.0f);
        if (!controller.isCaptureFrameComplete(false)) {
            return;
        }
        const int viewCount = registry.vr_hmd.value ? 2 : 1;
        for (int i = 0; i < viewCount; ++i) {
            const glm::vec3 position = camera.getCurrentEyeCamera(::vistrel::control::EyeIndex(i)).getPosition();
            auto image = makeTexture(rhi::TextureFormat::RGBA_8, glm::uvec2(4, 4));
            vulkanExecutor().clearImage(image, glm::vec4(colourOf(position), 1.0f), 0, 0, 0, 0);
            CaptureTextures textures;
            textures.color = image;
            controller.onCaptureFrameFinished(textures, size_t(i), executor());
        }
        finishGpuWork();
    }
    // The headset layer's part of a frame while the headset is on: the eyes' cameras become the
    // frame's, and the hand controller aims the virtual camera.
    void followHeadset()
    {
        if (!registry.vr_hmd.value) {
            camera.update();
            return;
        }
        const std::array<world::Camera, 2> eyes = headset.eyeCameras();
        camera.updateCurrentCameras(eyes[0], eyes[1]);
        controller.getVRCaptureController().updateVirtualCameraTransform(headset.controllerPose());
    }
    // The colour of the picture's middle.
    glm::vec3 picture(const std::filesystem::path& file)
    {
        TextureUtils::ImageLoader image;
        if (!image.loadImage(file)) {
            ADD_FAILURE() << "no picture " << file;
            return glm::vec3(-1.0f);
        }
        return glm::vec3(image.getPixel(glm::uvec2(2, 2)));
    }

    std::filesystem::path folder;
    CVarRegistry registry;
    FilesystemBase filesystem;
    rl::RenderingMode renderingMode;
    Aabb bounds;
    uint64_t frameIndex = 0;
    ::vistrel::control::CameraControl camera;
    world::TimeOfDay timeOfDay;
    world::ViewDataManager views;
    CaptureController controller;
    StandInHeadset headset;
    SignalContainer slots;
    std::vector<Process> started;
};

void expectColour(glm::vec3 actual, glm::vec3 expected, const std::string& what)
{
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(actual[c], expected[c], 2.0f / 255.0f) << what << ", channel " << c;
    }
}

TEST_F(HeadsetCaptureTest, AnEyeViewWritesTheSelectedEyesPictureAtOnceAndChangesNothing)
{
    command("vr_hmd", "1");
    command("g_hour", "17");
    frame();
    struct Case {
        int instance;
        const char* file;
        float eyeOffset;
    };
    for (const Case c : {Case{0, "left.png", -0.3f}, Case{1, "right.png", 0.3f}}) {
        SCOPED_TRACE(c.file);
        finished().clear();
        command("r_screenshotInstance", std::to_string(c.instance));
        command("vr_capturePath", (folder / "eyes" / c.file).string());
        ASSERT_TRUE(controller.setApiFinishCallback(&onFinished));
        command("vr_capture", "");
        for (int i = 0; i < 60 && finished().empty(); ++i) {
            frame();
            if (controller.getActiveProcess() == Process::Screenshot) {
                EXPECT_TRUE(controller.isVRCapture());
                EXPECT_FALSE(controller.isCaptureActive()) << "an eye view is no capture of its own";
                EXPECT_FALSE(controller.showRendererProgressBar());
            }
        }
        EXPECT_EQ(finished(), std::vector<int>{OK});
        expectColour(picture(folder / "eyes" / c.file), colourOf(headset.head + glm::vec3(c.eyeOffset, 0.0f, 0.0f)),
                     "the eye's own picture");
    }
    EXPECT_TRUE(started.empty()) << "no capture started";
    EXPECT_FLOAT_EQ(registry.g_hour.value, 17.0f);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(HeadsetCaptureTest, AnEyeViewIsRefusedWithoutAHeadsetOrBesideAnotherCapture)
{
    command("vr_capturePath", (folder / "eyes" / "eye.png").string());
    EXPECT_FALSE(controller.requestEyeViewCapture()) << "no headset is on";
    command("vr_hmd", "1");
    command("r_screenshot", (folder / "shot.png").string());
    EXPECT_FALSE(controller.requestEyeViewCapture()) << "a screenshot is requested";
    EXPECT_EQ(controller.getScreenshot().getScreenshotType(), Screenshot::JobType::None)
        << "the requested screenshot's job is left alone";
    command("vr_capturePath", "eye.png");
    for (int i = 0; i < 60 && (controller.hasCaptureRequest() || controller.getActiveProcess() != Process::None); ++i) {
        frame();
    }
    EXPECT_FALSE(controller.requestEyeViewCapture()) << "a name without a folder is refused";
    EXPECT_FALSE(controller.hasCaptureRequest());
    EXPECT_FALSE(std::filesystem::exists(folder / "eyes"));
}

TEST_F(HeadsetCaptureTest, ViewsQueuedAtTheHandsPosesAreShotOnceTheHeadsetIsOff)
{
    command("vr_hmd", "1");
    command("vr_capturePath", (folder / "vr" / "view_*.png").string());
    const std::vector<glm::vec3> hands{{-1.0f, 0.5f, 1.0f}, {1.5f, 1.0f, -0.5f}};
    for (size_t i = 0; i < hands.size(); ++i) {
        headset.hand = hands[i];
        frame();
        controller.getVRCaptureController().onEnqueueScreenshot(i == 0 ? L"Porch" : L"Attic");
    }
    frame();
    EXPECT_TRUE(started.empty()) << "nothing while the headset is on";

    command("vr_hmd", "0");
    for (int i = 0; i < 120 && (started.empty() || controller.isCaptureActive()); ++i) {
        frame();
    }
    EXPECT_EQ(started, std::vector<Process>{Process::BatchScreenshot});
    EXPECT_FALSE(controller.isCaptureActive());
    expectColour(picture(folder / "vr" / "view_Porch.png"), colourOf(hands[0]), "the first pose");
    expectColour(picture(folder / "vr" / "view_Attic.png"), colourOf(hands[1]), "the second pose");
    EXPECT_EQ(validationErrors(), "");
}

} // namespace vistrel::renderer::capture::headset_capture_test
