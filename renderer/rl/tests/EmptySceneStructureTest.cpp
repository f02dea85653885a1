// The structures of a scene without any face on this machine's ray-tracing device: the GI and the
// sun's shadow updaters each build over one quad too small to meet, the GI updater's meshlet
// processors (the unwrapper and the lightmaps) run over it, and the ground that arrives next is
// built and lit by the traced sun. The validation layer stays silent throughout.

#include "RayTracingRendererTest.h"

#include "rl/bvh/AccelerationStructureUpdaterBase.h"

namespace vistrel::renderer::rl::testing {
namespace {

constexpr glm::uvec2 FrameSize{16, 16};

class EmptySceneStructureTest : public RayTracingRendererTest {
protected:
    void SetUp() override
    {
        if (!setUpSteadyRayTracingWorld(FrameSize)) {
            return;
        }
        theWorld->addMaterial(world::Material::GenerateMaterialId("EmptyGround"), world::MaterialParams(), {});
        ASSERT_TRUE(switchWorld());
        makeSunlitRenderer(glm::vec3(0.6f, 0.6f, 1.0f));
        renderer->setGlobalIllumination(true);
        context->registry.r_rtxSunLight.set(1, SignalingMode::Emit);
    }
    void TearDown() override
    {
        if (renderer) {
            renderer->onShutdown();
        }
        RayTracingRendererTest::TearDown();
    }

    const world::EntityId GroundModel{world::EntityIDType::Api, 61, 0};
    const world::EntityId Ground{world::EntityIDType::Api, 61, 1};
};

TEST_F(EmptySceneStructureTest, BothStructuresOfAnEmptySceneHoldOneTinyQuadAndTheGroundThatArrivesIsLit)
{
    if (!renderer->isGlobalIlluminationOn()) {
        GTEST_SKIP() << "global illumination is off at this detail level";
    }
    ASSERT_TRUE(framesUntilBuilt(true)) << "the GI structure";
    ASSERT_TRUE(framesUntilBuilt()) << "the sun's";
    for (const auto& updater : {renderer->getGiBVHUpdater(), renderer->getShadowBVHUpdater()}) {
        ASSERT_TRUE(updater);
        SCOPED_TRACE(updater->getName());
        const auto& built = updater->getCurrentParameters();
        ASSERT_TRUE(built.meshletInstances);
        EXPECT_EQ(built.meshletInstances->size(), 1u) << "the quad";
        EXPECT_EQ(built.meshletFaceCount, 2u);
        EXPECT_EQ(built.modelTriangleCount, 0u);
    }
    // A few frames more, in which the meshlet processors run over the quad again.
    for (int i = 0; i < 5; ++i) {
        frame();
    }

    ASSERT_EQ(theWorld->createModelFromRawData(GroundModel, quadRaw("EmptyGround")), world::WorldResult::OK);
    ASSERT_EQ(theWorld->addModelInstance(Ground, glm::mat3(2.0f), glm::vec3(0.0f)), world::WorldResult::OK);
    frameTakingTheWorldsChanges();
    ASSERT_TRUE(framesUntilBuilt(true));
    ASSERT_TRUE(framesUntilBuilt());
    const auto& instances = renderer->getGiBVHUpdater()->getCurrentParameters().meshletInstances;
    ASSERT_TRUE(instances && !instances->empty());
    EXPECT_FALSE(instances->front().id.entityId.isInvalid()) << "the ground's meshlets, no quad";
    frame(InterruptionRequest::MOVEMENT);
    const std::vector<glm::vec4> light = readColours(renderer->getRenderInstance(0).getLightBuffer());
    ASSERT_EQ(light.size(), size_t(FrameSize.x * FrameSize.y));
    const glm::vec4 centre = light[FrameSize.y / 2 * FrameSize.x + FrameSize.x / 2];
    EXPECT_GT(centre.r + centre.g + centre.b, 0.1f) << "the traced sun lights the ground";
    EXPECT_EQ(validationErrors(), "");
}

} // namespace
} // namespace vistrel::renderer::rl::testing
