// Artificial lights with ray-traced shadows on the device's ray-tracing pipeline: a ground with
// a small blocker above it, lit by a point or a spot light to one side. The scene's acceleration
// structure comes from the hardware updater, built on its own thread through a job runner that
// the test pumps as a frame would. Validation layer on.

#include "FrameTestSupport.h"
#include "LightPassTestFixture.h"

#include "../../vulkan/tests/RayTracingTestSupport.h"

#include "rl/bvh/VulkanRaytracingAccelerationStructureUpdateManager.h"

#include "rhi/GPUJobRunner.h"
#include "world/lights/PointLight.h"
#include "world/lights/SpotLight.h"

#include <glm/gtc/matrix_transform.hpp>

#include <chrono>
#include <thread>

namespace vistrel::renderer::rl::testing {
namespace {

using lighttest::Size;
using Updater = vulkan::VulkanRaytracingAccelerationStructureUpdateManager;
using ChangeInfo = world::ModificationInfo::ChangeInfo;

// The ground quad (4 x 4 at z = 0) and the blocker (0.4 x 0.4 at height 0.5 over the origin).
const glm::mat4 Ground = glm::scale(glm::mat4(1.0f), glm::vec3(4.0f));
glm::mat4 blockerAt(const glm::vec3& position)
{
    return glm::translate(glm::mat4(1.0f), position) * glm::scale(glm::mat4(1.0f), glm::vec3(0.4f));
}
const glm::vec3 BlockerHome(0.0f, 0.0f, 0.5f);
// Lights stand to the blocker's left at (-1, 0, 1.5): its shadow falls on x in [0.2, 0.8],
// beside the blocker's own image (x within +-0.27 seen from the camera at height 2).
const glm::vec3 LightPosition(-1.0f, 0.0f, 1.5f);
const world::EntityId GroundId(uint64_t(11));
const world::EntityId BlockerId(uint64_t(12));

std::shared_ptr<meshes::IndexedMesh> unitQuad()
{
    auto mesh = std::make_shared<meshes::IndexedMesh>();
    mesh->getVertices() = {{-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}};
    mesh->getIndices() = {0, 1, 2, 0, 2, 3};
    return mesh;
}

class RayTracedLightsTest : public lighttest::DeferredLightsTest {
protected:
    void SetUp() override
    {
        deviceSetup = [](vulkan::Device& made) {
            made.addRequiredDeviceExtension(vulkan::ExtensionSupportFlags(vulkan::testing::RayTracingExtensionGroup));
        };
        DeferredLightsTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(device().isUsingHardwareAcceleratedRaytracing());
        // Shader texts get the Vulkan header (ray-tracing stages need it), as the renderer sets it.
        context->errorState.setGraphicsApiMode(rhi::GraphicsApiMode::VULKAN);
        // The scene the G-buffer shows: the ground and the blocker at its home.
        instance.reset();
        scene = std::make_unique<QuadScene>(
            executor(), m_allocator,
            std::vector<QuadScene::Quad>{{Ground, glm::vec3(1.0f)}, {blockerAt(BlockerHome), glm::vec3(1.0f)}});
        instance = std::make_unique<RenderInstance>(executor(), m_renderTargets, *scene, m_allocator, context->registry,
                                                    *mode, nullptr);
        instance->initialize(Size);
        instance->setCamera(frontCamera(Size), nullptr, 1.0f, 1.0f);
        jobs = std::make_unique<rhi::GPUJobRunner>(std::chrono::seconds(1), std::chrono::seconds(1), executor());
        updater = std::make_shared<Updater>(
            "Sun BVH updater", m_allocator, [this] { return geometry(); }, executor(), context->registry, 13,
            buildMutex, jobs.get(), 0xB5B5B5B5);
        updater->setDevice(&device());
        updater->startBuildThread();
    }
    void TearDown() override
    {
        if (updater) {
            updater->abortRunningConstruction(nullptr);
            updater->joinBuildThread();
            updater.reset();
        }
        jobs.reset();
        DeferredLightsTest::TearDown();
    }

    std::vector<bvh::BvhModelInstance> geometry() const
    {
        return {{quad, Ground, GroundId}, {quad, blockerAt(blocker), BlockerId}};
    }

