// The frame renderer draws one frame per view of a small scene and places the final images in
// the window: mono and side-by-side stereo, converged frames that only redraw the final images,
// the sun and sky (also under the application's values), and the bounds of its render-instance
// list.

#include "FrameTestSupport.h"
#include "SectionRecorder.h"

#include "rl/frame/FramePassWalk.h"
#include "rl/overlay/ScreenText.h"
#include "rl/renderer/Renderer.h"
#include "rl/sky/SkyScreenRenderer.h"

#include "TestEnvironment.h"
#include "control/environment/HorizonPlate.h"
#include "cvars/CVarBase.h"
#include "cvars/CVarRegistry.h"

#include "rhi/IRenderExecutorListener.h"
#include "rhi/RenderExecutor.h"
#include "world/textures/TextureDataManager.h"
#include "world/time/TimeOfDay.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include <numbers>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

namespace vistrel::renderer::rl::testing {
namespace renderertest {

constexpr glm::uvec2 Size{16, 16};
constexpr uint32_t Inside = 7 * 16 + 8;
constexpr uint32_t White = vulkan::testing::rgba(255, 255, 255, 255);
constexpr uint32_t Black = vulkan::testing::rgba(0, 0, 0, 255);

// The four channels of an RGBA_8 pixel, in [0, 1].
glm::vec4 channels(uint32_t pixel)
{
    return glm::vec4(float(pixel & 0xFFu), float((pixel >> 8) & 0xFFu), float((pixel >> 16) & 0xFFu),
                     float(pixel >> 24))
           / 255.0f;
}

// An image's rows in the opposite order.
std::vector<uint32_t> rowsReversed(const std::vector<uint32_t>& image, uint32_t width)
{
    std::vector<uint32_t> reversed;
    for (size_t row = image.size() / width; row-- > 0;) {
        reversed.insert(reversed.end(), image.begin() + std::ptrdiff_t(row * width),
                        image.begin() + std::ptrdiff_t((row + 1) * width));
    }
    return reversed;
}

// What the application's settings send before the first frame (its defaults).
const std::vector<std::pair<std::string, std::string>> ApplicationValues{
    {"g_SunPower", "0.800000"},
    {"g_moonPower", "1.000000"},
    {"g_windDirection", "1.000000, 0, 0.000000"},
    {"g_windStrength", "2.500000"},
    {"r_bloomIntensity", "0.150000"},
    {"r_chromaticAberration", "0.250000"},
    {"r_cloudCirrusAmount", "0.5"},
    {"r_cloudContrails", "2"},
    {"r_cloudDensity", "0.500000"},
    {"r_cloudOffsetX", "5000.000000"},
    {"r_cloudOffsetZ", "5000.000000"},
    {"r_cloudVariety", "0.500000"},
    {"r_fog", "0.100000"},
    {"r_fogHeight", "70.000000"},
    {"r_giAmbientAmount", "0.500000"},
    {"r_grass", "1"},
    {"r_horizonPlate", "0"},
    {"r_horizonPlateRotation", "0.000000"},
    {"r_lensFlare", "0.500000"},
    {"r_lightBrightness", "1.000000"},
    {"r_moonSize", "1.000000"},
    {"r_motionBlur", "0.500000"},
    {"r_outlines", "0.000000"},
    {"r_paperModelMode", "0"},
    {"r_postColorTemperature", "6600"},
    {"r_postSaturation", "1.000000"},
    {"r_restmode", "2"},
    {"r_skyBoxFromFile", "0"},
    {"r_skyBoxUseSunSpot", "0"},
    {"r_skyboxBrightnessCorrection", "2000"},
    {"r_skyboxRotation", "0.000000"},
    {"r_starBrightness", "1.000000"},
    {"r_stereoMode", "0"},
    {"r_subsampleAutomatic", "1"},
    {"r_sunShadowSharpness", "0.500000"},
    {"r_tonemapHighlights", "0.000000"},
    {"r_tonemapShadows", "0.000000"},
    {"r_upscaleAllowCapturing", "1"},
    {"r_upscaleAutomatic", "1"},
    {"r_vignette", "0.300000"},
    {"r_whiteBackground", "0"},
    {"sys_spec", "2"},
    {"vr_hmd", "0"},
};

class RendererTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        context->registry.r_renderingResolution.set(glm::ivec2(Size), SignalingMode::Emit);
        // The sky box is first drawn once its redraw interval has passed since the renderer was
        // made; with every shader already compiled the first frames come sooner than that.
        context->registry.r_skyboxUpdateInterval.value = 0.0f;
        scene = std::make_unique<QuadScene>(executor(), m_allocator, std::vector<QuadScene::Quad>{{}});
        mode = std::make_unique<RenderingMode>(context->registry);
        timeOfDay = std::make_unique<world::TimeOfDay>(context->registry);
        renderer =
            std::make_unique<Renderer>(context->registry, context->errorState, context->filesystem, *mode, *scene,
                                       *timeOfDay, sceneBounds, m_allocator, executor(), NdcConverter::VULKAN);
        renderer->initialize({Size});
        camera = std::make_unique<::vistrel::control::CameraControl>(
            context->registry, [this] { return frameIndex; }, bounds);
        camera->updateCurrentCameras(frontCamera(Size), frontCamera(Size));
    }
    void TearDown() override
    {
        renderer.reset();
        installedTextures.reset();
        installation.reset();
        timeOfDay.reset();
        mode.reset();
        scene.reset();
        FrameTest::TearDown();
    }

    Renderer::EyeResults frame()
    {
        ++frameIndex;
        renderer->prepareFrame(*camera, true, Size);
        mode->processInterruptions(1.0f / 60.0f, false, false, true, 1.0f);
        return renderer->startPipeline(*camera, nullptr);
    }

