/*
 * Sets up a device with ray tracing, has acceleration structures built over a case's geometry and
 * shades single frames with or without them. SetUp makes the scene, render instance, job runner
 * and updater in that order and starts the build thread. runFramesUntilBuilt then asks for a build
 * and runs the queued jobs on the test's thread until a newer version is usable, and shadeFrame
 * hands that structure to the tiled light step and reads the light buffer back. The build thread
 * calls into the fixture for its geometry, so TearDown ends it before the other members go.
 */
#include "RayTracedLightPassTest.h"

#include "../../vulkan/tests/RayTracingTestSupport.h"

#include "rl/bvh/BvhMeshlet.h"
#include "rl/bvh/VulkanRaytracingAccelerationStructureUpdateManager.h"

#include <chrono>
#include <thread>

namespace vistrel::renderer::rl::testing {

std::shared_ptr<meshes::IndexedMesh> unitQuad()
{
    auto mesh = std::make_shared<meshes::IndexedMesh>();
    mesh->getVertices() = {{-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}};
    mesh->getIndices() = {0, 1, 2, 0, 2, 3};
    return mesh;
}

bvh::BvhModelInstance placedMeshlet(const std::shared_ptr<bvh::BvhMeshlet>& meshlet, const glm::mat4& transform,
                                    uint32_t instance)
{
    auto mesh = std::make_shared<meshes::IndexedMesh>();
    for (const bvh::Vertex& vertex : meshlet->vertices) {
        mesh->getVertices().push_back(vertex.position);
    }
    mesh->getIndices() = meshlet->indices;
    bvh::BvhModelInstance placed{mesh, transform, world::EntityId(uint64_t(100 + instance))};
    placed.meshletInstance = instance;
    placed.meshlet = meshlet;
    return placed;
}

void RayTracedLightPassTest::SetUp()
{
    // Set before the base's SetUp, so that the device made there already asks for the ray-tracing
    // extensions.
    deviceSetup = [](vulkan::Device& made) {
        made.addRequiredDeviceExtension(vulkan::ExtensionSupportFlags(vulkan::testing::RayTracingExtensionGroup));
    };
    DeferredLightsTest::SetUp();
    // A fatal assertion in the base ends the base's function alone; without this check the lines
    // below would go on without a usable device.
    if (HasFatalFailure()) {
        return;
    }
    ASSERT_TRUE(device().isUsingHardwareAcceleratedRaytracing());
    // Shader texts get the Vulkan header (ray-tracing stages need it), as the renderer sets it.
    context->errorState.setGraphicsApiMode(rhi::GraphicsApiMode::VULKAN);
    // The instance is made over a reference to the scene, so it goes before the scene is replaced.
    instance.reset();
    scene = makeScene();
    instance = std::make_unique<RenderInstance>(executor(), m_renderTargets, *scene, m_allocator, context->registry,
                                                *mode, nullptr);
    instance->initialize(lighttest::Size);
    instance->setCamera(frontCamera(lighttest::Size), nullptr, 1.0f, 1.0f);
    jobs = std::make_unique<rhi::GPUJobRunner>(std::chrono::seconds(1), std::chrono::seconds(1), executor());
    updater = std::make_shared<Updater>(
        "Sun BVH updater", m_allocator, [this] { return geometry(); }, executor(), context->registry, 13, buildMutex,
        jobs.get(), 0xB5B5B5B5);
    updater->setDevice(&device());
    configureUpdater(*updater);
    updater->startBuildThread();
}

void RayTracedLightPassTest::TearDown()
{
    if (updater) {
        // Abort before join: a build waiting for a job would not end by itself, since no one pumps
        // the runner any more.
        updater->abortRunningConstruction(nullptr);
        updater->joinBuildThread();
        updater.reset();
    }
    // The updater was given a raw pointer to the runner, so the runner goes after it.
    jobs.reset();
    DeferredLightsTest::TearDown();
}

bool RayTracedLightPassTest::runFramesUntilBuilt(const std::vector<ChangeInfo>& changes, bool force)
{
    // Read before the trigger, so that even a build that ends at once counts as newer.
    const uint32_t before = updater->getASData(Updater::BvhInstance::Primary).version;
    const world::Camera& camera = instance->getCurrentCamera();
    if (!updater->triggerUpdateIfRequired(camera, *mode, changes, force)) {
        return false;
    }
    // Each round sleeps 2 ms, so a build that never arrives fails the case after 2000 rounds, four
    // seconds or more, instead of hanging.
    for (int frame = 0; frame < 2000; ++frame) {
        jobs->executeJobs();
        updater->triggerUpdateIfRequired(camera, *mode, {}, false);
        if (updater->getASData(Updater::BvhInstance::Primary).version != before
            && updater->isReadyForUseAt(camera, *mode)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

std::vector<glm::vec4>
RayTracedLightPassTest::shadeFrame(const std::shared_ptr<bvh::AccelerationStructureUpdaterBase>& structures)
{
    for (auto& manager : managers.values) {
        manager->updateLightGpuData();
    }
    GBuffer gBuffer = instance->fillGBuffer();
    instance->fillDepthNormalCache(gBuffer);
    rhi::RenderTarget target = clearedLightTarget();
    tiledShading().setLightSources(managerSet(), nullptr);
    const auto depthNormals = instance->getDepthNormalCache().getTexture(DepthNormal::LAST_DEPTH_NORMAL);
    tiled->tiledShading(target, gBuffer, rhi::RenderTarget(std::static_pointer_cast<rhi::TextureBase>(depthNormals)),
                        rhi::RenderTarget(), nullptr, *mode, false, structures, instance->getCurrentCamera());
    return readColours(target);
}

} // namespace vistrel::renderer::rl::testing