    // Frames until a build the trigger requested has been taken over; true when one was.
    bool runFramesUntilBuilt(const std::vector<ChangeInfo>& changes, bool force)
    {
        const uint32_t before = updater->getASData(Updater::BvhInstance::Primary).version;
        const world::Camera& camera = instance->getCurrentCamera();
        if (!updater->triggerUpdateIfRequired(camera, *mode, changes, force)) {
            return false;
        }
        for (int frame = 0; frame < 2000; ++frame) {
            jobs->executeJobs();
            updater->triggerUpdateIfRequired(camera, *mode, {}, false);
            if (updater->getASData(Updater::BvhInstance::Primary).version != before && updater->isReadyForUse()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    // The frame's tiled step through the entry point with every input; answers the light buffer.
    std::vector<glm::vec4> shadeFrame(const std::shared_ptr<bvh::AccelerationStructureUpdaterBase>& structures)
    {
        for (auto& manager : managers.values) {
            manager->updateLightGpuData();
        }
        GBuffer gBuffer = instance->fillGBuffer();
        instance->fillDepthNormalCache(gBuffer);
        rhi::RenderTarget target = clearedLightTarget();
        tiledShading().setLightSources(managerSet(), nullptr);
        const auto depthNormals = instance->getDepthNormalCache().getTexture(DepthNormal::LAST_DEPTH_NORMAL);
        tiled->tiledShading(target, gBuffer,
                            rhi::RenderTarget(std::static_pointer_cast<rhi::TextureBase>(depthNormals)),
                            rhi::RenderTarget(), nullptr, *mode, false, structures, instance->getCurrentCamera());
        return readColours(target);
    }

    void addSideLight(world::LightType type)
    {
        const glm::vec3 towardsShadow = glm::normalize(glm::vec3(0.5f, 0.0f, 0.0f) - LightPosition);
        if (type == world::LightType::Spot) {
            addLight<world::SpotLight>(LightPosition, 8.0f, 4.0f, towardsShadow);
        } else {
            addLight<world::PointLight>(LightPosition, 8.0f, 4.0f, towardsShadow);
        }
    }

    static float at(const std::vector<glm::vec4>& image, const glm::vec2& ground)
    {
        const glm::uvec2 pixel = pixelOf(ground);
        return image[pixel.y * Size.x + pixel.x].r;
    }
    // Ground pixels away from the blocker's image and its shadow.
    static bool awayFromBlocker(uint32_t column, uint32_t row, const glm::vec3& blockerPosition)
    {
        const glm::vec3 p = groundPoint(column, row);
        return std::abs(p.y - blockerPosition.y) > 0.6f || p.x < -0.6f || p.x > 1.1f;
    }

    std::shared_ptr<meshes::IndexedMesh> quad = unitQuad();
    glm::vec3 blocker = BlockerHome;
    std::mutex buildMutex;
    std::unique_ptr<rhi::GPUJobRunner> jobs;
    std::shared_ptr<Updater> updater;
};

TEST_F(RayTracedLightsTest, TracedShadowsDarkenTheGroundBehindTheBlockerAndMatchTheAnalyticPathElsewhere)
{
    context->registry.r_rtxArtificialLightsMode.set(0, SignalingMode::Emit);
    ASSERT_TRUE(runFramesUntilBuilt({}, true));
    ASSERT_TRUE(updater->hasValidAccelerationStructure(1));
    for (const world::LightType type : {world::LightType::Point, world::LightType::Spot}) {
        SCOPED_TRACE(type == world::LightType::Point ? "point light" : "spot light");
        for (auto& manager : managers.values) {
            manager->clear();
        }
        addSideLight(type);
        const std::vector<glm::vec4> analytic = shadeFrame(nullptr);
        EXPECT_EQ(tiled->getShadingPassesRun(type), 1);
        EXPECT_EQ(tiled->getRayTracedPassesRun(type), 0);
        const std::vector<glm::vec4> traced = shadeFrame(updater);
        EXPECT_EQ(tiled->getRayTracedPassesRun(type), 1);
        EXPECT_EQ(tiled->getShadingPassesRun(type), 0);
        ASSERT_EQ(traced.size(), analytic.size());

        const glm::vec2 shadow(0.55f, 0.05f);
        EXPECT_GT(at(analytic, shadow), 0.05f) << "the light reaches the shadowed spot without the blocker";
        EXPECT_LT(at(traced, shadow), 0.02f * at(analytic, shadow)) << "the blocker hides the light";
        int compared = 0;
        for (uint32_t row = 0; row < Size.y; ++row) {
            for (uint32_t column = 0; column < Size.x; ++column) {
                if (!awayFromBlocker(column, row, BlockerHome)) {
                    continue;
                }
                const float expected = analytic[row * Size.x + column].r;
                EXPECT_NEAR(traced[row * Size.x + column].r, expected, 0.01f * expected + 0.002f)
                    << "pixel " << column << ", " << row;
                compared += expected > 0.01f;
            }
        }
        EXPECT_GT(compared, 100);
    }
}

TEST_F(RayTracedLightsTest, WithoutABuiltStructureTheAnalyticPathShades)
{
    addSideLight(world::LightType::Point);
    const std::vector<glm::vec4> without = shadeFrame(nullptr);
    // The updater exists but has built nothing yet.
    ASSERT_FALSE(updater->hasValidAccelerationStructure(1));
    const std::vector<glm::vec4> notBuilt = shadeFrame(updater);
    EXPECT_EQ(tiled->getShadingPassesRun(world::LightType::Point), 1);
    EXPECT_EQ(tiled->getRayTracedPassesRun(world::LightType::Point), 0);
    EXPECT_EQ(notBuilt, without);
    const glm::vec2 shadow(0.55f, 0.05f);
    EXPECT_GT(at(notBuilt, shadow), 0.05f) << "no shadow without shadow maps or a structure";
}

TEST_F(RayTracedLightsTest, StochasticModeWritesItsThreeImages)
{
    context->registry.r_rtxArtificialLightsMode.set(1, SignalingMode::Emit);
    ASSERT_TRUE(runFramesUntilBuilt({}, true));
    addSideLight(world::LightType::Point);
    const std::vector<glm::vec4> lightBuffer = shadeFrame(updater);
    const auto& images = tiled->getRayTracedImages();
    for (const rhi::RenderTarget& image : images) {
        ASSERT_TRUE(image.isValid());
    }
    const std::vector<glm::vec4> analytic = readColours(images[0]);
    const std::vector<glm::vec4> shadowed = readColours(images[1]);
    const std::vector<glm::vec4> unshadowed = readColours(images[2]);
    const glm::vec2 shadow(0.55f, 0.05f);
    const glm::vec2 open(-1.2f, -1.2f);
    EXPECT_GT(at(analytic, shadow), 0.05f);
    EXPECT_NEAR(at(unshadowed, shadow), at(analytic, shadow), 0.01f * at(analytic, shadow));
    EXPECT_LT(at(shadowed, shadow), 0.02f * at(unshadowed, shadow)) << "darker behind the blocker";
    EXPECT_GT(at(analytic, open), 0.01f);
    EXPECT_NEAR(at(shadowed, open), at(unshadowed, open), 0.01f * at(unshadowed, open)) << "lit in the open";
    // The frame's tail turns them into light: the analytic light in the open and less behind the
    // blocker. The edge-aware filter reads a shadow a few pixels wide as noise and softens it.
    EXPECT_LT(at(lightBuffer, shadow), 0.9f * at(analytic, shadow));
    EXPECT_NEAR(at(lightBuffer, open), at(analytic, open), 0.1f * at(analytic, open));
    EXPECT_TRUE(tiled->getStochasticShadowedHistory().isValid()) << "the accumulated image is kept for the next frame";
}

TEST_F(RayTracedLightsTest, WithoutTheFilterTheStochasticTailAddsNoLightBehindTheBlocker)
{
    context->registry.r_rtxArtificialLightsMode.set(1, SignalingMode::Emit);
    context->registry.r_rtxArtificialLightsFilter.set(false, SignalingMode::Emit);
    ASSERT_TRUE(runFramesUntilBuilt({}, true));
    addSideLight(world::LightType::Point);
    const std::vector<glm::vec4> lightBuffer = shadeFrame(updater);
    const std::vector<glm::vec4> analytic = readColours(tiled->getRayTracedImages()[0]);
    const glm::vec2 shadow(0.55f, 0.05f);
    const glm::vec2 open(-1.2f, -1.2f);
    EXPECT_LT(at(lightBuffer, shadow), 0.05f * at(analytic, shadow));
    EXPECT_NEAR(at(lightBuffer, open), at(analytic, open), 0.02f * at(analytic, open));
}

TEST_F(RayTracedLightsTest, MovingTheBlockerRebuildsTheStructureAndMovesTheShadow)
{
    context->registry.r_rtxArtificialLightsMode.set(0, SignalingMode::Emit);
    ASSERT_TRUE(runFramesUntilBuilt({}, true));
    addSideLight(world::LightType::Point);
    const glm::vec2 before(0.55f, 0.05f);
    const glm::vec2 after(0.55f, 1.5f); // seen from the light, y grows by half from the blocker to the ground
    const std::vector<glm::vec4> first = shadeFrame(updater);
    EXPECT_LT(at(first, before), 0.01f);
    EXPECT_GT(at(first, after), 0.05f);

    // Nothing calls for a build without a change; a removal of an entity the structure does not
    // hold neither.
    EXPECT_FALSE(updater->triggerUpdateIfRequired(instance->getCurrentCamera(), *mode, {}, false));
    EXPECT_FALSE(updater->triggerUpdateIfRequired(
        instance->getCurrentCamera(), *mode,
        {ChangeInfo{world::ModificationInfo::ModelInstances, world::ModificationInfo::Operation::Removed,
                    world::EntityId(uint64_t(99))}},
        false));

    blocker = BlockerHome + glm::vec3(0.0f, 1.0f, 0.0f);
    ASSERT_TRUE(runFramesUntilBuilt(
        {ChangeInfo{world::ModificationInfo::ModelInstances, world::ModificationInfo::Operation::Modified, BlockerId}},
        false));
    const std::vector<glm::vec4> second = shadeFrame(updater);
    EXPECT_GT(at(second, before), 0.05f) << "the old shadow is gone";
    EXPECT_LT(at(second, after), 0.01f) << "the shadow follows the blocker";
    EXPECT_EQ(updater->getCachedBottomLevelCount(), 1u) << "both quads share one bottom level";
    EXPECT_EQ(updater->getCompactionCount(), 1u) << "the shared bottom level was compacted once, then reused";
}

TEST_F(RayTracedLightsTest, AbortingARequestedBuildKeepsItsChangesForTheNextTrigger)
{
    const std::vector<ChangeInfo> added = {
        ChangeInfo{world::ModificationInfo::ModelInstances, world::ModificationInfo::Operation::Added, BlockerId}};
    ASSERT_TRUE(updater->triggerUpdateIfRequired(instance->getCurrentCamera(), *mode, added, false));
    // The build waits for its job, which only this thread runs: the abort ends it.
    updater->abortRunningConstruction(nullptr);
    EXPECT_FALSE(updater->hasValidAccelerationStructure(1));
    EXPECT_TRUE(runFramesUntilBuilt({}, false)) << "the aborted request's change asks again";
    EXPECT_TRUE(updater->hasValidAccelerationStructure(1));
    EXPECT_TRUE(updater->hasValidAccelerationStructure(0));
    EXPECT_FALSE(updater->hasValidAccelerationStructure(2));
}

TEST(RaysPerLightTest, TheRayCountFollowsTheMaximumTheQualityAndTheAccumulation)
{
    const struct {
        int maxRays;
        bool capturing;
        bool interrupted;
        float rays;
    } cases[] = {
        {4, true, false, 16.0f}, // captures: sqrt(4) x 8
        {1, true, false, 8.0f}, // at least one ray, x 8
        {4, false, true, 2.0f}, // an interrupted frame: sqrt(4) alone
        {4, false, false, 8.0f}, // resting: sqrt(4) x 4
        {64, false, true, 8.0f}, // the largest maximum
        {2, false, true, std::sqrt(2.0f)},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(lighting::TiledLightShading::RaysPerLight(c.maxRays, 8, 4, c.capturing, c.interrupted), c.rays)
            << c.maxRays << " " << c.capturing << " " << c.interrupted;
    }
}

} // namespace
} // namespace vistrel::renderer::rl::testing
