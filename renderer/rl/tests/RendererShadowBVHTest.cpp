// The frame renderer's shadow updater on a ray-tracing device: made while ray-traced shadows are
// asked for, handed to the render instances, built over the world's models within a few frames,
// dropped when they are switched off, kept away after a build ran out of memory until the
// shadows are started again, and built ahead for a video at a fixed frame rate.

#include "RayTracingRendererTest.h"

#include "rl/bvh/VulkanRaytracingAccelerationStructureUpdateManager.h"
#include "rl/frame/CaptureFrameSink.h"

namespace vistrel::renderer::rl::testing {
namespace {

constexpr glm::uvec2 FrameSize{32, 32};

class RendererShadowBVHTest : public RayTracingRendererTest {
protected:
    void SetUp() override
    {
        if (!setUpRayTracingWorld(FrameSize)) {
            return;
        }
        world::MaterialParams params;
        addUnitCubeWorld("ShadowBvhCube", params, world::EntityId(world::EntityIDType::Api, 43, 0),
                         world::EntityId(world::EntityIDType::Api, 43, 1));
        makeRenderer();
        // These follow the updater's life, not its choice: with the culling off it is built over
        // the whole world whatever the sun and the lights reach.
        context->registry.r_rtxShadowCulling.value = false;
        // The shadow updater alone: no GI updater builds beside it.
        renderer->setGlobalIllumination(false);
    }
    const std::shared_ptr<bvh::AccelerationStructureUpdaterBase>& instanceUpdater() const
    {
        return renderer->getRenderInstance(0).getShadowBVHUpdater();
    }
};

TEST_F(RendererShadowBVHTest, TheShadowUpdaterLivesWhileRayTracedShadowsAreAskedFor)
{
    frame();
    EXPECT_FALSE(renderer->getShadowBVHUpdater()) << "both variables are 0";
    EXPECT_FALSE(renderer->isUpdatingAnyBvh(nullptr));
    EXPECT_FALSE(instanceUpdater());

    context->registry.r_rtxArtificialLights.set(1, SignalingMode::Emit);
    frame();
    ASSERT_TRUE(renderer->getShadowBVHUpdater());
    EXPECT_EQ(renderer->getShadowBVHUpdater()->getName(), "Sun BVH updater");
    EXPECT_EQ(instanceUpdater(), renderer->getShadowBVHUpdater());
    EXPECT_TRUE(renderer->getRenderInstance(0).useRaytracedArtificialLightsShadows());
    EXPECT_TRUE(renderer->isUpdatingAnyBvh(nullptr));
    ASSERT_TRUE(framesUntilBuilt()) << "the build over the world's cube is taken over";
    EXPECT_FALSE(renderer->isUpdatingAnyBvh(nullptr));
    const auto* hardware = dynamic_cast<const vulkan::VulkanRaytracingAccelerationStructureUpdateManager*>(
        renderer->getShadowBVHUpdater().get());
    ASSERT_TRUE(hardware);
    EXPECT_EQ(hardware->getASData(bvh::AccelerationStructureUpdaterBase::BvhInstance::Primary).instanceCount, 1u);

    context->registry.r_rtxArtificialLights.set(0, SignalingMode::Emit);
    frame();
    EXPECT_FALSE(renderer->getShadowBVHUpdater());
    EXPECT_FALSE(instanceUpdater());

    context->registry.r_rtxSunLight.set(1, SignalingMode::Emit);
    frame();
    EXPECT_TRUE(renderer->getShadowBVHUpdater()) << "the sun's variable asks for it too";
    // Before a world switch the running build stops; at shut-down the updater goes.
    renderer->preSwitchBuffer(nullptr);
    frame();
    renderer->onShutdown();
    EXPECT_FALSE(renderer->getShadowBVHUpdater());
    EXPECT_EQ(renderer->getRenderInstanceCount(), 0u) << "the views go with it";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(RendererShadowBVHTest, AfterAnOutOfMemoryStopNoUpdaterComesBackUntilTheShadowsAreStarted)
{
    expectsRendererError = true;
    context->registry.r_rtxArtificialLights.set(1, SignalingMode::Emit);
    frame();
    ASSERT_TRUE(renderer->getShadowBVHUpdater());
    renderer->stopRayTracedSunShadows();
    EXPECT_FALSE(renderer->getShadowBVHUpdater());
    EXPECT_FALSE(instanceUpdater());
    EXPECT_EQ(context->errorState.getLastErrorType(),
              rhi::RendererErrorState::ErrorStateType::ResourceAllocationNonFatal);
    EXPECT_EQ(context->errorState.getLastErrorDescription(), "Ray traced sun shadow BVH build out of memory.");
    context->registry.r_rtxSunLight.set(1, SignalingMode::Emit);
    frame();
    EXPECT_FALSE(renderer->getShadowBVHUpdater()) << "stopped until started again";

    static int status = -1;
    EXPECT_TRUE(renderer->setOnRayTracedSunShadowsStatusChangeCallback([](int32_t value) { status = value; }));
    EXPECT_FALSE(renderer->setOnRayTracedSunShadowsStatusChangeCallback([](int32_t) {})) << "the first one stays";
    renderer->startRayTracedSunShadows();
    EXPECT_EQ(status, 1);
    frame();
    EXPECT_TRUE(renderer->getShadowBVHUpdater());
    EXPECT_TRUE(instanceUpdater());
    renderer->stopRayTracedSunShadows();
    EXPECT_EQ(status, 0) << "the callback hears of the stop";
}

// A video at a fixed frame rate whose next update is seen from (4, 1, 3).
class FixedRateVideoSink : public ICaptureFrameSink {
public:
    bool isCaptureFrameComplete(bool) const override { return false; }
    void onCaptureFrameFinished(const capture::CaptureTextures&, size_t, rhi::RenderExecutor&) override {}
    bool isCaptureActive() const override { return true; }
    bool isCapturingFixedFPSVideo() const override { return true; }
    uint32_t getNumFinishedVideoFrames() const override { return 15; }
    bool getCameraForNextBvhUpdate(world::Camera& camera) const override
    {
        camera = world::Camera(1.5707964f, CameraParams::HORIZONTAL, glm::uvec2(1, 1), glm::vec2(0.05f, 2000.0f));
        camera.setupViewMatrix(Ahead, glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
        return true;
    }
    static constexpr glm::vec3 Ahead{4.0f, 1.0f, 3.0f};
};

TEST_F(RendererShadowBVHTest, AFixedRateVideosStructureIsBuiltForTheCameraOfItsNextUpdate)
{
    FixedRateVideoSink video;
    renderer->setCaptureFrameSink(&video);
    context->registry.r_rtxSunLight.set(1, SignalingMode::Emit);
    ASSERT_TRUE(framesUntilBuilt());
    const auto& built = renderer->getShadowBVHUpdater()->getCurrentParameters();
    EXPECT_NEAR(glm::distance(built.camera.getPosition(), FixedRateVideoSink::Ahead), 0.0f, 1e-4f);
    EXPECT_GT(glm::distance(renderer->getMainCamera().getPosition(), FixedRateVideoSink::Ahead), 1.0f)
        << "not the frame's own camera";
    // 30 frames a second and an update every 2 s: 15 of the 60 frames of the interval are done.
    EXPECT_FLOAT_EQ(renderer->getShadowBVHUpdater()->getBvhIntervalBlending(), 0.75f);
    renderer->setCaptureFrameSink(nullptr);
    frame();
    EXPECT_EQ(renderer->getShadowBVHUpdater()->getBvhIntervalBlending(), 0.0f) << "the capture is over";
    EXPECT_EQ(validationErrors(), "");
}

} // namespace
} // namespace vistrel::renderer::rl::testing
