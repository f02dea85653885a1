// What the frame renderer readies before the views run, driven frame by frame over a world on the
// device: which local shadow maps a frame redraws (the wind moving what a light sees, a changed
// scene, a capture's start), the frames held back while the physics world is busy, and the sun
// pinned to a loaded sky box's brightest spot.

#include "SceneWorldTest.h"

#include "rl/renderer/Renderer.h"

#include "control/camera/CameraControl.h"
#include "cvars/CVarRegistry.h"
#include "textures/cubemaps/CubemapManager.h"
#include "world/lights/LightDescription.h"
#include "world/time/TimeOfDay.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <future>
#include <stdexcept>
#include <string>
#include <vector>

namespace vistrel::renderer::rl::testing {
namespace framepreparation {

constexpr glm::uvec2 Size{16, 16};
const world::EntityId Model(world::EntityIDType::Api, 41, 0);
const world::EntityId Blocker(world::EntityIDType::Api, 41, 1);
const world::EntityId MovedBlocker(world::EntityIDType::Api, 41, 2);
const world::EntityId Spot(world::EntityIDType::Api, 41, 3);

// Records what the frame pipeline asks of a capture.
struct FakeCapture : ICaptureFrameSink {
    bool isCaptureFrameComplete(bool) const override { return false; }
    void onCaptureFrameFinished(const capture::CaptureTextures&, size_t, rhi::RenderExecutor&) override {}
    bool isCaptureActive() const override { return active; }
    bool isHQCapture() const override { return hq; }
    bool isPendingRequestHQCapture() const override { return false; }
    bool isPanoramaActive() const override { return false; }
    bool isPreparingCapture() const override { return false; }
    bool active = false;
    bool hq = false;
};

class FramePreparationTest : public SceneWorldTest {
protected:
    void SetUp() override
    {
        SceneWorldTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        context->registry.r_renderingResolution.set(glm::ivec2(Size), SignalingMode::Emit);
        makeSceneWorld();
        world::MaterialParams grey;
        grey.albedoColor = Color(0.5f, 0.5f, 0.5f);
        addUnitCubeWorld("FramePreparationGrey", grey, Model, Blocker);
        // A spot light above the cube, shining down on it; it sees objects that move.
        world::LightDescription spot;
        spot.lightDistribution = 3;
        spot.position = glm::vec3(0.0f, 0.0f, 1.5f);
        spot.rotation =
            glm::mat3(glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(1.0f, 0.0f, 0.0f));
        spot.intensity = 50.0f;
        ASSERT_TRUE(theWorld->addLight(Spot, spot));
        switchWorld();
        for (const auto& [id, light] : scene->getLightManager().getEntities()) {
            light->setSeesDynamicObjects(true);
        }
        mode = std::make_unique<RenderingMode>(context->registry);
        timeOfDay = std::make_unique<world::TimeOfDay>(context->registry);
        renderer =
            std::make_unique<Renderer>(context->registry, context->errorState, context->filesystem, *mode, *scene,
                                       *timeOfDay, bounds, m_allocator, executor(), NdcConverter::VULKAN);
        renderer->setLightManager(&scene->getLightManager());
        renderer->setPhysics(physicsWorld.get());
        renderer->setCaptureFrameSink(&capture);
        renderer->initialize({Size});
        // The restarts of frame accumulation that global illumination asks for while its first
        // structures are built are not what these cases watch.
        renderer->setGlobalIllumination(false);
        camera = std::make_unique<::vistrel::control::CameraControl>(
            context->registry, [this] { return frameIndex; }, bounds);
        // The camera stands still: its last two frames saw the same.
        camera->updateCurrentCameras(frontCamera(Size), frontCamera(Size));
        ++frameIndex;
        camera->updateCurrentCameras(frontCamera(Size), frontCamera(Size));
        ASSERT_FALSE(camera->wasCameraModified(1e-5f, 1.745e-5f));
    }
    void TearDown() override
    {
        renderer.reset();
        timeOfDay.reset();
        SceneWorldTest::TearDown();
    }

    void switchWorld()
    {
        theWorld->switchBufferInNextFrame(world::World::SwitchCallback());
        scene->preFrameUpdate(true);
        theWorld->switchBuffer();
        scene->onUpdateData(nullptr);
    }
    void blowWind(float strength) { scene->updateWind(glm::vec3(1.0f, 0.0f, 0.0f), strength, 1.0f / 60.0f); }

