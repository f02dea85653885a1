// The thumbnails of saved views: one request served per frame in queue order into the view's own
// texture, read back; a lit cube in front of one view's camera, the sky above another's, white
// with the white background; requests for views that are gone are dropped with an error; the sun
// by the view's sun mode; the thumbnail screenshot stays inside the user folder. Through the frame
// renderer a thumbnail looks like its view: exposed, tone mapped and lit by the sky as the main
// view shows the same camera at the same size, and the main view's picture is not changed by the
// thumbnail drawn in its frame. The validation layer stays silent throughout.

#include "SceneWorldTest.h"
#include "SectionRecorder.h"

#include "rl/renderer/Renderer.h"
#include "rl/thumbnail/ViewRenderer.h"

#include "control/camera/CameraControl.h"
#include "textures/cubemaps/CubemapGenerator.h"

#include "control/views/ViewDataManager.h"
#include "cvars/CVarRegistry.h"
#include "world/time/TimeOfDay.h"

#include <glm/gtc/quaternion.hpp>

#include <filesystem>

namespace vistrel::renderer::rl::testing {
namespace thumbnailtest {

constexpr glm::ivec2 Size{32, 18};
constexpr uint32_t Centre = 9 * 32 + 16;

const world::EntityId CubeModel(world::EntityIDType::Api, 51, 0);
const world::EntityId Cube(world::EntityIDType::Api, 51, 1);

world::EntityId viewId(uint32_t number)
{
    return world::EntityId(world::EntityIDType::Api, number, 0);
}

// A view at (0, 0, 3) looking down -Z, pitched up by `pitchDegrees`; sun mode 2 (fixed sun).
std::shared_ptr<world::ViewEntity> makeView(uint32_t number, float pitchDegrees, bool withCamera = true)
{
    auto view = std::make_shared<world::ViewEntity>(viewId(number));
    view->setViewName(L"view " + std::to_wstring(number));
    world::ViewParams params;
    if (withCamera) {
        params.camera.setFieldsMask = CameraParams::POSITION | CameraParams::ORIENTATION | CameraParams::FIELD_OF_VIEW;
    }
    params.camera.position = glm::vec3(0.0f, 0.0f, 3.0f);
    params.camera.orientation = glm::angleAxis(glm::radians(pitchDegrees), glm::vec3(1.0f, 0.0f, 0.0f));
    params.camera.fieldOfView = 1.0f;
    params.time.sunMode = 2;
    view->setParams(params);
    return view;
}

class ViewRendererTest : public SceneWorldTest {
protected:
    void SetUp() override
    {
        CullingTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        makeSceneWorld();
        world::MaterialParams grey;
        grey.albedoColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
        addUnitCubeWorld("ThumbnailGrey", grey, CubeModel, Cube);
        if (HasFatalFailure()) {
            return;
        }

        context->registry.r_viewThumbResolution.value = Size;
        views = std::make_unique<world::ViewDataManager>(context->registry, m_allocator);
        renderer = std::make_unique<ViewRenderer>(executor(), context->errorState, *scene, *views, context->registry,
                                                  nullptr, m_allocator);
        renderer->initialize(Size);
    }
    void TearDown() override
    {
        renderer.reset();
        views.reset();
        SceneWorldTest::TearDown();
    }

    std::vector<glm::vec4> thumbnail(uint32_t number)
    {
        return readColours(
            rhi::RenderTarget(std::static_pointer_cast<rhi::TextureBase>(views->getThumbnail(viewId(number)))));
    }

