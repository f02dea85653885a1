// The frame renderer's per-frame step of moving models in both hardware structures: a billboard
// cube (a dynamic model) that moves after the builds, or that turns as the camera moves, is
// followed by the shadow structure and by the GI's, each refit in place, without a build, and the
// view's instance record turns with it. Validation layer on.

#include "RayTracingRendererTest.h"

#include "rl/bvh/VulkanRaytracingAccelerationStructureUpdateManager.h"
#include "world/models/BillboardTurning.h"
#include "world/models/ModelEntity.h"

#include <glm/geometric.hpp>

#include <cstring>

namespace vistrel::renderer::rl::testing {
namespace dynamicmeshestest {

using Updater = vulkan::VulkanRaytracingAccelerationStructureUpdateManager;
constexpr glm::uvec2 FrameSize{32, 32};
const world::EntityId CubeModel(world::EntityIDType::Api, 44, 0);
const world::EntityId Cube(world::EntityIDType::Api, 44, 1);

class RendererDynamicMeshesTest : public RayTracingRendererTest {
protected:
    void SetUp() override
    {
        if (!setUpRayTracingWorld(FrameSize)) {
            return;
        }
        world::MaterialParams billboard;
        billboard.billboardType = world::BillboardTypeFlags(world::BillboardTypeFlagBits::Billboard);
        addUnitCubeWorld("DynamicCube", billboard, CubeModel, Cube);
        makeRenderer();
        // Built over the whole world, whatever the lights reach.
        context->registry.r_rtxShadowCulling.value = false;
        context->registry.r_rtxArtificialLights.set(1, SignalingMode::Emit);
    }
    void TearDown() override
    {
        if (renderer) {
            renderer->onShutdown();
        }
        RayTracingRendererTest::TearDown();
    }
    const Updater* hardware(const std::shared_ptr<bvh::AccelerationStructureUpdaterBase>& updater) const
    {
        return dynamic_cast<const Updater*>(updater.get());
    }
    // The cube's placement turned towards the frames' camera.
    glm::mat4 turnedCube(const world::ModelEntity& cube) const
    {
        return world::TurnBillboard(cube.getTransformMatrix(),
                                    world::BillboardTypeFlags(world::BillboardTypeFlagBits::Billboard),
                                    world::BillboardTowardsCamera(renderer->getMainCamera(), cube.getPosition()))
            .transform;
    }
    std::shared_ptr<world::ModelEntity> cubeEntity() const
    {
        for (const std::shared_ptr<world::ModelEntity>& entity : scene->getModelEntities()) {
            if (entity && entity->getEntityId() == Cube) {
                return entity;
            }
        }
        return nullptr;
    }
};

TEST_F(RendererDynamicMeshesTest, AMovedBillboardIsFollowedByTheShadowAndTheGiStructuresWithoutABuild)
{
    frame();
    renderer->setGlobalIllumination(true);
    ASSERT_TRUE(framesUntilBuilt());
    ASSERT_TRUE(framesUntilBuilt(true));
    const Updater* shadow = hardware(renderer->getShadowBVHUpdater());
    const Updater* gi = hardware(renderer->getGiBVHUpdater());
    ASSERT_TRUE(shadow && gi) << "both kinds trace in hardware here";
    struct Built {
        const char* name;
        const Updater* updater;
        uint32_t version;
    };
    std::vector<Built> built;
    for (const Updater* updater : {shadow, gi}) {
        const auto& set = updater->getASData(Updater::BvhInstance::Primary);
        ASSERT_EQ(set.dynamicModels.size(), 1u) << updater->getName();
        built.push_back({updater == shadow ? "shadow" : "GI", updater, set.version});
    }

    // Moved between builds: no world change asks for one.
    const std::shared_ptr<world::ModelEntity> cube = cubeEntity();
    ASSERT_TRUE(cube);
    cube->setTranslation(glm::vec3(0.5f, 0.25f, 0.0f));
    frame();
    for (const Built& structure : built) {
        SCOPED_TRACE(structure.name);
        const auto& set = structure.updater->getASData(Updater::BvhInstance::Primary);
        ASSERT_EQ(set.dynamicModels.size(), 1u);
        EXPECT_EQ(set.dynamicModels[0].transform, turnedCube(*cube)) << "its record follows the cube";
        EXPECT_EQ(set.version, structure.version) << "no build ran";
    }
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(RendererDynamicMeshesTest, ABillboardTurnsToTheCameraInTheViewsRecordAndInBothTracedStructures)
{
    frame();
    renderer->setGlobalIllumination(true);
    ASSERT_TRUE(framesUntilBuilt());
    ASSERT_TRUE(framesUntilBuilt(true));
    const std::vector<const Updater*> updaters = {hardware(renderer->getShadowBVHUpdater()),
                                                  hardware(renderer->getGiBVHUpdater())};
    std::vector<uint32_t> versions;
    for (const Updater* updater : updaters) {
        ASSERT_TRUE(updater);
        versions.push_back(updater->getASData(Updater::BvhInstance::Primary).version);
    }
    const std::shared_ptr<world::ModelEntity> cube = cubeEntity();
    ASSERT_TRUE(cube);
    const glm::mat4 placement = cube->getTransformMatrix();
    for (const glm::vec3& eye :
         {glm::vec3(2.0f, 0.5f, 1.0f), glm::vec3(-1.5f, 0.3f, 1.5f), glm::vec3(0.5f, -0.5f, -2.0f)}) {
        SCOPED_TRACE(eye.x);
        world::Camera moved = frontCamera(FrameSize);
        moved.setupViewMatrix(eye, glm::normalize(-eye), glm::vec3(0.0f, 1.0f, 0.0f));
        camera->updateCurrentCameras(moved, moved);
        frame();
        const glm::mat4 turned = turnedCube(*cube);
        ASSERT_NE(turned, placement);
        for (size_t i = 0; i < updaters.size(); ++i) {
            const auto& set = updaters[i]->getASData(Updater::BvhInstance::Primary);
            ASSERT_EQ(set.dynamicModels.size(), 1u) << updaters[i]->getName();
            EXPECT_EQ(set.dynamicModels[0].transform, turned) << updaters[i]->getName();
            EXPECT_EQ(set.version, versions[i]) << "no build ran";
        }
        // The view's instance record: the first three rows of the turned placement.
        const std::vector<uint8_t> records = readBuffer(*scene->getModelInstanceBuffer());
        const size_t offset = size_t(cube->getModelEntityIndex()) * 128;
        ASSERT_LE(offset + 48, records.size());
        float rows[12];
        std::memcpy(rows, records.data() + offset, sizeof(rows));
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 4; ++column) {
                EXPECT_EQ(rows[row * 4 + column], turned[column][row]) << row << ", " << column;
            }
        }
    }
    EXPECT_EQ(cube->getTransformMatrix(), placement) << "the entity keeps its own placement";
    EXPECT_EQ(validationErrors(), "");
}

} // namespace dynamicmeshestest
} // namespace vistrel::renderer::rl::testing