    // One frame as the render loop drives it; answers how many local shadow maps it queued.
    size_t frame()
    {
        ++frameIndex;
        renderer->prepareFrame(*camera, true, Size);
        const size_t queued = renderer->getLocalShadows().getQueuedLightCount();
        mode->processInterruptions(1.0f / 60.0f, capture.active, capture.hq, true, 1.0f);
        renderer->startPipeline(*camera, nullptr);
        scene->preFrameUpdate(true);
        return queued;
    }

    FakeCapture capture;
    std::unique_ptr<world::TimeOfDay> timeOfDay;
    std::unique_ptr<Renderer> renderer;
    uint64_t frameIndex = 0;
    Aabb bounds;
    std::unique_ptr<::vistrel::control::CameraControl> camera;
};

// A light that sees moving objects redraws its map every frame only while the wind blows,
// r_lightDynamicShadows is on and the image does not rest.
TEST_F(FramePreparationTest, ALightSeeingTheWindRedrawsItsShadowMapEveryFrameOnlyWithDynamicShadows)
{
    struct Case {
        const char* name;
        bool dynamicShadows;
        float wind;
        int restmode;
        size_t redrawn; // of three frames after the first
    };
    const std::vector<Case> cases{
        {"wind, never resting", true, 10.0f, 0, 3},
        {"dynamic shadows off", false, 10.0f, 0, 0},
        {"no wind", true, 0.0f, 0, 0},
        {"resting, camera still", true, 10.0f, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        context->registry.r_lightDynamicShadows.set(c.dynamicShadows, SignalingMode::Emit);
        context->registry.r_restmode.set(c.restmode, SignalingMode::Emit);
        blowWind(c.wind);
        scene->getLightManager().invalidateShadowMaps();
        EXPECT_EQ(frame(), 1u) << "a stale map is drawn whatever the wind";
        size_t redrawn = 0;
        for (int k = 0; k < 3; ++k) {
            redrawn += frame();
        }
        EXPECT_EQ(redrawn, c.redrawn);
    }
    // A capture's start redraws the map once even while the image rests.
    capture.active = true;
    renderer->notifyCaptureStarted();
    EXPECT_EQ(frame(), 1u);
    EXPECT_EQ(frame(), 0u);
    EXPECT_EQ(validationErrors(), "");
}

// A moved blocker: the light's map is redrawn in the frame after the world switch.
TEST_F(FramePreparationTest, AChangedSceneRedrawsTheLocalShadowMaps)
{
    context->registry.r_lightDynamicShadows.set(false, SignalingMode::Emit);
    EXPECT_EQ(frame(), 1u);
    EXPECT_EQ(frame(), 0u) << "nothing changed";
    ASSERT_EQ(theWorld->removeModelInstance(Blocker), world::WorldResult::OK);
    ASSERT_EQ(theWorld->addModelInstance(MovedBlocker, glm::mat3(1.0f), glm::vec3(0.3f, 0.0f, 0.0f)),
              world::WorldResult::OK);
    theWorld->switchBufferInNextFrame(world::World::SwitchCallback());
    scene->preFrameUpdate(true);
    theWorld->switchBuffer();
    ASSERT_TRUE(scene->onUpdateData(nullptr));
    ASSERT_TRUE(scene->didSceneGeometryChangeThisFrame());
    EXPECT_EQ(frame(), 1u) << "the blocker moved";
    EXPECT_EQ(frame(), 0u);
    context->registry.r_shadowOffsetFactor.set(3.0f, SignalingMode::Emit);
    EXPECT_EQ(frame(), 1u) << "a new depth bias";
    EXPECT_EQ(validationErrors(), "");
}

// While the physics world is still busy a high-quality capture skips the frame; interactive
// frames go on undisturbed (the worker also runs the viewer's own ray casts).
TEST_F(FramePreparationTest, AHighQualityCaptureSkipsFramesWhileThePhysicsWorldIsBusy)
{
    frame();
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // One task runs and blocks the worker; more wait behind it than the periodic steps of a frame.
    physicsWorld->execute(std::function<void()>([released] { released.wait(); }));
    for (int k = 0; k < 4; ++k) {
        physicsWorld->execute(std::function<void()>([] {}));
    }
    ASSERT_TRUE(physicsWorld->isUpdating());

    renderer->prepareFrame(*camera, true, Size);
    EXPECT_EQ(mode->getPendingInterruption(), InterruptionRequest::NONE) << "no capture: the frame goes on";
    mode->processInterruptions(1.0f / 60.0f, false, false, true, 1.0f);
    EXPECT_FALSE(mode->isSkipRenderPipelineFrame());
    renderer->startPipeline(*camera, nullptr);

    capture.active = true;
    capture.hq = true;
    renderer->prepareFrame(*camera, true, Size);
    mode->processInterruptions(1.0f / 60.0f, true, true, true, 1.0f);
    EXPECT_TRUE(mode->isSkipRenderPipelineFrame()) << "a high-quality capture takes no half-ready frame";
    renderer->startPipeline(*camera, nullptr);

    release.set_value();
    physicsWorld->flushTasks();
    capture = FakeCapture{};
    context->registry.r_restmode.set(2, SignalingMode::Emit);
    renderer->prepareFrame(*camera, true, Size);
    EXPECT_EQ(mode->getPendingInterruption(), InterruptionRequest::NONE) << "the physics world is ready";
    mode->processInterruptions(1.0f / 60.0f, false, false, true, 1.0f);
    renderer->startPipeline(*camera, nullptr);
    EXPECT_EQ(validationErrors(), "");
}

// A loaded sky box pins the sun to its brightest spot while r_skyBoxUseSunSpot is on.
TEST_F(FramePreparationTest, ALoadedSkyBoxsBrightestSpotFixesTheSunWithSunSpotOn)
{
    // A long-lat sky, dim above a dark ground, with one bright spot high in the sky.
    const glm::uvec2 size(64, 32);
    std::vector<uint8_t> rgb(size_t(size.x) * size.y * 3);
    for (unsigned line = 0; line < size.y; ++line) {
        for (unsigned x = 0; x < size.x; ++x) {
            const bool spot = line >= 22 && line < 26 && x >= 30 && x < 34;
            std::fill_n(&rgb[(line * size_t(size.x) + x) * 3], 3, spot ? 255 : (line >= size.y / 2 ? 150 : 10));
        }
    }
    const std::filesystem::path file = writeSceneImage("sunspot-sky.png", rgb, size, TextureUtils::PixelFormat::PF_RGB);
    timeOfDay->setHour(9.0f);
    const glm::vec3 before = timeOfDay->getSunVec();
    frame();
    EXPECT_FALSE(timeOfDay->hasFixedSunVec()) << "no sky box loaded";

    context->registry.r_skyBoxFile.set(file.string(), SignalingMode::Emit);
    context->registry.r_skyBoxFromFile.set(true, SignalingMode::Emit);
    frame(); // loads the sky box
    CubemapManager& cubemaps = renderer->getCubemapManager();
    ASSERT_TRUE(cubemaps.isLoadedSkyboxUsed());
    const glm::vec3 spot = glm::normalize(cubemaps.getSkyboxBrightestSpot());
    ASSERT_GT(glm::length(spot - glm::normalize(before)), 0.1f) << "the spot is not where the sun was";
    frame();
    ASSERT_TRUE(timeOfDay->hasFixedSunVec());
    EXPECT_LT(glm::length(glm::normalize(timeOfDay->getSunVec()) - spot), 1e-3f);

    context->registry.r_skyBoxUseSunSpot.set(false, SignalingMode::Emit);
    frame();
    EXPECT_FALSE(timeOfDay->hasFixedSunVec());
    EXPECT_LT(glm::length(timeOfDay->getSunVec() - before), 1e-4f) << "the sun of the time of day is back";
    EXPECT_EQ(validationErrors(), "");
}

// The generated sky is seen through the height fog, as the land below it is; a sky box loaded
// from a file holds its own air in its picture and shows as it is, fog or none.
TEST_F(FramePreparationTest, TheHeightFogVeilsTheGeneratedSkyButNotALoadedSkyBox)
{
    // The sky box is drawn once its redraw interval has passed since the renderer was made: from
    // the first frame on here.
    context->registry.r_skyboxUpdateInterval.value = 0.0f;
    // Ten degrees above the horizon, away from the cube, at the camera's own exposure.
    world::Camera up(glm::radians(30.0f), CameraParams::HORIZONTAL, Size, {0.05f, 100.0f});
    const float pitch = glm::radians(10.0f);
    up.setupViewMatrix(glm::vec3(0.0f, 1.0f, 2.0f), glm::vec3(0.0f, std::sin(pitch), std::cos(pitch)),
                       glm::vec3(0.0f, 1.0f, 0.0f));
    CameraParams fixedExposure;
    fixedExposure.setAutoexposure(false);
    up.updateFromParams(fixedExposure);
    timeOfDay->setSunVec(glm::vec3(1.0f, 0.5f, 0.0f));
    const auto skyAtTheCentre = [&](float fog) {
        context->registry.r_fog.value = fog;
        Renderer::EyeResults results;
        for (int i = 0; i < 4; ++i) {
            ++frameIndex;
            camera->updateCurrentCameras(up, up);
            mode->interrupt(InterruptionRequest::MOVEMENT);
            renderer->prepareFrame(*camera, true, Size);
            mode->processInterruptions(1.0f / 60.0f, false, false, true, 1.0f);
            results = renderer->startPipeline(*camera, nullptr);
        }
        const std::vector<glm::vec4> image = readColours(results[Renderer::EyeSelection::LEFT]);
        return image.empty() ? glm::vec3(-1.0f) : glm::vec3(image[(Size.y / 2) * Size.x + Size.x / 2]);
    };
    const glm::vec3 clear = skyAtTheCentre(0.0f);
    const glm::vec3 fogged = skyAtTheCentre(1.0f);
    EXPECT_GT(glm::distance(clear, fogged), 0.03f) << "the generated sky through dense fog";

    // A sky box of one dim grey above a darker ground.
    const glm::uvec2 size(16, 8);
    std::vector<uint8_t> rgb(size_t(size.x) * size.y * 3);
    for (unsigned line = 0; line < size.y; ++line) {
        std::fill_n(&rgb[line * size_t(size.x) * 3], size.x * 3, line >= size.y / 2 ? 150 : 40);
    }
    context->registry.r_skyBoxFile.set(
        writeSceneImage("fog-sky.png", rgb, size, TextureUtils::PixelFormat::PF_RGB).string(), SignalingMode::Emit);
    context->registry.r_skyBoxFromFile.set(true, SignalingMode::Emit);
    frame(); // loads the sky box
    ASSERT_TRUE(renderer->getCubemapManager().isLoadedSkyboxUsed());
    const glm::vec3 loadedClear = skyAtTheCentre(0.0f);
    const glm::vec3 loadedFogged = skyAtTheCentre(1.0f);
    EXPECT_GT(glm::distance(loadedClear, clear), 0.03f) << "the loaded sky box shows";
    EXPECT_LT(glm::distance(loadedClear, loadedFogged), 1e-3f) << "the loaded sky box is not fogged";
    EXPECT_EQ(validationErrors(), "");
}

// A GPU job queued with the renderer runs within the next frame.
TEST_F(FramePreparationTest, AQueuedGpuJobRunsInTheNextFrame)
{
    int runs = 0;
    std::future<rhi::IJobScheduler::Microseconds> done = renderer->getJobScheduler().enqueueUntimedJob(
        [&runs](rhi::RenderExecutor&) {
            ++runs;
            return false;
        },
        "FramePreparationJob", 7);
    EXPECT_EQ(runs, 0);
    frame();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(done.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_EQ(validationErrors(), "");
}

// Shutting down destroys the views; the renderer stays safe to ask until it is destroyed.
TEST_F(FramePreparationTest, ShutdownDestroysTheViews)
{
    frame();
    renderer->onShutdown();
    EXPECT_EQ(renderer->getRenderInstanceCount(), 0u);
    EXPECT_THROW(renderer->getMainCamera(), std::out_of_range);
    renderer->prepareFrame(*camera, true, Size);
    EXPECT_EQ(renderer->getLocalShadows().getQueuedLightCount(), 0u) << "no view, no light ranked";
    EXPECT_EQ(validationErrors(), "");
}

} // namespace framepreparation
} // namespace vistrel::renderer::rl::testing
