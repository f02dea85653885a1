// The frame renderer's per-frame step of moving models in both hardware structures: a billboard
// cube (a dynamic model) that moves after the builds is followed by the shadow structure and by
// the GI's, each refit in place, without a build. Validation layer on.

#include "RayTracingRendererTest.h"

#include "rl/bvh/VulkanRaytracingAccelerationStructureUpdateManager.h"
#include "world/models/ModelEntity.h"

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
        EXPECT_EQ(set.dynamicModels[0].transform, cube->getTransformMatrix()) << "its record follows the cube";
        EXPECT_EQ(set.version, structure.version) << "no build ran";
    }
    EXPECT_EQ(validationErrors(), "");
}

} // namespace dynamicmeshestest
} // namespace vistrel::renderer::rl::testing
