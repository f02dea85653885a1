// Decal draws: which (decal, model entity) pairs become instances of which draw type's group, in
// which order, with which commands, definitions and material pairs; collinear placement points.

#include "rl/decals/DecalRenderManager.h"

#include "world/models/ModelData.h"
#include "world/models/ModelEntity.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vistrel::renderer::rl::testing {
namespace decaltest {

using rhi::DrawType;

// The default corners give the edges (0, 1) from P0 to P1 and (1, 0) from P0 to P2, a basis that
// can be inverted, so tests that don't care about placement get a drawable decal. Only the front
// side of the collector is filled in.
meshes::Decal decal(uint32_t firstIndex, uint32_t indexCount, DrawType drawType, int32_t materialSlot,
                    std::array<glm::vec2, 4> points = {glm::vec2(0, 0), glm::vec2(0, 1), glm::vec2(1, 0),
                                                       glm::vec2(1, 1)})
{
    meshes::Decal result;
    result.indexCollector.firstIndex = firstIndex;
    result.indexCollector.indexCount = indexCount;
    result.indexCollector.front.drawType = drawType;
    result.indexCollector.front.materialSlot = materialSlot;
    result.corners = points;
    return result;
}

// Holds the models passed to GatherDecals and keeps a reference to their entities for as long as
// the test runs.
struct Scene {
    std::vector<std::shared_ptr<world::ModelData>> models;
    std::vector<std::shared_ptr<world::ModelEntity>> entities;

