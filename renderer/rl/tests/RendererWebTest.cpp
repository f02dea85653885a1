// The web frame renderer beside the desktop one, driven as the render window drives a renderer,
// on this machine's device with the validation layer on: over the same small scene under the same
// sun it shows the same lit quads and the same shadow (within a stated bound), from the sun's
// cascades and, with r_useGlobalShadowMap, from the global map alone; the sun's shadow
// map follows the time of day; the final image lands in the window; the view list is bounded.

#include "FrameTestSupport.h"
#include "SectionRecorder.h"
#include "OverlayTestSupport.h"
#include "WebSceneTestSupport.h"

#include "rl/instance/RenderInstanceWeb.h"
#include "rl/renderer/Renderer.h"
#include "rl/renderer/RendererWeb.h"

#include "control/camera/CameraControl.h"
#include "cvars/CVarRegistry.h"
#include "foundation/math/Aabb.h"
#include "rhi/RenderExecutor.h"
#include "world/time/TimeOfDay.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

namespace vistrel::renderer::rl::testing {
namespace rendererweb {

constexpr glm::uvec2 Size = webscene::ViewSize;
// The web image's bound against the desktop one: per channel, in 8-bit steps.
constexpr float ImageBound = 6.0f / 255.0f;

using webscene::litQuads;
using webscene::pixelOf;

class RendererWebTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        CVarRegistry& registry = context->registry;
        registry.r_renderingResolution.set(glm::ivec2(Size), SignalingMode::Emit);
        // The camera's own exposure, so that both paths expose alike.
        registry.r_autoExposure.set(false, SignalingMode::Emit);
        registry.r_tempAa.set(false, SignalingMode::Emit);
        registry.r_dithering.set(false, SignalingMode::Emit);
        registry.r_sharpening.set(0.0f, SignalingMode::Emit);
        registry.r_motionblur.set(0.0f, SignalingMode::Emit);
        registry.r_bloomIntensity.set(0.0f, SignalingMode::Emit);
        scene = std::make_unique<QuadScene>(executor(), m_allocator, litQuads());
        mode = std::make_unique<RenderingMode>(registry);
        timeOfDay = std::make_unique<world::TimeOfDay>(registry);
        timeOfDay->setSunVec(glm::normalize(glm::vec3(0.3f, 0.6f, 1.0f)));
        camera = std::make_unique<::vistrel::control::CameraControl>(
            registry, [this] { return frameIndex; }, cameraBounds);
        camera->updateCurrentCameras(frontCamera(Size), frontCamera(Size));
        camera->update();
    }
    void TearDown() override
    {
        camera.reset();
        timeOfDay.reset();
        mode.reset();
        scene.reset();
        FrameTest::TearDown();
    }

    std::unique_ptr<RendererWeb> makeWeb()
    {
        auto renderer = std::make_unique<RendererWeb>(context->registry, context->errorState, context->filesystem,
                                                      *mode, *scene, *timeOfDay, sceneBounds, m_allocator, executor());
        renderer->initialize({Size});
        return renderer;
    }

    // Frames until the image settles; the final image of the last one.
    template <typename R>
    std::vector<glm::vec4> settledImage(R& renderer, int frames = 3)
    {
        RendererBase::EyeResults results;
        for (int i = 0; i < frames; ++i) {
            ++frameIndex;
            renderer.prepareFrame(*camera, true, Size);
            mode->processInterruptions(1.0f / 60.0f, false, false, true, 1.0f);
            results = renderer.startPipeline(*camera, nullptr);
        }
        EXPECT_TRUE(results[RendererBase::EyeSelection::LEFT].isValid());
        EXPECT_FALSE(results[RendererBase::EyeSelection::RIGHT].isValid());
        return readColours(results[RendererBase::EyeSelection::LEFT]);
    }

    std::unique_ptr<QuadScene> scene;
    std::unique_ptr<RenderingMode> mode;
    std::unique_ptr<world::TimeOfDay> timeOfDay;
    Aabb sceneBounds{glm::vec3(-4.0f, -4.0f, -1.1f), glm::vec3(4.0f, 4.0f, 0.1f)};
    uint64_t frameIndex = 0;
    Aabb cameraBounds;
    std::unique_ptr<::vistrel::control::CameraControl> camera;
};

// The sun's light shadowed from the view's cascades, or with r_useGlobalShadowMap from the global
// map alone, on either renderer.
class RendererWebSunShadowTest : public RendererWebTest, public ::testing::WithParamInterface<bool> {
protected:
    struct Images {
        std::vector<glm::vec4> plain;
        // With the cascades tinted where they shade (r_cascadeVisualization).
        std::vector<glm::vec4> tinted;
    };
    template <typename R>
    Images imagesOf(R& renderer)
    {
        Images images;
        images.plain = settledImage(renderer);
        context->registry.r_cascadeVisualization.set(true, SignalingMode::Emit);
        images.tinted = settledImage(renderer);
        context->registry.r_cascadeVisualization.set(false, SignalingMode::Emit);
        return images;
    }
};

