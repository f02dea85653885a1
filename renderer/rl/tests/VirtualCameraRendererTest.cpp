// The virtual view finder: its resolution follows the capture's aspect, an image takes a
// G-buffer frame and a colour frame, the camera only changes between images, and the shutter
// circle closes on a capture and reopens over the effect's duration.

#include "FrameTestSupport.h"
#include "SectionRecorder.h"

#include "rl/secondary/VirtualCameraRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

namespace vistrel::renderer::rl::testing {
namespace virtualcameratest {

constexpr uint32_t White = vulkan::testing::rgba(255, 255, 255, 255);
constexpr uint32_t Black = vulkan::testing::rgba(0, 0, 0, 255);

TEST(VirtualCameraResolution, FollowsTheCaptureAspectWithTheLongerSideCapped)
{
    CVarRegistry registry;
    // The longer side is capped at 600 and the shorter one follows the aspect, rounded down: for
    // 1080 x 1920 below, 600 * 1080 / 1920 = 337.5 gives 337.
    EXPECT_EQ(VirtualCameraRenderer::Resolution(registry), glm::uvec2(600, 337));
    registry.r_captureResolution.set(glm::ivec2(1080, 1920), SignalingMode::Emit);
    EXPECT_EQ(VirtualCameraRenderer::Resolution(registry), glm::uvec2(337, 600));
    // The full radius is half the image's diagonal, so the open circle reaches the corners: for 6
    // x 8 that is 10 / 2 = 5. It grows linearly with the elapsed time, 0.25 of 0.5 giving 2.5, and
    // stays at 5 once the duration has passed.
    EXPECT_FLOAT_EQ(VirtualCameraRenderer::ShutterRadius({6, 8}, 0.0, 0.5f), 0.0f);
    EXPECT_FLOAT_EQ(VirtualCameraRenderer::ShutterRadius({6, 8}, 0.25, 0.5f), 2.5f);
    EXPECT_FLOAT_EQ(VirtualCameraRenderer::ShutterRadius({6, 8}, 9.0, 0.5f), 5.0f);
}

class VirtualCameraRendererTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        // A fatal failure in the base only returns from the base's own SetUp, so without this
        // check the lines below would run on a half-made fixture.
        if (HasFatalFailure()) {
            return;
        }
        // A square capture and a cap of 16 give a 16 x 16 image, which the tests rely on when they
        // index pixels as row * 16 + column.
        context->registry.r_captureResolution.set(glm::ivec2(16, 16), SignalingMode::Emit);
        context->registry.vr_virtualCamMaxDim.set(16, SignalingMode::Emit);
        // Turned away from the view finder's light, so that it shades neither white nor black.
        const glm::mat4 turned = glm::rotate(glm::mat4(1.0f), 0.8f, glm::vec3(0.0f, 1.0f, 0.0f));
        scene = std::make_unique<QuadScene>(executor(), m_allocator, std::vector<QuadScene::Quad>{{turned}});
        // The clock lambda reads the fixture's member on each call, so a test moves the time by
        // changing it.
        renderer = std::make_unique<VirtualCameraRenderer>(
            m_allocator, executor(), context->errorState, *scene, [this] { return now; }, context->registry);
    }
    void TearDown() override
    {
        // The renderer was built on a reference to the scene, so it is destroyed first, and both
        // go before the base fixture is torn down.
        renderer.reset();
        scene.reset();
        FrameTest::TearDown();
    }
    // Runs two frames and reads back only the second, the colour frame. It has to start on a
    // G-buffer frame, otherwise the two halves would belong to different images.
    std::vector<uint32_t> image()
    {
        renderer->setCamera(frontCamera({64, 64}), nullptr, 1.0f, 1.0f);
        renderer->startPipeline();
        renderer->setCamera(frontCamera({64, 64}), nullptr, 1.0f, 1.0f);
        const RenderInstance::Result result = renderer->startPipeline();
        return readPixels(result[rhi::ColorAndDepthEnum::Color]);
    }

    double now = 10.0;
    std::unique_ptr<QuadScene> scene;
    std::unique_ptr<VirtualCameraRenderer> renderer;
};

TEST_F(VirtualCameraRendererTest, AnImageTakesAGBufferFrameAndAColourFrame)
{
    EXPECT_TRUE(renderer->isGBufferPassFrame());
    const std::vector<uint32_t> pixels = image();
    // The camera passed in was 64 x 64; the renderer puts its own resolution in place.
    EXPECT_EQ(renderer->getCurrentCamera().getResolution(), glm::uvec2(16, 16));
    ASSERT_EQ(pixels.size(), 256u);
    EXPECT_EQ(pixels[0], White) << "no geometry";
    // Row 7, column 8 is index 120, next to the middle of the image, where the quad lies.
    const uint32_t centre = pixels[7 * 16 + 8];
    EXPECT_NE(centre, White);
    EXPECT_NE(centre, Black);
    EXPECT_EQ(centre >> 24, 255u) << "alpha forced to one";
    // Two frames ran but the geometry was drawn once: the colour frame works from the G-buffer of
    // the frame before.
    EXPECT_EQ(scene->geometryPasses, 1);
    EXPECT_EQ(validationErrors(), "");
}

// The G-buffer frame and the colour frame together open the view finder's passes in the order of
// the pass list, each once.
TEST_F(VirtualCameraRendererTest, AnImagesFramesNameTheirPassesInTheOrderOfThePassList)
{
    auto recorder = std::make_shared<SectionRecorder>();
    executor().addListener(recorder);
    // The count is static and may already hold steps from earlier work, so it is compared with its
    // value before the image.
    const size_t misordered = FramePassWalk::misorderedSteps();
    image();
    executor().removeListener(recorder);
    EXPECT_EQ(recorder->opened, ListedPasses(FrameDriver::VirtualCameraView, {}, 0));
    EXPECT_EQ(FramePassWalk::misorderedSteps(), misordered);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(VirtualCameraRendererTest, TheCameraChangesOnlyBetweenImages)
{
    renderer->setCamera(frontCamera({64, 64}), nullptr, 1.0f, 1.0f);
    // One frame leaves the image half done, so the moved camera set next must not be taken up.
    renderer->startPipeline();
    world::Camera moved = frontCamera({64, 64});
    moved.setupViewMatrix(glm::vec3(5.0f), glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    renderer->setCamera(moved, nullptr, 1.0f, 1.0f);
    EXPECT_EQ(renderer->getCurrentCamera().getPosition(), glm::vec3(0.0f, 0.0f, 2.0f));
}

TEST_F(VirtualCameraRendererTest, TheShutterClosesOnACaptureAndReopensOverItsDuration)
{
    // The clock stands still during the next image, so no time has passed since the capture and
    // the radius is 0: even the centre is black.
    context->registry.vr_capture.trigger();
    const std::vector<uint32_t> closed = image();
    EXPECT_EQ(closed[0], Black);
    EXPECT_EQ(closed[7 * 16 + 8], Black);
    // One second exceeds the effect's duration, so the circle is fully open and the corner pixel
    // shows the white background again.
    now += 1.0;
    const std::vector<uint32_t> open = image();
    EXPECT_EQ(open[0], White);
    EXPECT_EQ(validationErrors(), "");
}

} // namespace virtualcameratest
} // namespace vistrel::renderer::rl::testing
