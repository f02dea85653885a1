// The frame renderer's overlays over a scene of the world: its font comes from the installation's
// font resource and draws the screen text stacked at the top left of the window until the
// messages' time is up; its loading screen shows while g_displayLoadingScreen is on, stays after
// the variable goes off while the scene's textures still load (the views undrawn under it), and
// goes once they are loaded.
// Validation layer on.

#include "OverlayTestSupport.h"
#include "SceneWorldTest.h"

#include "rl/renderer/Renderer.h"

#include "control/camera/CameraControl.h"
#include "cvars/CVarRegistry.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "textures/cubemaps/CubemapGenerator.h"
#include "textures/scene/SceneTextureManagementBase.h"
#include "world/time/TimeOfDay.h"

#include <chrono>

namespace vistrel::renderer::rl::testing {
namespace rendereroverlaystest {

constexpr glm::uvec2 FrameSize{64, 48};

class RendererOverlaysTest : public SceneWorldTest {
protected:
    void SetUp() override
    {
        if (!setUpSceneWorld(true)) {
            return;
        }
        context->registry.r_renderingResolution.set(glm::ivec2(FrameSize), SignalingMode::Emit);
        context->registry.r_windowResolution.set(glm::ivec2(FrameSize), SignalingMode::Silent);
        // The sky box at its smallest faces: the cases ask whether it is drawn, not what it shows.
        context->registry.cu_genRes.set(int(CubemapGenerator::SmallestFaceResolution), SignalingMode::Silent);
        // Redrawn whenever its sky changed, however soon after its last drawing: the cases must
        // not hang on how fast the frames before them came.
        context->registry.r_skyboxUpdateInterval.value = 0.0f;
        const std::filesystem::path fonts = context->filesystem.getDirectory(FileType::Font, DirType::ReadOnly);
        std::filesystem::create_directories(fonts);
        std::filesystem::copy_file(builtOverlayFont(), fonts / "default",
                                   std::filesystem::copy_options::overwrite_existing);
        ASSERT_TRUE(installOverlayImages(context->filesystem));
        makeRenderInstance(FrameSize);
        timeOfDay = std::make_unique<world::TimeOfDay>(context->registry);
        renderer =
            std::make_unique<Renderer>(context->registry, context->errorState, context->filesystem, *mode, *scene,
                                       *timeOfDay, sceneBounds, m_allocator, executor(), NdcConverter::VULKAN);
        renderer->setOverlayClock(
            overlay::OverlayClock{[this] { return seconds; }, [this] { return std::optional<double>(frameSeconds); }});
        renderer->initialize({FrameSize});
        // As the render loop does, which draws the loading screen over the views.
        renderer->setViewsCoverable(true);
        camera = std::make_unique<::vistrel::control::CameraControl>(
            context->registry, [this] { return frameIndex; }, bounds);
        camera->updateCurrentCameras(frontCamera(FrameSize), frontCamera(FrameSize));
    }
    void TearDown() override
    {
        renderer.reset();
        timeOfDay.reset();
        SceneWorldTest::TearDown();
    }
    void prepare()
    {
        ++frameIndex;
        renderer->prepareFrame(*camera, true, FrameSize);
    }
    // The loading screen as the renderer shows it this frame, over a black window.
    bool loadingScreenShows()
    {
        prepare();
        const rhi::RenderTarget window = makeTarget(FrameSize);
        executor().clearRenderTargets(window);
        renderer->getLoadingScreen()->draw(window, false);
        const std::vector<uint32_t> pixels = readPixels(window);
        const bool covered = std::count(pixels.begin(), pixels.end(), 0u) == 0;
        EXPECT_EQ(covered, renderer->getLoadingScreen()->isShown());
        return covered;
    }

