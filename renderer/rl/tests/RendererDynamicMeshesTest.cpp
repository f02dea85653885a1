// The frame renderer's per-frame step of moving models in both hardware structures: a billboard
// cube (a dynamic model) that moves after the builds, or that turns as the camera moves, is
// followed by the shadow structure and by the GI's, each refit in place, without a build, and the
// view's instance record turns with it; an animated leaf's copies in both structures are swayed
// by the scene's wind and back at rest once it stops, each refit in place. Validation layer on.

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
        if (!setUpRayTracingWorld(FrameSize, bindlessTextures())) {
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
    // Where the scene's textures are reached from: the bindless table, else texture arrays.
    virtual bool bindlessTextures() const { return true; }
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
    // With global illumination on, frames until both structures are built: their hardware
    // updaters (the shadow's, then the GI's) and the versions of their sets in use.
    bool buildBoth(std::vector<const Updater*>& updaters, std::vector<uint32_t>& versions)
    {
        renderer->setGlobalIllumination(true);
        if (!framesUntilBuilt() || !framesUntilBuilt(true)) {
            return false;
        }
        updaters = {hardware(renderer->getShadowBVHUpdater()), hardware(renderer->getGiBVHUpdater())};
        for (const Updater* updater : updaters) {
            if (updater == nullptr) {
                return false;
            }
            versions.push_back(updater->getASData(Updater::BvhInstance::Primary).version);
        }
        return true;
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
    std::vector<const Updater*> updaters;
    std::vector<uint32_t> versions;
    ASSERT_TRUE(buildBoth(updaters, versions));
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

// The swaying pipelines with either texture table: the bindless table's variable-count binding
// must stay its set's highest above the sway's own bindings (a validation error otherwise).
class RendererWindTest : public RendererDynamicMeshesTest, public ::testing::WithParamInterface<bool> {
protected:
    bool bindlessTextures() const override { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(TextureKinds, RendererWindTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Bindless" : "Arrays"; });

TEST_P(RendererWindTest, TheWindSwaysAnAnimatedLeafInBothTracedStructuresWithoutABuild)
{
    // A leaf whose top edge bends freely with the wind.
    world::MaterialParams green;
    theWorld->addMaterial(world::Material::GenerateMaterialId("DynamicLeaf"), green, {});
    world::ModelDataRaw raw = quadRaw("DynamicLeaf");
    for (const glm::vec3& position : raw.mesh.positions) {
        raw.mesh.vegetationColors.push_back(glm::u16vec4(position.y > 0.0f ? 65535 : 0, 0, 0, 0));
    }
    const world::EntityId leafModel(world::EntityIDType::Api, 45, 0);
    ASSERT_EQ(theWorld->createModelFromRawData(leafModel, raw), world::WorldResult::OK);
    ASSERT_EQ(theWorld->addModelInstance(world::EntityId(world::EntityIDType::Api, 45, 1), glm::mat3(0.25f),
                                         glm::vec3(0.5f, 0.0f, 0.5f)),
              world::WorldResult::OK);
    frameTakingTheWorldsChanges();
    std::vector<const Updater*> updaters;
    std::vector<uint32_t> versions;
    ASSERT_TRUE(buildBoth(updaters, versions));
    const struct {
        const char* name;
        float strength;
    } cases[] = {{"calm", 0.0f}, {"windy", 20.0f}, {"calm again", 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scene->updateWind(glm::vec3(1.0f, 0.0f, 0.0f), c.strength, 1.0f / 60.0f);
        frame();
        for (size_t i = 0; i < updaters.size(); ++i) {
            const auto& set = updaters[i]->getASData(Updater::BvhInstance::Primary);
            ASSERT_EQ(set.animatedModels.size(), 1u);
            const Updater::AnimatedModelData& leaf = set.animatedModels[0];
            EXPECT_EQ(leaf.lastWind[7] > 0.0f, c.strength > 0.0f)
                << updaters[i]->getName() << ": swayed by the wind (at rest: by none)";
            EXPECT_EQ(leaf.lastWind[7], scene->getWindVector().w) << updaters[i]->getName();
            EXPECT_FALSE(leaf.needsUpdate) << "refit";
            EXPECT_EQ(set.version, versions[i]) << "no build ran";
        }
    }
    EXPECT_EQ(validationErrors(), "");
}

} // namespace dynamicmeshestest
} // namespace vistrel::renderer::rl::testing