    // Gives the atmosphere the plate that the variable's default name finds in the installation's
    // texture folder (the build's, where it draws the plates); false when none loaded.
    bool loadInstalledDefaultPlate()
    {
        installation = std::make_unique<FilesystemBase>(::vistrel::testing::binaryDir() / "lib",
                                                        ::vistrel::testing::runRoot() / "plate-user", 0);
        installedTextures = std::make_unique<world::TextureDataManager>(*installation, context->registry, m_allocator,
                                                                        executor(), nullptr, rhi::GpuMode::APPLE);
        renderer->getAtmosphere().setHorizonPlate(
            std::make_unique<world::HorizonPlate>(context->registry, *installedTextures));
        return renderer->getAtmosphere().isHorizonPlateLoaded();
    }

    std::vector<uint32_t> onScreen(const Renderer::EyeResults& results, glm::uvec2 windowSize)
    {
        renderer->setWindowSize(windowSize);
        const rhi::RenderTarget window = makeTarget(windowSize);
        executor().executeDrawCall(renderer->makeOnScreenDrawCall(results, window));
        return readPixels(window);
    }

    std::unique_ptr<QuadScene> scene;
    std::unique_ptr<RenderingMode> mode;
    std::unique_ptr<world::TimeOfDay> timeOfDay;
    // No bounds: the sun draws no shadow map and lights nothing.
    Aabb sceneBounds;
    std::unique_ptr<Renderer> renderer;
    uint64_t frameIndex = 0;
    Aabb bounds;
    std::unique_ptr<::vistrel::control::CameraControl> camera;
    std::unique_ptr<FilesystemBase> installation;
    std::unique_ptr<world::TextureDataManager> installedTextures;
};