    double seconds = 10.0;
    double frameSeconds = 0.25;
    std::unique_ptr<world::TimeOfDay> timeOfDay;
    Aabb sceneBounds;
    std::unique_ptr<Renderer> renderer;
    uint64_t frameIndex = 0;
    Aabb bounds;
    std::unique_ptr<::vistrel::control::CameraControl> camera;
};

TEST_F(RendererOverlaysTest, TheScreenTextIsWrittenInTheInstallationsFontUntilItsTimeIsUp)
{
    ASSERT_TRUE(renderer->getFont().isReady()) << "the font resource \"default\" of the installation";
    EXPECT_EQ(renderer->getFont().getPixelSize(), 13u) << "r_defaultFontSize";
    renderer->getScreenText()->printMessage(overlay::ScreenTextType::Plain, 0.4f, "%s", "Hi");
    EXPECT_TRUE(renderer->hasChangingOverlays()) << "the window does not rest while text shows";
    const auto drawn = [this] {
        const rhi::RenderTarget window = makeTarget(FrameSize);
        executor().clearRenderTargets(window);
        renderer->drawText(window);
        return readPixels(window);
    };
    const std::vector<uint32_t> pixels = drawn();
    // Stacked at the top left: from 2 rows' heights from the left edge, the baseline at 2.5 x 1.3
    // rows from the top.
    const float row = 13.0f;
    int inked = 0;
    for (uint32_t y = 0; y < FrameSize.y; ++y) {
        for (uint32_t x = 0; x < FrameSize.x; ++x) {
            if ((pixels[y * FrameSize.x + x] & 0xFFu) > 64u) {
                ++inked;
                EXPECT_GE(float(x) + 1.0f, 2.0f * row) << x << ", " << y;
                EXPECT_LE(float(y), 2.5f * 1.3f * row + 1.0f) << x << ", " << y;
            }
        }
    }
    EXPECT_GT(inked, 10);
    renderer->postFrameUpdate();
    EXPECT_TRUE(renderer->getScreenText()->hasTextToRender()) << "0.25 of 0.4 seconds";
    renderer->postFrameUpdate();
    EXPECT_FALSE(renderer->getScreenText()->hasTextToRender());
    const std::vector<uint32_t> after = drawn();
    EXPECT_EQ(std::count(after.begin(), after.end(), 0u), std::ptrdiff_t(after.size()));
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(RendererOverlaysTest, TheLoadingScreenStaysWhileTheModelsTexturesLoadAndGoesWhenTheyAreLoaded)
{
    context->registry.g_displayLoadingScreen.set(true, SignalingMode::Emit);
    // The texture loads in the background, as larger batches do (a batch this small would be
    // loaded in the update that finds it).
    context->registry.r_maxSynchronousTextureRequests.set(0, SignalingMode::Silent);
    EXPECT_TRUE(loadingScreenShows()) << "at start";
    // A model arrives with a texture; the world's switch ends the loading screen's variable.
    // Large and noisy enough that its load is still under way when the switch has returned.
    std::vector<uint8_t> noise(1024 * 1024 * 4);
    uint32_t state = 12345u;
    for (uint8_t& byte : noise) {
        state = state * 1664525u + 1013904223u;
        byte = uint8_t(state >> 24);
    }
    const std::filesystem::path file =
        writeSceneImage("loading.png", noise, glm::uvec2(1024, 1024), TextureUtils::PixelFormat::PF_RGBA);
    theWorld->addMaterial(world::Material::GenerateMaterialId("LoadingTextured"), world::MaterialParams(),
                          {world::MaterialTextureParameter(world::TextureSlot::Albedo, file)});
    ASSERT_TRUE(switchWorld());
    SceneTextureManagementBase* sceneTextures = textures->getSceneTextureManagement();
    ASSERT_NE(sceneTextures, nullptr);
    ASSERT_TRUE(sceneTextures->isLoadingTextures());
    context->registry.g_displayLoadingScreen.set(false, SignalingMode::Emit);
    EXPECT_TRUE(loadingScreenShows()) << "the texture has not arrived";
    EXPECT_TRUE(renderer->hasChangingOverlays()) << "the window does not rest under the loading screen";
    EXPECT_FALSE(renderer->startPipeline(*camera, nullptr).targets[0].isValid()) << "the views wait under it";
    EXPECT_TRUE(renderer->wereViewsCovered());
    // The texture arrives (the render window takes finished loads every frame).
    ASSERT_TRUE(sceneTextures->finishLoading(std::chrono::seconds(20)));
    scene->updateAsyncTextureLoading(executor(), *mode, frameIndex);
    EXPECT_FALSE(loadingScreenShows()) << "the texture is loaded";
    EXPECT_FALSE(renderer->hasChangingOverlays());
    EXPECT_TRUE(renderer->startPipeline(*camera, nullptr).targets[0].isValid()) << "the views show the model";
    EXPECT_FALSE(renderer->wereViewsCovered());
    context->registry.g_displayLoadingScreen.set(true, SignalingMode::Silent);
    EXPECT_EQ(validationErrors(), "");
}

// A capture that runs for as long as `active` says.
struct RunningCapture : ICaptureFrameSink {
    bool isCaptureFrameComplete(bool) const override { return false; }
    void onCaptureFrameFinished(const capture::CaptureTextures&, size_t, rhi::RenderExecutor&) override {}
    bool isCaptureActive() const override { return active; }
    bool active = false;
};

// Under the loading screen an empty world's frame draws neither its views nor the sky box (the
// window shows the loading screen alone); a capture, a model in the world (the variable still on:
// the screen shown by choice), or the loading screen gone bring both back.
TEST_F(RendererOverlaysTest, AnEmptyWorldUnderTheLoadingScreenDrawsNeitherItsViewsNorTheSkyBox)
{
    struct Case {
        const char* what;
        bool loadingScreen;
        bool capturing;
        bool model;
        bool drawn;
    };
    const Case cases[] = {
        {"an empty world under the loading screen", true, false, false, false},
        {"an empty world without it", false, false, false, true},
        {"an empty world under it, captured", true, true, false, true},
        {"an empty world under it again", true, false, false, false},
        {"a world with a model under it", true, false, true, true},
    };
    RunningCapture capture;
    renderer->setCaptureFrameSink(&capture);
    float stars = 1.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        context->registry.g_displayLoadingScreen.set(c.loadingScreen, SignalingMode::Emit);
        capture.active = c.capturing;
        if (c.model) {
            world::MaterialParams grey;
            addUnitCubeWorld("LoadingScreenGrey", grey, world::EntityId(world::EntityIDType::Api, 77, 0),
                             world::EntityId(world::EntityIDType::Api, 77, 1));
            ASSERT_FALSE(HasFatalFailure());
        }
        // Another sky for each frame: the sky box waits to be drawn for it.
        stars += 1.0f;
        context->registry.r_starBrightness.set(stars, SignalingMode::Emit);
        ASSERT_TRUE(renderer->getSkyBoxDrawer().isSkyDirty());
        prepare();
        const bool viewsDrawn = renderer->startPipeline(*camera, nullptr).targets[0].isValid();
        EXPECT_EQ(viewsDrawn, c.drawn);
        EXPECT_EQ(renderer->wereViewsCovered(), !c.drawn);
        EXPECT_EQ(!renderer->getSkyBoxDrawer().isSkyDirty(), c.drawn) << "the sky box drawn";
    }
    renderer->setCaptureFrameSink(nullptr);
    context->registry.g_displayLoadingScreen.set(true, SignalingMode::Silent);
    EXPECT_EQ(validationErrors(), "");
}

} // namespace rendereroverlaystest
} // namespace vistrel::renderer::rl::testing