TEST_P(RendererWebSunShadowTest, TheWebRendererShowsTheDesktopRenderersLitQuadsAndShadow)
{
    const bool globalMap = GetParam();
    context->registry.r_useGlobalShadowMap.set(globalMap, SignalingMode::Emit);
    Images desktop;
    {
        Renderer renderer(context->registry, context->errorState, context->filesystem, *mode, *scene, *timeOfDay,
                          sceneBounds, m_allocator, executor(), NdcConverter::VULKAN);
        renderer.initialize({Size});
        desktop = imagesOf(renderer);
        ASSERT_TRUE(renderer.hasSunShadowMap());
    }
    mode = std::make_unique<RenderingMode>(context->registry);
    const std::unique_ptr<RendererWeb> renderer = makeWeb();
    EXPECT_EQ(renderer->getUsedGpu(), rhi::GpuMode::WEB);
    const Images web = imagesOf(*renderer);
    ASSERT_TRUE(renderer->hasSunShadowMap()) << "the sun over a scene with bounds draws its map";
    ASSERT_EQ(desktop.plain.size(), web.plain.size());
    ASSERT_EQ(validationErrors(), "");

    const uint32_t red = pixelOf(glm::vec2(-0.9f, 0.6f), 0.0f);
    const uint32_t green = pixelOf(glm::vec2(0.9f, 0.6f), 0.0f);
    const uint32_t blue = pixelOf(glm::vec2(0.0f, -0.8f), 0.0f);
    const uint32_t backdrop = pixelOf(glm::vec2(0.9f, -0.8f), -1.0f);
    // The red quad's shadow falls on the backdrop below and to the left of it.
    const uint32_t shadowed = pixelOf(glm::vec2(-1.2f, 0.0f), -1.0f);
    for (const Images* images : {static_cast<const Images*>(&desktop), &web}) {
        SCOPED_TRACE(images == &desktop ? "desktop" : "web");
        const std::vector<glm::vec4>& pixels = images->plain;
        // The sunlit quads are bright enough for the tone mapping to bring their colours closer.
        EXPECT_GT(pixels[red].r, pixels[red].g + 0.2f);
        EXPECT_GT(pixels[green].g, pixels[green].r + 0.2f);
        EXPECT_GT(pixels[blue].b, pixels[blue].r);
        EXPECT_GT(pixels[backdrop].r, 0.1f) << "the sunlit backdrop";
        EXPECT_LT(pixels[shadowed].r, 0.8f * pixels[backdrop].r) << "the red quad's shadow";
        // The cascades' tint shows only where they shade: over most of the picture, or nowhere.
        size_t tinted = 0;
        for (size_t i = 0; i < pixels.size(); ++i) {
            const glm::vec3 change = glm::abs(glm::vec3(images->tinted[i]) - glm::vec3(pixels[i]));
            tinted += std::max({change.r, change.g, change.b}) > ImageBound ? 1 : 0;
        }
        if (globalMap) {
            EXPECT_LE(tinted, pixels.size() / 50) << "shaded from the global map";
        } else {
            EXPECT_GE(tinted, pixels.size() / 2) << "shaded from the cascades";
        }
    }
    size_t misses = 0;
    float largest = 0.0f;
    for (size_t i = 0; i < desktop.plain.size(); ++i) {
        for (int c = 0; c < 3; ++c) {
            const float difference = std::abs(web.plain[i][c] - desktop.plain[i][c]);
            largest = std::max(largest, difference);
            misses += difference > ImageBound ? 1 : 0;
        }
    }
    // A few pixels along the quads' edges may take the other side's colour: at most 2 % of the
    // channel values differ by more than the bound.
    EXPECT_LE(misses, desktop.plain.size() * 3 / 50) << "largest difference " << largest;
}

INSTANTIATE_TEST_SUITE_P(SunShadowMaps, RendererWebSunShadowTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "GlobalShadowMap" : "Cascades";
                         });