    std::shared_ptr<world::ModelData> addModel(uint32_t vertexOffset, uint32_t indexOffset,
                                               std::vector<size_t> entityIndices)
    {
        // All models share one id and all entities another, so the expectations tell entities
        // apart by model entity index alone.
        auto model = std::make_shared<world::ModelData>(world::EntityId(world::EntityIDType::Api, 1, 0));
        model->setVertexOffset(vertexOffset);
        model->setIndexOffset(indexOffset);
        for (const size_t index : entityIndices) {
            auto entity = std::make_shared<world::ModelEntity>(world::EntityId(world::EntityIDType::Api, 1, 1));
            entity->setModelEntityIndex(index);
            model->addModelEntityUsage(entity);
            entities.push_back(entity);
        }
        models.push_back(model);
        return model;
    }
};

TEST(DecalRenderManager, ASceneWithoutDecalsBuildsNoGroup)
{
    Scene scene;
    scene.addModel(0, 0, {0, 1});
    // The null entry checks that gathering skips an empty model slot; the model before it has
    // entities but no decals.
    scene.models.push_back(nullptr);
    EXPECT_TRUE(DecalRenderManager::GatherDecals(scene.models).empty());
}

TEST(DecalRenderManager, InstancesFollowModelsDecalsThenEntities)
{
    Scene scene;
    const auto model = scene.addModel(100, 1000, {4, 7, 9});
    // The model is already in the scene, but its decals still count because GatherDecals runs
    // after they are added.
    model->addDecal(decal(30, 6, DrawType::OPAQUE_DRAW_STD, 3));
    model->addDecal(decal(60, 3, DrawType::OPAQUE_DRAW_STD, 5));
    const DecalRenderManager::BuildData build = DecalRenderManager::GatherDecals(scene.models);
    ASSERT_EQ(build.size(), 1u);
    const DecalRenderManager::DecalBuildData& group = build.at(DrawType::OPAQUE_DRAW_STD);
    ASSERT_EQ(group.count, 6u);
    // The entity list repeats as a whole for each decal: two decals times three entities give six
    // instances, with the first decal in slots 0 to 2.
    const uint32_t entityOrder[6] = {4, 7, 9, 4, 7, 9};
    for (uint32_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const auto& command = group.drawCommands[i];
        const bool first = i < 3;
        EXPECT_EQ(command.firstInstance, i);
        EXPECT_EQ(command.instanceCount, 1u);
        EXPECT_EQ(command.indexCount, first ? 6u : 3u);
        // The model's index offset is added to the decal's own first index: 1000 + 30 = 1030 and
        // 1000 + 60 = 1060.
        EXPECT_EQ(command.firstIndex, first ? 1030u : 1060u);
        EXPECT_EQ(command.vertexOffset, 100u);
        EXPECT_EQ(group.transformIds[i], entityOrder[i]);
        // The one-argument vector sets both components, so the front slot is expected twice, as
        // (3, 3) or (5, 5).
        EXPECT_EQ(group.materialIds[i], glm::u16vec2(first ? 3 : 5));
    }
}

TEST(DecalRenderManager, DrawTypesHaveGroupsNumberedFromZeroAndModelsWithoutEntitiesAddNothing)
{
    Scene scene;
    const auto shown = scene.addModel(0, 0, {2});
    shown->addDecal(decal(0, 3, DrawType::OPAQUE_DRAW_STD, 1));
    shown->addDecal(decal(3, 3, DrawType::EMISSIVE_DRAW, 2));
    const auto hidden = scene.addModel(0, 0, {});
    // This decal has the same draw type as the first one, so if a model without entities
    // contributed anything, the opaque count below would be 2.
    hidden->addDecal(decal(0, 3, DrawType::OPAQUE_DRAW_STD, 1));
    const DecalRenderManager::BuildData build = DecalRenderManager::GatherDecals(scene.models);
    ASSERT_EQ(build.size(), 2u);
    for (const DrawType type : {DrawType::OPAQUE_DRAW_STD, DrawType::EMISSIVE_DRAW}) {
        ASSERT_EQ(build.at(type).count, 1u);
        // Instance numbering restarts in each group; a counter shared between draw types would
        // give one of them 1.
        EXPECT_EQ(build.at(type).drawCommands[0].firstInstance, 0u);
    }
}

TEST(DecalRenderManager, MaterialsBeyondSixteenBitsTakeTheDefaultMaterial)
{
    Scene scene;
    // 65536 + 7 cut to 16 bits would be 7, a plausible but wrong material. Expecting (0, 0) tells
    // the fallback apart from such a truncation.
    scene.addModel(0, 0, {0})->addDecal(decal(0, 3, DrawType::OPAQUE_DRAW_STD, 65536 + 7));
    const DecalRenderManager::BuildData build = DecalRenderManager::GatherDecals(scene.models);
    EXPECT_EQ(build.at(DrawType::OPAQUE_DRAW_STD).materialIds[0], glm::u16vec2(0, 0));
}

// The expected inverse basis is written column by column, in the order in which the test flattens
// the matrix.
struct DefinitionCase {
    std::array<glm::vec2, 4> points;
    glm::vec2 origin;
    glm::vec4 inverseBasis;
};

TEST(DecalGpuDefinition, InverseBasisMapsTheEdgesToUnitVectors)
{
    // In the second row the edges are (4, 0) and (0, 2), so the inverse scales by 1/4 and 1/2. The
    // fourth points, (9, 9) and (0, 0), don't complete a parallelogram, which shows that they have
    // no influence. These values are exact in binary floating point, so plain equality works.
    const DefinitionCase table[] = {
        {{glm::vec2(0, 0), glm::vec2(0, 1), glm::vec2(1, 0), glm::vec2(9, 9)}, {0, 0}, {1, 0, 0, 1}},
        {{glm::vec2(1, 1), glm::vec2(1, 3), glm::vec2(5, 1), glm::vec2(0, 0)}, {1, 1}, {0.25f, 0, 0, 0.5f}},
    };
    for (const DefinitionCase& entry : table) {
        const auto definition = meshes::DecalGpuDefinition::FromPoints(entry.points);
        ASSERT_TRUE(definition);
        EXPECT_EQ(definition->origin, entry.origin);
        const glm::mat2& m = definition->inverseBasis;
        EXPECT_EQ(glm::vec4(m[0][0], m[0][1], m[1][0], m[1][1]), entry.inverseBasis);
        // P2 - P0 maps to (1, 0) and P1 - P0 to (0, 1).
        EXPECT_EQ(m * (entry.points[2] - entry.points[0]), glm::vec2(1, 0));
        EXPECT_EQ(m * (entry.points[1] - entry.points[0]), glm::vec2(0, 1));
    }
}

TEST(DecalGpuDefinition, CollinearPointsGiveNoDefinitionAndTheDecalIsNotDrawn)
{
    // The edges from P0 are (2, 2) and (1, 1); their determinant is 2 * 1 - 2 * 1 = 0, so no
    // inverse exists.
    const std::array<glm::vec2, 4> line = {glm::vec2(0, 0), glm::vec2(1, 1), glm::vec2(2, 2), glm::vec2(3, 3)};
    EXPECT_FALSE(meshes::DecalGpuDefinition::FromPoints(line));
    Scene scene;
    const auto model = scene.addModel(0, 0, {0});
    model->addDecal(decal(0, 3, DrawType::OPAQUE_DRAW_STD, 1, line));
    model->addDecal(decal(3, 3, DrawType::OPAQUE_DRAW_STD, 1));
    const DecalRenderManager::BuildData build = DecalRenderManager::GatherDecals(scene.models);
    ASSERT_EQ(build.at(DrawType::OPAQUE_DRAW_STD).count, 1u);
    // The count alone wouldn't show which decal survived. With a model index offset of 0, first
    // index 3 identifies the second one, whose corners are valid.
    EXPECT_EQ(build.at(DrawType::OPAQUE_DRAW_STD).drawCommands[0].firstIndex, 3u);
    // Dividing by the zero determinant would leave infinities or NaNs, so a definition from the
    // collinear decal would show up here.
    for (const auto& definition : build.at(DrawType::OPAQUE_DRAW_STD).definitions) {
        EXPECT_TRUE(std::isfinite(definition.inverseBasis[0][0]));
    }
}

} // namespace decaltest
} // namespace vistrel::renderer::rl::testing