TEST_F(RendererTest, AMonoFrameGivesTheLeftEyesFinalImageAndPlacesItInTheWindow)
{
    const Renderer::EyeResults results = frame();
    ASSERT_TRUE(results[Renderer::EyeSelection::LEFT].isValid());
    EXPECT_FALSE(results[Renderer::EyeSelection::RIGHT].isValid());
    const std::vector<uint32_t> image = readPixels(results[Renderer::EyeSelection::LEFT]);
    EXPECT_NE(image[0], Black) << "the sky's ground around the quad";
    EXPECT_NE(image[Inside], Black) << "no bounds: the sun lights nothing, but the sky lights the quad";
    EXPECT_NE(image[Inside], image[0]) << "the quad, not the sky behind it";
    EXPECT_EQ(onScreen(results, Size), rowsReversed(image, Size.x)) << "the window counts rows from the top";
    // A window of another size (its image not yet resized) shows the image stretched over it:
    // at three times the size, the window's pixel (25, 25) lies on the centre of the image's (8, 7).
    const std::vector<uint32_t> stretched = onScreen(results, Size * 3u);
    EXPECT_EQ(stretched[25 * 3 * Size.x + 25], image[Inside]) << "the quad under the window's pixel";
    EXPECT_EQ(stretched[0], rowsReversed(image, Size.x)[0]) << "the image's corner in the window's";
    // A window's image larger than the size the window reported (a resize on its way) shows the
    // image in place and repeats its edges beyond it.
    renderer->setWindowSize(Size);
    const rhi::RenderTarget larger = makeTarget(Size * 2u);
    executor().executeDrawCall(renderer->makeOnScreenDrawCall(results, larger));
    const std::vector<uint32_t> beyond = readPixels(larger), placed = rowsReversed(image, Size.x);
    EXPECT_EQ(beyond[7 * 2 * Size.x + 8], placed[7 * Size.x + 8]) << "the image in place";
    EXPECT_EQ(beyond[(2 * Size.y - 1) * 2 * Size.x + 2 * Size.x - 1], placed.back()) << "its last corner repeated";
    EXPECT_EQ(beyond[3 * 2 * Size.x + 2 * Size.x - 1], placed[3 * Size.x + Size.x - 1]) << "its right edge repeated";
    EXPECT_EQ(renderer->getGiBVHUpdater(), nullptr) << "a device that does not ray-trace keeps no GI updater";
    EXPECT_EQ(renderer->getRenderInstance(0).getGI(), nullptr);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(RendererTest, StereoAddsTheRightEyeAndTheWindowShowsBothSideBySide)
{
    context->registry.r_stereoMode.set(1, SignalingMode::Emit);
    ASSERT_EQ(renderer->getRenderInstanceCount(), 2u);
    const Renderer::EyeResults results = frame();
    ASSERT_TRUE(results[Renderer::EyeSelection::RIGHT].isValid());
    const std::vector<uint32_t> window = onScreen(results, {32, 16});
    // The quad, lit by the sky alone, in both halves; the sky between them.
    EXPECT_EQ(window[7 * 32 + 8], window[7 * 32 + 24]) << "the quad in the left half as in the right half";
    EXPECT_NE(window[7 * 32 + 8], Black);
    EXPECT_NE(window[7 * 32 + 16], window[7 * 32 + 8]);
    context->registry.r_stereoMode.set(0, SignalingMode::Emit);
    EXPECT_EQ(renderer->getRenderInstanceCount(), 1u);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(RendererTest, ConvergedFramesSkipTheScenePassesButStillGiveTheFinalImage)
{
    context->registry.r_rollingAverageConvergenceFrames.set(0, SignalingMode::Emit);
    // A still exposure: the final image of a converged frame is the last drawn one exposed anew.
    context->registry.r_exposureAdaptionSpeed.set(0.0f, SignalingMode::Emit);
    frame();
    const uint32_t drawn = readPixels(frame()[Renderer::EyeSelection::LEFT])[Inside];
    ASSERT_TRUE(mode->isSkipRenderPipelineFrame());
    const int passes = scene->geometryPasses;
    const Renderer::EyeResults results = frame();
    EXPECT_EQ(scene->geometryPasses, passes) << "no scene pass while converged";
    // The last drawn image, exposed anew: within one step of each channel.
    const glm::vec4 shown = channels(readPixels(results[Renderer::EyeSelection::LEFT])[Inside]);
    EXPECT_LE(glm::distance(shown, channels(drawn)), 1.5f / 255.0f) << "the last drawn image";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(RendererTest, VrCaptureModesFromTwoOnShowTheVirtualViewFinder)
{
    EXPECT_FALSE(renderer->getVirtualViewFinderTexture());
    context->registry.vr_virtualCamMaxDim.set(16, SignalingMode::Emit);
    context->registry.vr_captureMode.set(2, SignalingMode::Emit);
    frame();
    frame();
    const std::shared_ptr<rhi::Texture2D> finder = renderer->getVirtualViewFinderTexture();
    ASSERT_TRUE(finder);
    EXPECT_EQ(readPixels(rhi::RenderTarget(std::shared_ptr<rhi::TextureBase>(finder)))[0], White);
    context->registry.vr_captureMode.set(1, SignalingMode::Emit);
    EXPECT_FALSE(renderer->getVirtualViewFinderTexture());
    EXPECT_EQ(validationErrors(), "");
}

// The sun follows the time of day: over a scene with bounds it draws its shadow map and lights the
// quad facing it; the sky above the horizon is blue and darkens when the sun has set.
TEST_F(RendererTest, TheSunAndTheSkyFollowTheTimeOfDay)
{
    sceneBounds = Aabb(glm::vec3(-0.5f, -0.5f, -0.1f), glm::vec3(0.5f, 0.5f, 0.1f));
    // The camera's own exposure: the automatic one would show the night as bright as it can.
    context->registry.r_autoExposure.set(false, SignalingMode::Emit);
    camera->update();
    timeOfDay->setSunVec(glm::vec3(0.0f, 0.5f, 1.0f));
    const std::vector<uint32_t> day = readPixels(frame()[Renderer::EyeSelection::LEFT]);
    EXPECT_TRUE(renderer->hasSunShadowMap());
    const glm::vec4 lit = channels(day[Inside]);
    EXPECT_GT(lit.r, 0.5f) << "the quad faces the sun";
    const glm::vec4 sky = channels(day[15 * 16 + 8]);
    EXPECT_GT(sky.b, sky.r) << "blue above the horizon";

    // The render window interrupts accumulation when the sun moves.
    timeOfDay->setSunVec(glm::vec3(0.0f, -0.5f, 1.0f));
    mode->interrupt(InterruptionRequest::MOVEMENT);
    const std::vector<uint32_t> night = readPixels(frame()[Renderer::EyeSelection::LEFT]);
    EXPECT_EQ(night[Inside], Black) << "no sunlight after sunset";
    const glm::vec4 dark = channels(night[15 * 16 + 8]);
    EXPECT_LT(dark.b, sky.b) << "the sky darkens";
    EXPECT_EQ(validationErrors(), "");
}

// The contrails of the screen sky drift with the animation clock that the window hands the
// renderer: the sky of one view a few animated hours later differs, where the same moment draws
// the same sky.
TEST_F(RendererTest, TheContrailsDriftWithTheAnimationClock)
{
    double animation = 0.0;
    renderer->setAnimationClock([&animation] { return animation; });
    context->registry.r_cloudContrails.set(150, SignalingMode::Emit);
    context->registry.r_cloudCirrusAmount.set(0.0f, SignalingMode::Emit);
    context->registry.r_autoExposure.set(false, SignalingMode::Emit);
    world::Camera up(1.5707964f, CameraParams::HORIZONTAL, Size, {0.05f, 100.0f});
    up.setupViewMatrix(glm::vec3(0.0f), glm::normalize(glm::vec3(0.2f, 1.0f, 0.1f)), glm::vec3(0.0f, 0.0f, -1.0f));
    camera->updateCurrentCameras(up, up);
    timeOfDay->setSunVec(glm::vec3(0.0f, 0.5f, 1.0f));
    const auto skyAt = [&](double seconds) {
        animation = seconds;
        mode->interrupt(InterruptionRequest::FLUSH_TEMPORAL_BUFFERS);
        return readPixels(frame()[Renderer::EyeSelection::LEFT]);
    };
    // Pixels that differ by more than the frames' dithering.
    const auto changed = [](const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        return size_t(
            std::inner_product(a.begin(), a.end(), b.begin(), size_t(0), std::plus<>(), [](uint32_t x, uint32_t y) {
                const glm::vec4 d = glm::abs(channels(x) - channels(y));
                return std::max({d.r, d.g, d.b}) > 3.0f / 255.0f ? 1 : 0;
            }));
    };
    const std::vector<uint32_t> first = skyAt(0.0);
    ASSERT_EQ(first.size(), size_t(Size.x * Size.y));
    EXPECT_EQ(changed(skyAt(0.0), first), 0u) << "the same moment, the same sky";
    EXPECT_GT(changed(skyAt(3.0 * 3600.0), first), 0u) << "three animated hours later the contrails stand elsewhere";
    EXPECT_EQ(validationErrors(), "");
}

// The background sky is lit by the sun that lights the surfaces, under the values the application
// sends at start: the sky above the horizon has a fair share of the radiance of a white surface
// facing the sun (a sky drawn under a sun a hundred times too weak shows black beside sunlit walls
// once the exposure has settled).
TEST_F(RendererTest, TheSkyHasTheSunsStrengthUnderTheApplicationsValues)
{
    for (const auto& [name, value] : ApplicationValues) {
        CVarBase* variable = context->registry.getCVarByName(name);
        ASSERT_NE(variable, nullptr) << name;
        variable->parseAndSet(value);
    }
    timeOfDay->setSunVec(glm::vec3(0.0f, 0.5f, 1.0f));
    std::vector<uint32_t> image;
    for (int i = 0; i < 4; ++i) {
        image = readPixels(frame()[Renderer::EyeSelection::LEFT]);
    }
    const glm::vec4 shown = channels(image[15 * 16 + 8]);
    EXPECT_GT(shown.b, shown.r) << "blue above the horizon";
    EXPECT_GT(shown.b, 0.2f);

    SkyScreenRenderer* skyScreen = renderer->getRenderInstance(0).getScreenSky();
    ASSERT_NE(skyScreen, nullptr);
    const std::vector<glm::vec4> cache =
        readColours(rhi::RenderTarget(std::shared_ptr<rhi::TextureBase>(skyScreen->getScreenSkyCache())));
    ASSERT_EQ(cache.size(), size_t(Size.x) * Size.y);
    const glm::vec4 sky = cache[15 * 16 + 8];
    const float whiteInTheSun = Renderer::SunIlluminance(context->registry) / std::numbers::pi_v<float>;
    EXPECT_GT(sky.b, sky.r);
    EXPECT_GT(sky.b, whiteInTheSun * 0.01f);
    EXPECT_LT(sky.b, whiteInTheSun);
    EXPECT_EQ(validationErrors(), "");
}

// A 2 x 2 uncompressed true-colour TGA plate of one opaque colour, under the run's folder.
std::filesystem::path writePlate(const std::string& name, unsigned char red, unsigned char green, unsigned char blue)
{
    const std::filesystem::path plate = ::vistrel::testing::runRoot() / "horizon" / (name + ".tga");
    std::filesystem::create_directories(plate.parent_path());
    std::ofstream file(plate, std::ios::binary);
    const unsigned char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 32, 8};
    file.write(reinterpret_cast<const char*>(header), sizeof(header));
    const unsigned char texel[4] = {blue, green, red, 255};
    for (int i = 0; i < 4; ++i) {
        file.write(reinterpret_cast<const char*>(texel), sizeof(texel));
    }
    return plate;
}

// The horizon plate's image stands below the horizon, lit by the sky and the sun, where the
// atmosphere would show its ground.
TEST_F(RendererTest, TheHorizonPlateShowsBelowTheHorizon)
{
    const std::filesystem::path plate = writePlate("red", 255, 0, 0);
    world::TextureDataManager textures(context->filesystem, context->registry, m_allocator, executor(), nullptr,
                                       rhi::GpuMode::APPLE);
    timeOfDay->setSunVec(glm::vec3(0.0f, 0.5f, 1.0f));
    constexpr uint32_t BelowTheHorizon = 8;
    const glm::vec4 ground = channels(readPixels(frame()[Renderer::EyeSelection::LEFT])[BelowTheHorizon]);
    EXPECT_LT(ground.r, 1.5f * ground.b) << "the atmosphere's ground without a plate: not the red plate";

    context->registry.r_horizonPlateTexture.set(plate.string(), SignalingMode::Emit);
    renderer->getAtmosphere().setHorizonPlate(std::make_unique<world::HorizonPlate>(context->registry, textures));
    ASSERT_TRUE(renderer->getAtmosphere().isHorizonPlateLoaded());
    mode->interrupt(InterruptionRequest::MOVEMENT);
    const glm::vec4 shown = channels(readPixels(frame()[Renderer::EyeSelection::LEFT])[BelowTheHorizon]);
    EXPECT_GT(shown.r, 0.2f) << "the red plate";
    EXPECT_GT(shown.r, 2.0f * shown.b);
    EXPECT_GT(channels(readPixels(frame()[Renderer::EyeSelection::LEFT])[15 * 16 + 8]).b, 0.2f) << "the sky above";

    context->registry.r_horizonPlate.set(false, SignalingMode::Emit);
    EXPECT_FALSE(renderer->getAtmosphere().isHorizonPlateLoaded());
    mode->interrupt(InterruptionRequest::MOVEMENT);
    const glm::vec4 off = channels(readPixels(frame()[Renderer::EyeSelection::LEFT])[BelowTheHorizon]);
    EXPECT_LT(off.r, 1.5f * off.b) << "switched off";
    EXPECT_EQ(validationErrors(), "");
}

// The plate is lit as the model's level ground is: by the sun through the air, which a low sun
// crosses the longest way, losing its blue, and by the sky's light on level ground. A grey plate
// so turns warmer under a low sun than under a high one. Before, the sun lit it with its colour
// above the air, and under a low sun the blue sky's light made it bluer.
TEST_F(RendererTest, TheHorizonPlateIsLitByTheSunThroughTheAir)
{
    world::TextureDataManager textures(context->filesystem, context->registry, m_allocator, executor(), nullptr,
                                       rhi::GpuMode::APPLE);
    context->registry.r_horizonPlateTexture.set(writePlate("grey", 180, 180, 180).string(), SignalingMode::Emit);
    renderer->getAtmosphere().setHorizonPlate(std::make_unique<world::HorizonPlate>(context->registry, textures));
    ASSERT_TRUE(renderer->getAtmosphere().isHorizonPlateLoaded());
    constexpr uint32_t BelowTheHorizon = 8;
    // A clear sky: a cloud before the low sun dims the sun's part of the plate's light.
    context->registry.r_cloudDensity.set(0.0f, SignalingMode::Emit);
    // The plate's red over its blue under a sun of this height (its sine), once the sky box and
    // its diffuse level have taken the new sun.
    const auto warmth = [&](float height) {
        timeOfDay->setSunVec(glm::vec3(0.0f, height, std::sqrt(1.0f - height * height)));
        mode->interrupt(InterruptionRequest::MOVEMENT);
        std::vector<uint32_t> image;
        for (int i = 0; i < 12; ++i) {
            image = readPixels(frame()[Renderer::EyeSelection::LEFT]);
        }
        const glm::vec4 shown = channels(image[BelowTheHorizon]);
        return shown.r / std::max(shown.b, 1.0f / 255.0f);
    };
    const float high = warmth(0.9f);
    const float low = warmth(0.15f);
    EXPECT_GT(high, 0.9f) << "grey under a high sun";
    EXPECT_LT(high, 1.15f) << "grey under a high sun";
    EXPECT_GT(low, high + 0.015f) << "warmer under a low sun, not bluer";
    EXPECT_EQ(validationErrors(), "");
}

// The installation's default plate ("Razovavo/whiteGround.png" of its texture folder, drawn by
// the build) loads by the variable's default name and shows land beyond the model: looking level
// through a narrow view, every row from a degree below the horizon down is darker than the sky
// just over the horizon, as land seen through the air is under a high sun and a low one, towards
// the sun and away from it, and never black. Before, the plate was a pale ground that stood as a
// white band under the sky, brighter than the sky over it.
TEST_F(RendererTest, TheInstalledDefaultPlateDrawsLandBelowTheSkyOverIt)
{
    // Looking away from the scene's quad, under each sun.
    const std::pair<const char*, glm::vec3> suns[] = {
        {"a high sun behind the camera", {0.0f, 0.85f, 0.53f}},
        {"a high sun to the side", {0.53f, 0.85f, 0.0f}},
        {"a low sun behind the camera", {0.0f, 0.34f, 0.94f}},
        {"a low sun ahead", {0.0f, 0.34f, -0.94f}},
    };
    ASSERT_EQ(context->registry.r_horizonPlateTexture.value, "Razovavo/whiteGround.png");
    ASSERT_TRUE(loadInstalledDefaultPlate()) << "the build installs the default plate";
    context->registry.r_cloudDensity.set(0.0f, SignalingMode::Emit);
    for (const auto& [name, sun] : suns) {
        timeOfDay->setSunVec(sun);
        // Rows 0.75 degrees apart, the horizon between rows 7 and 8.
        world::Camera level(glm::radians(12.0f), CameraParams::HORIZONTAL, Size, {0.05f, 100.0f});
        level.setupViewMatrix(glm::vec3(0.0f, 0.0f, 2.0f), glm::vec3(0.0f, 0.0f, 1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
        CameraParams fixedExposure;
        fixedExposure.setAutoexposure(false);
        level.updateFromParams(fixedExposure);
        frame();
        camera->updateCurrentCameras(level, level);
        mode->interrupt(InterruptionRequest::MOVEMENT);
        // The sky box takes the new sun over a few frames.
        std::vector<uint32_t> image;
        for (int i = 0; i < 12; ++i) {
            image = readPixels(frame()[Renderer::EyeSelection::LEFT]);
        }
        const auto luma = [&](uint32_t y) {
            float sum = 0.0f;
            for (uint32_t x = 0; x < Size.x; ++x) {
                const glm::vec4 p = channels(image[y * Size.x + x]);
                sum += (0.2126f * p.r + 0.7152f * p.g + 0.0722f * p.b) / float(Size.x);
            }
            return sum;
        };
        const float sky = luma(Size.y / 2);
        for (uint32_t y = 0; y + 1 < Size.y / 2; ++y) {
            EXPECT_LT(luma(y), sky) << name << ": row " << y << " below the sky over the horizon";
            EXPECT_GT(luma(y), 0.25f * sky) << name << ": row " << y << " is lit land, not black";
        }
    }
    EXPECT_EQ(validationErrors(), "");
}

// The default plate lies on the ground below the horizon and leaves the sky above it alone: seen
// level through a narrow view (rows 0.75 degrees apart, the horizon between rows 7 and 8), every
// row above the horizon shows the sky it shows without a plate, the rows from a few degrees below
// it the plate, and the plate fades in over the rows between from the horizon's haze, so that the
// land meets the sky without an edge and without a band of the sky's own land (a lawn's green
// under the horizon, before) between them.
TEST_F(RendererTest, TheDefaultPlateLiesBelowTheHorizonAndMeetsTheSkySoftly)
{
    timeOfDay->setSunVec(glm::vec3(0.0f, 0.5f, 1.0f));
    world::Camera level(glm::radians(12.0f), CameraParams::HORIZONTAL, Size, {0.05f, 100.0f});
    level.setupViewMatrix(glm::vec3(0.0f, 0.0f, 2.0f), glm::vec3(-1.0f, 0.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    // The camera's own exposure: an automatic one would follow the plate's brightness.
    CameraParams fixedExposure;
    fixedExposure.setAutoexposure(false);
    level.updateFromParams(fixedExposure);
    // The camera takes one update a frame: the fixture's was this frame's.
    frame();
    camera->updateCurrentCameras(level, level);
    // Each row's mean colour, row 0 the lowest, once the view has settled.
    const auto rows = [this] {
        mode->interrupt(InterruptionRequest::MOVEMENT);
        std::vector<uint32_t> image;
        for (int i = 0; i < 3; ++i) {
            image = readPixels(frame()[Renderer::EyeSelection::LEFT]);
        }
        std::vector<glm::vec4> means(Size.y, glm::vec4(0.0f));
        for (uint32_t y = 0; y < Size.y; ++y) {
            for (uint32_t x = 0; x < Size.x; ++x) {
                means[y] += channels(image[y * Size.x + x]) / float(Size.x);
            }
        }
        return means;
    };
    const std::vector<glm::vec4> bare = rows();
    ASSERT_TRUE(loadInstalledDefaultPlate()) << "the build installs the default plate";
    const std::vector<glm::vec4> plate = rows();

    for (uint32_t y = Size.y / 2; y < Size.y; ++y) {
        EXPECT_LE(glm::distance(plate[y], bare[y]), 0.02f) << "row " << y << " above the horizon shows the sky";
    }
    const glm::vec4 ground = plate[0];
    EXPECT_GT(glm::distance(ground, plate[Size.y / 2]), 0.1f) << "the plate's land far below the horizon";
    // Each row below the horizon lies on the way from the haze just above the horizon to the
    // plate's ground: how far along it, and how far off it (a band of another colour; the mix is
    // made in linear light, so the way bends a little through the tone curve, and the land's
    // fields differ a little from row to row; the sky's own land stood 0.33 off it).
    const glm::vec3 haze(plate[Size.y / 2]);
    const glm::vec3 way = glm::vec3(ground) - haze;
    const auto covered = [&](uint32_t y) { return glm::dot(glm::vec3(plate[y]) - haze, way) / glm::dot(way, way); };
    const auto offTheWay = [&](uint32_t y) {
        return glm::distance(glm::vec3(plate[y]), haze + std::clamp(covered(y), 0.0f, 1.0f) * way);
    };
    EXPECT_GT(covered(3), 0.8f) << "the plate covers the ground from three degrees below the horizon on";
    EXPECT_LT(covered(7), 0.6f) << "just below the horizon the horizon's haze shows through";
    int between = 0;
    for (uint32_t y = 1; y < Size.y / 2; ++y) {
        EXPECT_GE(covered(y - 1) + 0.05f, covered(y)) << "the plate fades in steadily, row " << y;
        EXPECT_LE(offTheWay(y), 0.08f) << "row " << y << " between the haze and the plate, no band of its own";
        between += covered(y) > 0.15f && covered(y) < 0.85f ? 1 : 0;
    }
    EXPECT_GE(between, 2) << "no edge: the passage takes rows, not the one row at the horizon";
    EXPECT_EQ(validationErrors(), "");
}

// The plate's ground far away fades into the haze towards the horizon: looking level through a
// narrow view (a quarter of a degree a row), the plate just under the level is nearer the sky
// above it than the plate two degrees down is. Before, the plate stood at full brightness up to
// the level, a white band under the horizon.
TEST_F(RendererTest, TheInstalledPlateFadesIntoTheHazeTowardsTheHorizon)
{
    FilesystemBase installation(::vistrel::testing::binaryDir() / "lib", ::vistrel::testing::runRoot() / "plate-user",
                                0);
    world::TextureDataManager textures(installation, context->registry, m_allocator, executor(), nullptr,
                                       rhi::GpuMode::APPLE);
    timeOfDay->setSunVec(glm::vec3(0.0f, 0.7f, 0.7f));
    // Looking away from the scene's quad.
    world::Camera level(glm::radians(4.0f), CameraParams::HORIZONTAL, Size, {0.05f, 100.0f});
    level.setupViewMatrix(glm::vec3(0.0f, 0.0f, 2.0f), glm::vec3(0.0f, 0.0f, 1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    camera->updateCurrentCameras(level, level);
    renderer->getAtmosphere().setHorizonPlate(std::make_unique<world::HorizonPlate>(context->registry, textures));
    ASSERT_TRUE(renderer->getAtmosphere().isHorizonPlateLoaded());
    mode->interrupt(InterruptionRequest::MOVEMENT);
    frame();
    const std::vector<uint32_t> image = readPixels(frame()[Renderer::EyeSelection::LEFT]);
    ASSERT_EQ(image.size(), size_t(Size.x) * Size.y);
    // Rows from the bottom: row 8 an eighth of a degree above the level, row 7 as far below it,
    // row 0 two degrees below.
    const glm::vec4 above = channels(image[8 * 16 + 8]);
    const glm::vec4 near = channels(image[7 * 16 + 8]);
    const glm::vec4 steep = channels(image[0 * 16 + 8]);
    EXPECT_GT(glm::distance(steep, above), 0.1f) << "the plate's land stands out from the sky two degrees down";
    EXPECT_LT(glm::distance(near, above), 0.6f * glm::distance(steep, above)) << "and fades into the haze";
    EXPECT_EQ(validationErrors(), "");
}

// The sun lights the surfaces through the sky's air: a little less at noon, far less and redder
// towards the horizon, not at all once it has set.
// The frame's passes open their named sections in the order of the pass list, each view's inside
// the views' step and each final image's inside the final images' step, each one closed. The
// expectation is the list's, less the passes this scene leaves out.
TEST_F(RendererTest, EachPassNamesItsSectionInTheOrderOfThePassList)
{
    frame();
    auto recorder = std::make_shared<SectionRecorder>();
    executor().addListener(recorder);
    const size_t misordered = FramePassWalk::misorderedSteps();
    frame();
    executor().removeListener(recorder);
    EXPECT_EQ(recorder->depth, 0u) << "every section closed";
    EXPECT_EQ(FramePassWalk::misorderedSteps(), misordered) << "every table in the list's order";
    // No mini map, saved views, grass, virtual camera or hierarchies' debug view here; the
    // window is a target of the test's own (no OnScreen).
    const std::vector<FramePass> notInThisFrame{FramePass::MiniMap,       FramePass::Thumbnails,   FramePass::Grass,
                                                FramePass::VirtualCamera, FramePass::BvhDebugView, FramePass::OnScreen};
    // One view of a world with surfaces (no other eye's lighting to reuse), without lights or probes.
    const std::vector<FramePass> notInThisView{FramePass::RecycledLighting, FramePass::WithoutSurfaces,
                                               FramePass::ArtificialLights, FramePass::ProbeDebugView};
    // No focus change shown, no annotations drawer, no editing overlay; the second frame fades
    // from the first.
    const std::vector<FramePass> notInThisImage{FramePass::FocusIndicator, FramePass::AuxRenderables,
                                                FramePass::DebugOverlay};
    std::vector<std::string> expected;
    for (const std::string& pass : ListedPasses(FrameDriver::Frame, notInThisFrame, 0)) {
        expected.push_back(pass);
        if (pass == frameName(FramePass::Views)) {
            const std::vector<std::string> view = ListedPasses(FrameDriver::View, notInThisView, 1);
            expected.insert(expected.end(), view.begin(), view.end());
        } else if (pass == frameName(FramePass::FinalImages)) {
            const std::vector<std::string> image = ListedPasses(FrameDriver::FinalImage, notInThisImage, 1);
            expected.insert(expected.end(), image.begin(), image.end());
        }
    }
    EXPECT_EQ(recorder->opened, expected);
    EXPECT_EQ(validationErrors(), "");
}

TEST(SunColor, CrossesTheAirAndIsBlackBelowTheHorizon)
{
    EXPECT_EQ(Renderer::SunColorFor(glm::vec3(0.0f, -0.2f, 1.0f)).r, 0.0f);
    EXPECT_EQ(Renderer::SunColorFor(glm::vec3(0.0f)).g, 0.0f) << "no direction, no sun";
    const Color noon = Renderer::SunColorFor(glm::vec3(0.0f, 1.0f, 0.0f));
    // At noon the red crosses an optical depth of 0.046 of air and 0.053 of a clear day's haze:
    // 0.906 of it arrives. Bird and Hulstrom's direct beam at 650 nm keeps 0.86: their haze is
    // thicker in the red (0.073) and ozone, which our air leaves out, takes 3 %.
    EXPECT_NEAR(noon.r, 0.906f, 0.01f) << "the air keeps nine tenths of the red";
    EXPECT_LT(noon.b, noon.g);
    EXPECT_LT(noon.g, noon.r);
    const Color low = Renderer::SunColorFor(glm::vec3(0.0f, 0.1f, 1.0f));
    EXPECT_LT(low.r, noon.r);
    EXPECT_GT(low.r / low.b, 2.0f * noon.r / noon.b) << "redder towards the horizon";
    const Color rising = Renderer::SunColorFor(glm::vec3(0.0f, 0.025f, 1.0f));
    EXPECT_GT(rising.r, 0.0f);
    EXPECT_LT(rising.r, low.r);
}

// The light view's legend is drawn over the window's image while the light view is on and only
// when it fits the window.
TEST_F(RendererTest, TheLightViewsLegendIsDrawnOverTheWindowWhileTheLightViewIsOn)
{
    ASSERT_TRUE(installLegendImages(context->filesystem));
    world::TextureDataManager textures(context->filesystem, context->registry, m_allocator, executor(), nullptr,
                                       rhi::GpuMode::APPLE);
    renderer->setLightViewLegend(
        std::make_unique<lighting::LightViewLegend>(context->registry, textures, executor(), NdcConverter::VULKAN));
    frame();
    // The legend image is 256 x 40: centred at the top of a 400 x 200 window, not in a 200 x 100 one.
    struct Case {
        bool lightView;
        glm::uvec2 window;
        bool shown;
    };
    const Case cases[] = {{false, {400, 200}, false}, {true, {400, 200}, true}, {true, {200, 100}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.lightView << " " << c.window.x);
        context->registry.r_lightView.value = c.lightView;
        rhi::RenderTarget window = makeTarget(c.window);
        rhi::ClearInfo clear;
        clear.aspectMask = rhi::ClearInfo::COLOR;
        clear.color = glm::vec4(0.0f, 1.0f, 0.0f, 1.0f);
        executor().clearRenderTargets(clear, &window, 1);
        renderer->drawOverlays(window, c.window);
        const std::vector<uint32_t> pixels = readPixels(window);
        const uint32_t green = vulkan::testing::rgba(0, 255, 0, 255);
        const auto drawnOver = std::count_if(pixels.begin(), pixels.end(), [&](uint32_t p) { return p != green; });
        if (c.shown) {
            EXPECT_GT(drawnOver, 256 * 30) << "the legend covers its image's area";
            EXPECT_NE(pixels[10 * c.window.x + c.window.x / 2], green) << "at the top centre";
            EXPECT_EQ(pixels[(c.window.y - 10) * c.window.x + c.window.x / 2], green) << "not at the bottom";
        } else {
            EXPECT_EQ(drawnOver, 0);
        }
    }
    context->registry.r_lightView.value = false;
    renderer->setLightViewLegend(nullptr);
    EXPECT_EQ(validationErrors(), "");
}

// A change of the sun (a view restored from the host brings the host's time and place) sets the
// views' exposure at once on the next frame, instead of letting it adapt from the old scene over
// many frames; later frames adapt gradually again.
TEST_F(RendererTest, AChangedSunSetsTheExposureAtOnce)
{
    // The exposure is measured on this frame's picture alone, without the temporal history.
    context->registry.r_tempAa.value = false;
    sceneBounds = Aabb(glm::vec3(-0.5f, -0.5f, -0.1f), glm::vec3(0.5f, 0.5f, 0.1f));
    const auto exposure = [this] { return renderer->getRenderInstance(0).getAutoExposure().downloadExposure().x; };
    timeOfDay->setSunVec(glm::vec3(0.0f, 0.5f, 1.0f));
    frame();
    mode->interrupt(InterruptionRequest::MOVEMENT);
    frame();
    const float day = exposure();

    timeOfDay->setSunVec(glm::vec3(0.0f, 0.05f, 1.0f));
    mode->interrupt(InterruptionRequest::MOVEMENT);
    frame();
    const float dusk = exposure();
    EXPECT_GT(dusk, day * 1.5f) << "a dimmer scene is exposed longer";
    mode->interrupt(InterruptionRequest::MOVEMENT);
    frame();
    EXPECT_NEAR(exposure(), dusk, dusk * 0.02f) << "the first frame after the change took the whole step";
    EXPECT_EQ(validationErrors(), "");
}

// A cut to another view (a view set without transition, the end of a fly-to) is exposed at once
// when asked for; without that the exposure adapts from the old view over many frames.
TEST_F(RendererTest, ACutToADarkerViewIsExposedAtOnceWhenAskedFor)
{
    const auto facing = [](float x) {
        world::Camera camera(1.5707964f, CameraParams::HORIZONTAL, Size, {0.05f, 100.0f});
        camera.setupViewMatrix(glm::vec3(x, 0.0f, 0.6f), glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
        return camera;
    };
    renderer.reset();
    scene = std::make_unique<QuadScene>(
        executor(), m_allocator,
        std::vector<QuadScene::Quad>{{glm::translate(glm::mat4(1.0f), glm::vec3(-3.0f, 0.0f, 0.0f)), glm::vec3(1.0f)},
                                     {glm::translate(glm::mat4(1.0f), glm::vec3(3.0f, 0.0f, 0.0f)), glm::vec3(0.03f)}});
    sceneBounds = Aabb(glm::vec3(-4.0f, -1.0f, -0.1f), glm::vec3(4.0f, 1.0f, 0.1f));
    renderer = std::make_unique<Renderer>(context->registry, context->errorState, context->filesystem, *mode, *scene,
                                          *timeOfDay, sceneBounds, m_allocator, executor(), NdcConverter::VULKAN);
    renderer->initialize({Size});
    timeOfDay->setSunVec(glm::vec3(0.0f, 0.5f, 1.0f));
    const auto exposure = [this] { return renderer->getRenderInstance(0).getAutoExposure().downloadExposure().x; };
    const auto show = [&](float x) {
        camera->updateCurrentCameras(facing(x), facing(x));
        mode->interrupt(InterruptionRequest::MOVEMENT);
        frame();
        return exposure();
    };
    // The first frame draws the sun's shadow map: the white quad is lit from the second on.
    show(-3.0f);
    renderer->requestInstantExposure();
    const float white = show(-3.0f);
    ASSERT_NEAR(show(-3.0f), white, white * 0.02f) << "settled on the white quad";

    const float gradual = show(3.0f);
    EXPECT_LT(gradual, white * 2.0f) << "without a request the dark quad's exposure is reached over many frames";
    renderer->requestInstantExposure();
    show(-3.0f);
    renderer->requestInstantExposure();
    const float cut = show(3.0f);
    EXPECT_GT(cut, white * 5.0f) << "the dark quad is exposed at once";
    EXPECT_NEAR(show(3.0f), cut, cut * 0.02f) << "and stays so";
    EXPECT_EQ(validationErrors(), "");
}

// The render-target debug view labels each of its tiles in the screen text, under the tile's
// middle: the target's name and the view parameter, for the frame that drew them.
TEST_F(RendererTest, TheDebugViewLabelsItsTilesInTheScreenText)
{
    context->registry.fb_showRt.set("GBuffer-AlbedoMaterial GBuffer-Normal -UINT_RGB", SignalingMode::Emit);
    frame();
    const std::vector<overlay::ScreenMessage>& messages = renderer->getScreenText()->getScreenMessages();
    struct Label {
        const char* text;
        float x;
    };
    for (const Label& label :
         {Label{"GBuffer-AlbedoMaterial UINT_RGB", 0.25f}, Label{"GBuffer-Normal UINT_RGB", 0.75f}}) {
        const auto found = std::find_if(messages.begin(), messages.end(),
                                        [&](const overlay::ScreenMessage& m) { return m.text == label.text; });
        ASSERT_NE(found, messages.end()) << label.text;
        EXPECT_TRUE(found->hasPosition);
        EXPECT_FLOAT_EQ(found->screenPosition.x, label.x) << label.text;
        EXPECT_FLOAT_EQ(found->screenPosition.y, 0.9f);
    }
    renderer->postFrameUpdate();
    context->registry.fb_showRt.set("", SignalingMode::Emit);
    frame();
    EXPECT_TRUE(renderer->getScreenText()->getScreenMessages().empty()) << "shown for the frame that drew the tiles";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(RendererTest, RenderInstancesBeyondTheCountAreRefused)
{
    EXPECT_NO_THROW(renderer->getRenderInstance(0));
    EXPECT_THROW(renderer->getRenderInstance(1), std::out_of_range);
}

// The views' focal plane marking learns of the focus and the amount the camera was given.
TEST_F(RendererTest, AChangedFocusShowsTheFocalPlaneWhileDepthOfFieldIsOn)
{
    CVarRegistry& registry = context->registry;
    // Frames here may take longer than the second the marking shows: the time stands still.
    renderer->getRenderInstance(0).getDofIndicator().setClock([] { return 50.0; });
    const auto changeCamera = [&](CVarFloat& variable, float value) {
        variable.set(value, SignalingMode::Emit);
        camera->update();
        frame();
        return renderer->getRenderInstance(0).getDofIndicator().isVisible();
    };
    EXPECT_FALSE(changeCamera(registry.r_dofFocal, 3.0f)) << "depth of field off";
    EXPECT_TRUE(changeCamera(registry.r_dof, 0.5f)) << "on, and the focus changed a frame ago";
    EXPECT_FALSE(changeCamera(registry.r_dof, 0.0f)) << "off again";
}

} // namespace renderertest
} // namespace vistrel::renderer::rl::testing