// Below the horizon the sun lights nothing and draws no map; the final image is placed in the
// window with its rows counted from the top; only view 0 exists.
TEST_F(RendererWebTest, NoSunAfterSunsetTheImageInTheWindowAndOneView)
{
    timeOfDay->setSunVec(glm::vec3(0.0f, -0.5f, 1.0f));
    const std::unique_ptr<RendererWeb> renderer = makeWeb();
    const std::vector<glm::vec4> night = settledImage(*renderer, 1);
    EXPECT_FALSE(renderer->hasSunShadowMap());
    const uint32_t backdrop = pixelOf(glm::vec2(0.9f, -0.8f), -1.0f);
    EXPECT_LT(night[backdrop].r, 0.02f) << "no sunlight after sunset";

    ++frameIndex;
    renderer->prepareFrame(*camera, true, Size);
    mode->processInterruptions(1.0f / 60.0f, false, false, true, 1.0f);
    RendererBase::EyeResults results = renderer->startPipeline(*camera, nullptr);
    renderer->setWindowSize(Size);
    const rhi::RenderTarget window = makeTarget(Size);
    executor().executeDrawCall(renderer->makeOnScreenDrawCall(results, window));
    const std::vector<uint32_t> image = readPixels(results[RendererBase::EyeSelection::LEFT]);
    const std::vector<uint32_t> shown = readPixels(window);
    for (uint32_t row = 0; row < Size.y; ++row) {
        for (uint32_t column = 0; column < Size.x; ++column) {
            ASSERT_EQ(shown[row * Size.x + column], image[(Size.y - 1 - row) * Size.x + column]) << row;
        }
    }

    EXPECT_EQ(renderer->getRenderInstanceCount(), 1u);
    EXPECT_EQ(renderer->getResolution(), Size);
    EXPECT_THROW(renderer->getRenderInstance(1), std::out_of_range);
    EXPECT_FALSE(renderer->getVirtualViewFinderTexture());
    renderer->onShutdown();
    EXPECT_EQ(renderer->getRenderInstanceCount(), 0u);
    EXPECT_EQ(validationErrors(), "");
}

// The web frame's passes open their named sections in the order of the pass list, each web view's
// inside the views' step and its final image's inside the final images' step, each one closed; the expectation is the list's, less what this scene
// leaves out.
TEST_F(RendererWebTest, EachPassNamesItsSectionInTheOrderOfThePassList)
{
    const std::unique_ptr<RendererWeb> renderer = makeWeb();
    settledImage(*renderer, 1);
    auto recorder = std::make_shared<SectionRecorder>();
    executor().addListener(recorder);
    const size_t misordered = FramePassWalk::misorderedSteps();
    settledImage(*renderer, 1);
    executor().removeListener(recorder);
    EXPECT_EQ(recorder->depth, 0u) << "every section closed";
    EXPECT_EQ(FramePassWalk::misorderedSteps(), misordered) << "every table in the list's order";
    // No lights with shadows, mini map or saved views; the window is a target of the test's own.
    const std::vector<FramePass> notInThisFrame{FramePass::WebLocalShadowMaps, FramePass::WebMiniMap,
                                                FramePass::WebThumbnails, FramePass::WebOnScreen};
    // No sharpening or motion blur (the fixture's settings), no annotations drawer, no models' boxes.
    const std::vector<FramePass> notInThisImage{FramePass::WebSharpening, FramePass::WebMotionBlur,
                                                FramePass::WebAuxRenderables, FramePass::WebNodeBoxes};
    std::vector<std::string> expected;
    for (const std::string& pass : ListedPasses(FrameDriver::WebFrame, notInThisFrame, 0)) {
        expected.push_back(pass);
        if (pass == frameName(FramePass::WebViews)) {
            const std::vector<std::string> view = ListedPasses(FrameDriver::WebView, {}, 1);
            expected.insert(expected.end(), view.begin(), view.end());
        } else if (pass == frameName(FramePass::WebFinalImages)) {
            const std::vector<std::string> image = ListedPasses(FrameDriver::WebFinalImage, notInThisImage, 1);
            expected.insert(expected.end(), image.begin(), image.end());
        }
    }
    EXPECT_EQ(recorder->opened, expected);
    EXPECT_EQ(validationErrors(), "");
}

// Each renderer's screen text and console take their font from the installation's font file of
// its own name: the desktop renderer's resource "default" (a name without extension) and the web
// renderer's "Default.ttf"; the build installs both. A font under the other's name is not read.
TEST_F(RendererWebTest, EachRendererReadsTheFontFileOfItsOwnName)
{
    const std::filesystem::path built = builtOverlayFont().parent_path();
    const std::filesystem::path fonts = context->filesystem.getDirectory(FileType::Font, DirType::ReadOnly);
    struct Case {
        const char* installed;
        bool desktopReads;
        bool webReads;
    };
    for (const Case& c : {Case{"default", true, false}, Case{"Default.ttf", false, true}}) {
        SCOPED_TRACE(c.installed);
        ASSERT_TRUE(std::filesystem::exists(built / c.installed)) << "the build installs it";
        std::filesystem::remove_all(fonts);
        std::filesystem::create_directories(fonts);
        std::filesystem::copy_file(built / c.installed, fonts / c.installed);
        {
            Renderer desktop(context->registry, context->errorState, context->filesystem, *mode, *scene, *timeOfDay,
                             sceneBounds, m_allocator, executor(), NdcConverter::VULKAN);
            desktop.initialize({Size});
            EXPECT_EQ(desktop.getFont().isReady(), c.desktopReads) << "desktop";
        }
        const std::unique_ptr<RendererWeb> web = makeWeb();
        EXPECT_EQ(web->getFont().isReady(), c.webReads) << "web";
    }
    std::filesystem::remove_all(fonts);
    EXPECT_EQ(validationErrors(), "");
}

} // namespace rendererweb
} // namespace vistrel::renderer::rl::testing
