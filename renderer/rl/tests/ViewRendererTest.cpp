// The thumbnails of saved views: one request served per frame in queue order into the view's own
// texture, read back; a lit cube in front of one view's camera, the sky above another's, white
// with the white background; requests for views that are gone are dropped with an error; the sun
// by the view's sun mode; the thumbnail screenshot stays inside the user folder. The validation
// layer stays silent throughout.

#include "SceneWorldTest.h"

#include "rl/thumbnail/ViewRenderer.h"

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
    EXPECT_NEAR(cube[Centre].r, cube[Centre].b, 0.02f) << "a grey surface stays grey";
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

} // namespace thumbnailtest
} // namespace vistrel::renderer::rl::testing