    std::unique_ptr<world::ViewDataManager> views;
    std::unique_ptr<ViewRenderer> renderer;
};

TEST_F(ViewRendererTest, OneQueuedThumbnailIsDrawnPerFrameInQueueOrder)
{
    EXPECT_TRUE(renderer->isRegistered());
    EXPECT_FALSE(renderer->update()) << "an empty queue draws nothing";

    views->onEntityAdded(viewId(1), makeView(1, 0.0f));
    views->onEntityAdded(viewId(2), makeView(2, 60.0f));
    views->updateRenderRequests();

    // In the manager's order, one per frame. Each frame's GPU work ends before the next frame
    // writes the camera again.
    ASSERT_TRUE(renderer->update());
    finishGpuWork();
    EXPECT_NE(views->isThumbnailValid(viewId(1)), views->isThumbnailValid(viewId(2))) << "one thumbnail per frame";
    ASSERT_TRUE(renderer->update());
    finishGpuWork();
    EXPECT_TRUE(views->isThumbnailValid(viewId(1)));
    EXPECT_TRUE(views->isThumbnailValid(viewId(2)));
    EXPECT_FALSE(renderer->update());

    // The cube, lit by the fixed sun, in the middle of the first; sky above the second.
    const std::vector<glm::vec4> cube = thumbnail(1);
    ASSERT_EQ(cube.size(), size_t(Size.x * Size.y));
    EXPECT_GT(cube[Centre].r, 0.02f);
    EXPECT_GE(cube[Centre].r, cube[Centre].b) << "a grey surface takes the warm light of the sun through the air";
    const std::vector<glm::vec4> sky = thumbnail(2);
    EXPECT_GT(sky[Centre].b, sky[Centre].r) << "the sky is blue";
    EXPECT_EQ(renderer->getResolution(), glm::uvec2(Size));

    // A change of the sky box rotation redraws every thumbnail again, one per frame.
    context->registry.r_skyBoxRotation.set(10.0f, SignalingMode::Emit);
    EXPECT_FALSE(views->isThumbnailValid(viewId(1)));
    EXPECT_TRUE(renderer->update());
    finishGpuWork();
    EXPECT_TRUE(renderer->update());
    EXPECT_FALSE(renderer->update());
    EXPECT_EQ(validationErrors(), "");
}

// A thumbnail opens its passes in the order of the pass list (this renderer has no sky box drawer:
// no sky of the view's own).
TEST_F(ViewRendererTest, AThumbnailNamesItsPassesInTheOrderOfThePassList)
{
    views->onEntityAdded(viewId(1), makeView(1, 0.0f));
    views->updateRenderRequests();
    auto recorder = std::make_shared<SectionRecorder>();
    executor().addListener(recorder);
    const size_t misordered = FramePassWalk::misorderedSteps();
    ASSERT_TRUE(renderer->update());
    executor().removeListener(recorder);
    finishGpuWork();
    EXPECT_EQ(recorder->opened, ListedPasses(FrameDriver::Thumbnail, {FramePass::ThumbnailSky}, 0));
    EXPECT_EQ(FramePassWalk::misorderedSteps(), misordered);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(ViewRendererTest, WhiteBackgroundAndViewsWithoutCamera)
{
    context->registry.r_whiteBackground.value = true;
    views->onEntityAdded(viewId(3), makeView(3, 60.0f, false));
    views->updateRenderRequests();
    ASSERT_TRUE(renderer->update());
    EXPECT_TRUE(log.contains("View 'view 3' does not have any camera parameters defined!"));
    const std::vector<glm::vec4> white = thumbnail(3);
    EXPECT_EQ(white[0], glm::vec4(1.0f)) << "nothing drawn in the corner: the white background";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(ViewRendererTest, ARequestForAViewThatIsGoneIsDropped)
{
    views->onEntityAdded(viewId(4), makeView(4, 0.0f));
    views->updateRenderRequests();
    views->onEntityRemoved(viewId(4));
    EXPECT_FALSE(renderer->update());
    EXPECT_TRUE(log.contains("Invalid view render request index"));
    EXPECT_FALSE(renderer->update()) << "the request was consumed";
}

TEST_F(ViewRendererTest, TheSunFollowsTheViewsSunMode)
{
    world::ViewParams params = makeView(5, 0.0f)->getParams();
    params.time.sunMode = 2;
    renderer->setRenderParameter(params);
    EXPECT_EQ(renderer->getSunVec(), ViewRenderer::FixedSunDirection);
    params.time.sunMode = 7;
    renderer->setRenderParameter(params);
    EXPECT_EQ(renderer->getSunVec(), ViewRenderer::FixedSunDirection);
    params.time.sunMode = 1;
    params.time.sunDirection = glm::vec3(0.0f, 0.0f, 1.0f);
    renderer->setRenderParameter(params);
    EXPECT_EQ(renderer->getSunVec(), glm::vec3(0.0f, 0.0f, 1.0f));
    params.time.sunMode = 0;
    params.time.hour = 9.0f;
    renderer->setRenderParameter(params);
    const CVarRegistry& r = context->registry;
    EXPECT_EQ(renderer->getSunVec(),
              world::TimeOfDay::CalculateSunVec(r.g_timezone.value, int(params.time.year), int(params.time.month),
                                                int(params.time.day), 9.0f, r.g_longitude.value, r.g_latitude.value,
                                                r.g_trueNorthRotationOffset.value));
    // The camera takes the view's values with clipping planes fitted to the scene.
    EXPECT_EQ(renderer->getCurrentCamera().getPosition(), glm::vec3(0.0f, 0.0f, 3.0f));
    EXPECT_LE(renderer->getCurrentCamera().getClipPlanes().y, 5000.0f);
}

TEST_F(ViewRendererTest, CullingRegistrationEndsWithUninitialize)
{
    renderer->uninitialize();
    EXPECT_FALSE(renderer->isRegistered());
    renderer->uninitialize();
    EXPECT_FALSE(renderer->isRegistered());
}

TEST(ViewRendererScreenshot, NamesStayInsideTheUserFolder)
{
    struct Case {
        const char* value;
        const char* expected; // empty: refused
    };
    const Case cases[] = {
        {"screenshot", "/user/screenshot.png"},
        {"thumbs/a.jpg", "/user/thumbs/a.jpg"},
        {"a..b.png", "/user/a..b.png"},
        {"", ""},
        {"/etc/passwd", ""},
        {"../outside.png", ""},
        {"thumbs/../../outside.png", ""},
    };
    for (const Case& c : cases) {
        const std::optional<std::filesystem::path> path = ViewRenderer::ScreenshotPath("/user", c.value);
        if (*c.expected == '\0') {
            EXPECT_FALSE(path.has_value()) << c.value;
        } else {
            ASSERT_TRUE(path.has_value()) << c.value;
            EXPECT_EQ(path->string(), c.expected);
        }
    }
}

TEST_F(ViewRendererTest, TheScreenshotSavesTheLastViewsThumbnail)
{
    views->onEntityAdded(viewId(6), makeView(6, 0.0f));
    views->updateRenderRequests();
    ASSERT_TRUE(renderer->update());
    const std::filesystem::path written =
        context->filesystem.getDirectory(FileType::Root, DirType::Writable) / "thumbnail-test.png";
    std::filesystem::remove(written);
    context->registry.r_viewThumbScreenshot.set("thumbnail-test.png", SignalingMode::Emit);
    EXPECT_TRUE(std::filesystem::exists(written));

    context->registry.r_viewThumbScreenshot.set("../escaped.png", SignalingMode::Emit);
    EXPECT_TRUE(log.contains("Could not save texture to file"));
    EXPECT_FALSE(std::filesystem::exists(written.parent_path().parent_path() / "escaped.png"));
    EXPECT_EQ(validationErrors(), "");
}

// The frame renderer with its views' thumbnails over the grey cube, seen by the main camera at
// (0, 0, 2) looking down -Z and by a saved view of the same camera, both at FrameSize, under the
// sun from `SunVector`. The main view's post-processing that thumbnails leave out is off (bloom,
// vignette, chromatic aberration, sharpening, motion blur, fog; no temporal anti-aliasing).
constexpr glm::uvec2 FrameSize{48, 32};
const glm::vec3 SunVector = glm::normalize(glm::vec3(0.4f, 0.8f, 1.0f));

class ThumbnailOfTheViewTest : public SceneWorldTest {
protected:
    void SetUp() override
    {
        if (!setUpSceneWorld(false)) {
            return;
        }
        CVarRegistry& registry = context->registry;
        registry.r_renderingResolution.set(glm::ivec2(FrameSize), SignalingMode::Emit);
        registry.r_windowResolution.set(glm::ivec2(FrameSize), SignalingMode::Silent);
        registry.r_viewThumbResolution.value = glm::ivec2(FrameSize);
        registry.r_skyboxUpdateInterval.value = 0.0f;
        registry.r_bloomIntensity.value = 0.0f;
        registry.r_vignette.value = 0.0f;
        registry.r_chromaticAberration.value = 0.0f;
        registry.r_sharpening.value = 0.0f;
        registry.r_motionblur.value = 0.0f;
        registry.r_fog.value = 0.0f;
        // The view's contrails drift with its time; a thumbnail's stand where they start.
        registry.r_cloudContrails.value = 0;
        world::MaterialParams grey;
        grey.albedoColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
        addUnitCubeWorld("ThumbnailOfTheViewGrey", grey, thumbnailtest::CubeModel, thumbnailtest::Cube);
        if (HasFatalFailure()) {
            return;
        }
        sceneBounds = Aabb(glm::vec3(-0.5f), glm::vec3(0.5f));
        makeRenderInstance(FrameSize);
        registry.r_tempAa.value = false;
        timeOfDay = std::make_unique<world::TimeOfDay>(registry);
        timeOfDay->setSunVec(SunVector);
        renderer = std::make_unique<Renderer>(registry, context->errorState, context->filesystem, *mode, *scene,
                                              *timeOfDay, sceneBounds, m_allocator, executor(), NdcConverter::VULKAN);
        renderer->initialize({FrameSize});
        views = std::make_unique<world::ViewDataManager>(registry, m_allocator);
        renderer->setViewDataManager(views.get());
        camera = std::make_unique<::vistrel::control::CameraControl>(
            registry, [this] { return frameIndex; }, bounds);
        camera->updateCurrentCameras(frontCamera(FrameSize), frontCamera(FrameSize));
    }
    void TearDown() override
    {
        renderer.reset();
        views.reset();
        timeOfDay.reset();
        SceneWorldTest::TearDown();
    }
    std::vector<uint32_t> frame()
    {
        ++frameIndex;
        renderer->prepareFrame(*camera, true, FrameSize);
        mode->interrupt(InterruptionRequest::MOVEMENT);
        mode->processInterruptions(1.0f / 60.0f, false, false, true, 1.0f);
        renderer->requestInstantExposure();
        return readPixels(renderer->startPipeline(*camera, nullptr)[Renderer::EyeSelection::LEFT]);
    }
    // A saved view of the main camera, the sun given by its direction.
    void saveTheView(uint32_t number = 9, const glm::vec3& sun = SunVector)
    {
        auto view = std::make_shared<world::ViewEntity>(thumbnailtest::viewId(number));
        view->setViewName(L"the main view");
        world::ViewParams params;
        params.camera.setFieldsMask = CameraParams::POSITION | CameraParams::ORIENTATION | CameraParams::FIELD_OF_VIEW;
        params.camera.position = glm::vec3(0.0f, 0.0f, 2.0f);
        params.camera.fieldOfView = 1.5707964f;
        params.time.sunMode = 1;
        params.time.sunDirection = sun;
        params.time.hour = timeOfDay->getHour();
        view->setParams(params);
        views->onEntityAdded(thumbnailtest::viewId(number), view);
        views->updateRenderRequests();
    }

    std::unique_ptr<world::TimeOfDay> timeOfDay;
    Aabb sceneBounds;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<world::ViewDataManager> views;
    uint64_t frameIndex = 0;
    Aabb bounds;
    std::unique_ptr<::vistrel::control::CameraControl> camera;
};

TEST_F(ThumbnailOfTheViewTest, AThumbnailLooksLikeItsViewAndLeavesTheViewAsItWas)
{
    frame();
    const std::vector<uint32_t> before = frame();
    saveTheView();
    const std::vector<uint32_t> during = frame();
    ASSERT_TRUE(views->isThumbnailValid(thumbnailtest::viewId(9)));
    const std::vector<uint32_t> view = frame();
    const std::vector<uint32_t> thumbnail = readPixels(
        rhi::RenderTarget(std::static_pointer_cast<rhi::TextureBase>(views->getThumbnail(thumbnailtest::viewId(9)))));
    ASSERT_EQ(thumbnail.size(), view.size());
    const auto channel = [](uint32_t pixel, int c) { return int((pixel >> (8 * c)) & 0xFFu); };
    // The mean difference over the picture and the share of pixels that differ visibly.
    const auto compare = [&](const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        double sum = 0.0;
        size_t visible = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            int largest = 0;
            for (int c = 0; c < 3; ++c) {
                const int d = std::abs(channel(a[i], c) - channel(b[i], c));
                sum += d;
                largest = std::max(largest, d);
            }
            visible += largest > 24 ? 1 : 0;
        }
        return std::pair<double, double>(sum / (3.0 * double(a.size())), double(visible) / double(a.size()));
    };
    const auto [mean, share] = compare(thumbnail, view);
    // Measured: a mean of 1.9 steps, 3.6 % of the pixels (the cube's edges, anti-aliased by FXAA in
    // the thumbnail only) differing visibly.
    EXPECT_LT(mean, 5.0) << "the thumbnail's picture is the view's";
    EXPECT_LT(share, 0.08) << "pixels that differ visibly";
    const uint32_t centre = (FrameSize.y / 2) * FrameSize.x + FrameSize.x / 2;
    EXPECT_GT(channel(thumbnail[centre], 0), 20) << "the lit cube";
    // The view's frame that drew a thumbnail is as the frame before, but for the high clouds'
    // streaks, which its sky cache upsamples anew each frame: also when the thumbnail's sky and
    // sun occlusion were drawn for a night (the live sky's are drawn back before the view).
    const auto [meanDuring, shareDuring] = compare(during, before);
    EXPECT_LT(meanDuring, 1.0) << "the view's frame that drew the thumbnail";
    EXPECT_EQ(shareDuring, 0.0) << "the view's frame that drew the thumbnail";
    saveTheView(10, glm::normalize(glm::vec3(0.3f, -0.5f, 1.0f)));
    const std::vector<uint32_t> duringNight = frame();
    ASSERT_TRUE(views->isThumbnailValid(thumbnailtest::viewId(10)));
    const auto [meanNight, shareNight] = compare(duringNight, view);
    EXPECT_LT(meanNight, 1.0) << "the view's frame that drew the night's thumbnail";
    EXPECT_EQ(shareNight, 0.0) << "the view's frame that drew the night's thumbnail";
    EXPECT_EQ(validationErrors(), "");
}

} // namespace thumbnailtest
} // namespace vistrel::renderer::rl::testing
