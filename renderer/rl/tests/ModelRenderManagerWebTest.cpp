// The web path's model render manager on the CPU: the command counts and material references of a
// loaded model set, the culling grid (cell keys, entities of their own), the per-entity records
// the web shaders read, the merged draw batches of the nodes, and culling views that keep the
// batches of the nodes a frustum sees.

#include "rl/scene/ModelRenderManagerWeb.h"

#include "OutOfMemoryAllocator.h"

#include "foundation/tests/LogCapture.h"
#include "rhi/tests/RhiTestSupport.h"
#include "world/tests/gpu/FakeSceneTextures.h"

#include "cvars/CVarRegistry.h"
#include "foundation/math/Frustum.h"
#include "foundation/math/MathUtils.h"
#include "foundation/math/XForm.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "world/materials/Material.h"
#include "world/materials/MaterialDataManagerBase.h"
#include "world/models/ModelData.h"
#include "world/models/ModelEntity.h"

#include <glm/gtc/matrix_transform.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <stdexcept>
#include <string>
#include <vector>

namespace vistrel::renderer::rl::testing {
namespace modelrendermanagerweb {

using world::EntityId;
using world::EntityIDType;

// Runs the manager without a device: the executor and the textures are fakes, and the results are
// read from the manager's CPU side. Tests build quads and entities with the helpers, hand them
// over with updateModelData(), and then call prepareRendering() where they need nodes, batches or
// records.
class ModelRenderManagerWebTest : public ::testing::Test {
protected:
    ModelRenderManagerWebTest()
        : filesystem(std::filesystem::temp_directory_path() / "vistrel-web-models",
                     std::filesystem::temp_directory_path() / "vistrel-web-models", 1)
        , executor(registry)
        , materials(filesystem, registry, textures, textures)
        , manager(registry, materials)
    {
        // Both materials exist before any quad is built, since quad() stores their ids in the
        // index collectors.
        firstMaterial = addMaterial(1);
        secondMaterial = addMaterial(2);
    }

    // Returns the id for use in index collectors. The slot that the manager writes into draw
    // commands is a separate number, looked up with getMaterialIndex().
    EntityId addMaterial(uint32_t id)
    {
        auto material = std::make_shared<world::Material>();
        material->setMaterialId(EntityId(EntityIDType::Api, id, 0));
        materials.addMaterial(material);
        return material->getMaterialId();
    }

    // A quad of two triangles: the first drawn with `front` (and `back` behind it), the second
    // with the second material.
    std::shared_ptr<world::ModelData> quad(uint32_t id, EntityId back = EntityId())
    {
        // The unit square lies in the plane z = 0 with its corner at the origin, so a translation
        // says directly where an entity stands.
        auto model = std::make_shared<world::ModelData>(EntityId(EntityIDType::Api, id, 0));
        model->getVertices() = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        model->getUVs() = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        model->getNormals().assign(4, PackedUnitVec3(glm::vec3(0, 0, 1)));
        model->getIndices() = {0, 1, 2, 0, 2, 3};
        // Each collector covers three indices. Without a back material a quad makes two front
        // commands and no back command; with one, the first triangle adds a single back command.
        model->getIndexCollectors() = {IndexCollector(0, 3, firstMaterial, back),
                                       IndexCollector(3, 3, secondMaterial, EntityId())};
        // Has to follow the vertices. The entities' boxes, and with them the culling grid, depend
        // on these bounds.
        model->updateBounds();
        // Every quad is remembered, even one that a test never hands to the manager, so that
        // TearDown can break its links too.
        models.push_back(model);
        return model;
    }
    // A model and the entities linked to it hold each other (the world breaks the links as it
    // removes them); the test breaks them at its end.
    void TearDown() override
    {
        for (const std::shared_ptr<world::ModelData>& model : models) {
            model->clearAllEntityUsages();
        }
    }

    // The entity shares the model's short id and differs in the instance number, which is how the
    // manager finds its model. It is not linked to the model here. A second entity made with the
    // same numbers has an equal id, which the tests of moveEntity() use to describe a new
    // placement.
    std::shared_ptr<world::ModelEntity> entityOf(const world::ModelData& model, uint32_t instance,
                                                 const glm::mat4& transform)
    {
        const EntityId base = model.getEntityId();
        auto entity =
            std::make_shared<world::ModelEntity>(EntityId(EntityIDType::Api, uint32_t(base.getShortId()), instance));
        entity->setXForm(XForm(transform));
        return entity;
    }

    // The indices of a view's front batches of one type.
    template <typename View>
    static uint64_t frontIndices(const View& view, std::size_t type)
    {
        uint64_t indices = 0;
        // The first index of batches is the side, 0 for front and 1 for back, the second the draw
        // type. Each entry maps a material slot to its batches.
        for (const auto& [material, batches] : view.batches[0][type]) {
            for (const DrawBatch& batch : batches) {
                indices += batch.indexCount;
            }
        }
        return indices;
    }

    // The members are initialised in this order, and the later ones are built from the earlier:
    // the executor from the registry, the materials from the file system, registry and textures,
    // and the manager from the registry and the materials. Reordering them would pass on objects
    // that are not constructed yet.
    CVarRegistry registry;
    FilesystemBase filesystem;
    rhi_test::FakeRenderExecutor executor;
    world::testing::FakeSceneTextures textures;
    world::MaterialDataManagerBase materials;
    ModelRenderManagerWeb manager;
    EntityId firstMaterial;
    EntityId secondMaterial;
    std::vector<std::shared_ptr<world::ModelData>> models;
};

TEST_F(ModelRenderManagerWebTest, ALoadedModelSetCountsItsCommandsAndLeavesOutEntitiesWithoutModels)
{
    const std::shared_ptr<world::ModelData> model = quad(10, secondMaterial);
    auto kept = entityOf(*model, 1, glm::mat4(1.0f));
    // An entity of a model that is not in the set (it knows its box from that model).
    const std::shared_ptr<world::ModelData> missing = quad(11);
    auto orphan = entityOf(*missing, 1, glm::translate(glm::mat4(1.0f), glm::vec3(20.0f, 0.0f, 0.0f)));
    // Linked by hand because the manager will not find this model in the set, and the entity needs
    // its bounds to have a box.
    orphan->setModelData(missing);
    // The two lists treat gaps differently: the model keeps position 1 behind the null entry,
    // while the entities are packed, so the one kept gets index 0 although it came third.
    manager.updateModelData({nullptr, model}, {orphan, nullptr, kept});

    ASSERT_EQ(manager.getModelEntities().size(), 1u);
    EXPECT_EQ(manager.getModelEntities()[0], kept);
    EXPECT_EQ(kept->getModelEntityIndex(), 0u);
    EXPECT_EQ(kept->getModelData(), model);
    EXPECT_EQ(model->getModelDataIndex(), 1) << "null entries keep their index";
    EXPECT_EQ(manager.getModelData(model->getEntityId()), model);
    EXPECT_EQ(manager.getModelData(EntityId(EntityIDType::Api, 11, 0)), nullptr);
    EXPECT_GE(manager.getBoundingBox().getMax().x, 20.0f) << "the orphan's box still joins the scene box";

    const IndexCollector& first = model->getIndexCollectors()[0];
    EXPECT_EQ(first.front.materialSlot, materials.getMaterialIndex(firstMaterial));
    EXPECT_EQ(first.back.materialSlot, materials.getMaterialIndex(secondMaterial));
    EXPECT_EQ(first.front.drawType, rhi::DrawType::OPAQUE_DRAW_STD);
    EXPECT_EQ(first.back.drawType, rhi::DrawType::OPAQUE_DRAW_STD);
    // The back material draws in the normal pass but gets no shadow type, so the shadow counts
    // below are 2 for the front and 0 for the back.
    EXPECT_NE(first.front.shadowDrawType, rhi::DrawType::INVALID_DRAW_TYPE);
    EXPECT_EQ(first.back.shadowDrawType, rhi::DrawType::INVALID_DRAW_TYPE) << "a face casts its shadow once";

    using rhi::FaceOrientation;
    EXPECT_EQ(manager.getNumCommands(rhi::DrawType::OPAQUE_DRAW_STD, FaceOrientation::FRONT), 2u);
    EXPECT_EQ(manager.getNumCommands(rhi::DrawType::OPAQUE_DRAW_STD, FaceOrientation::BACK), 1u);
    // Without an orientation the two sides are added up: 2 + 1.
    EXPECT_EQ(manager.getNumCommands(rhi::DrawType::OPAQUE_DRAW_STD, std::nullopt), 3u);
    EXPECT_EQ(manager.getNumCommands(rhi::DrawType::TRANSPARENT_DRAW, std::nullopt), 0u);
    EXPECT_EQ(manager.getNumCommands(rhi::ShadowDrawType::OPAQUE, FaceOrientation::FRONT), 2u);
    EXPECT_EQ(manager.getNumCommands(rhi::ShadowDrawType::OPAQUE, FaceOrientation::BACK), 0u);

    // A new set replaces everything.
    manager.updateModelData({}, {});
    EXPECT_TRUE(manager.getModelEntities().empty());
    EXPECT_EQ(manager.getNumCommands(rhi::DrawType::OPAQUE_DRAW_STD, std::nullopt), 0u);
    // Preparing an empty set is allowed and leaves neither nodes nor records.
    manager.prepareRendering();
    EXPECT_TRUE(manager.getCullingNodes().empty());
    EXPECT_TRUE(manager.getModelTransformRecords().empty());
}

// The key is x + 3 * y + 6 * z in whole cells, as the scene box is three cells wide and two high.
// The point (15, 15, 5) lies in cell (1, 1, 0) and gets 1 + 3 = 4. The point with z = 15 lies
// beyond the box's depth of 10 and still gets a key of its own, 6.
TEST(ModelRenderManagerWebGrid, CellKeysCountCellsOfTheSceneBox)
{
    const Aabb scene(glm::vec3(0.0f), glm::vec3(30.0f, 20.0f, 10.0f));
    struct Case {
        const char* name;
        glm::vec3 centre;
        uint64_t key;
    };
    // Three cells along x, two along y (cells of 10).
    const Case cases[] = {
        {"TheFirstCell", glm::vec3(1.0f), 0},           {"AlongX", glm::vec3(25.0f, 1.0f, 1.0f), 2},
        {"AlongY", glm::vec3(1.0f, 15.0f, 1.0f), 3},    {"AlongZ", glm::vec3(1.0f, 1.0f, 15.0f), 6},
        {"AllThree", glm::vec3(15.0f, 15.0f, 5.0f), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The box is 0.2 wide and stays within one cell, so the expected key does not depend on
        // how a box across a border is treated.
        const Aabb box(c.centre - glm::vec3(0.1f), c.centre + glm::vec3(0.1f));
        EXPECT_EQ(ModelRenderManagerWeb::GridCellKey(box, scene, 10.0f), c.key);
    }
}

TEST_F(ModelRenderManagerWebTest, EntitiesShareTheirCellsNodeAndALargeOneGetsItsOwn)
{
    registry.web_cullingCellSize.value = 10;
    const std::shared_ptr<world::ModelData> model = quad(10);
    // The squares start at x = 1 and x = 3 and fall into the same cell of 10, while the one at 25
    // lies two cells further on.
    auto a = entityOf(*model, 1, glm::translate(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, 0.0f)));
    auto b = entityOf(*model, 2, glm::translate(glm::mat4(1.0f), glm::vec3(3.0f, 1.0f, 0.0f)));
    auto far = entityOf(*model, 3, glm::translate(glm::mat4(1.0f), glm::vec3(25.0f, 1.0f, 0.0f)));
    // 40 x 40: a surface of 3200, above 8.4 cells of 100.
    auto large = entityOf(*model, 4, glm::scale(glm::mat4(1.0f), glm::vec3(40.0f, 40.0f, 1.0f)));
    // The order of this list sets the entity indices expected below: 0 and 1 for the pair, 2 for
    // the distant one, 3 for the large one.
    manager.updateModelData({model}, {a, b, far, large});
    manager.prepareRendering();

    const auto& nodes = manager.getCullingNodes();
    ASSERT_EQ(nodes.size(), 3u);
    std::size_t own = 0;
    for (const auto& [key, node] : nodes) {
        // A node made for a single large entity carries this bit in its key, which keeps it apart
        // from the keys of grid cells.
        if ((key & ModelRenderManagerWeb::OwnNodeKeyBit) != 0) {
            ++own;
            EXPECT_EQ(node.getModelEntityIndices(), std::vector<uint64_t>{3});
        } else if (node.getModelEntityIndices().size() == 2) {
            EXPECT_EQ(node.getModelEntityIndices(), (std::vector<uint64_t>{0, 1})) << "a and b share a cell";
        } else {
            EXPECT_EQ(node.getModelEntityIndices(), std::vector<uint64_t>{2});
        }
    }
    EXPECT_EQ(own, 1u);

    // Each node draws one batch per (orientation, draw type, material), its ranges following
    // each other through the merged index list.
    uint64_t indices = 0;
    for (const auto& [key, node] : nodes) {
        const std::vector<DrawBatch>& batches =
            node.getDrawBatches(rhi::FaceOrientation::FRONT, rhi::DrawType::OPAQUE_DRAW_STD);
        ASSERT_EQ(batches.size(), 2u) << "one per material";
        // One triangle per entity and material: 6 indices for the pair's node, 3 for the others.
        EXPECT_EQ(batches[0].indexCount, 3u * node.getModelEntityIndices().size());
        EXPECT_EQ(batches[1].firstIndex, batches[0].firstIndex + batches[0].indexCount);
        EXPECT_TRUE(node.getDrawBatches(rhi::FaceOrientation::BACK, rhi::DrawType::OPAQUE_DRAW_STD).empty());
        indices += batches[0].indexCount + batches[1].indexCount;
    }
    // Four entities with six indices each give 24.
    EXPECT_EQ(manager.getTotalIndexCount(), indices);
    // Merging copies the vertices for each entity, 4 x 4, rather than sharing those of the model.
    EXPECT_EQ(manager.getTotalVertexCount(), 16u);

    // No node is filled densely: each entity's box, grown a little, stands for it in the
    // occlusion tests, the boxes of a node one after the other from the node's first index.
    ASSERT_EQ(manager.getNodeBoundingVertices().size(), 4u * 8u);
    ASSERT_EQ(manager.getNodeBoundingIndices().size(), 4u * 36u);
    // (first index, boxes) per node.
    std::vector<std::pair<uint64_t, uint64_t>> ranges;
    for (const auto& [key, node] : nodes) {
        EXPECT_FALSE(node.useCellAabbForCulling());
        ranges.emplace_back(node.getGlobalBBIndicesOffset(), node.getModelEntityIndices().size());
        // The offset points into the index list, and the index found there may name any corner of
        // the box. Rounding down to a multiple of 8 gives the box's first vertex, so 13 would lead
        // to 8. That vertex is the minimum corner, moved outwards by 0.0005.
        const uint32_t firstCorner = manager.getNodeBoundingIndices()[node.getGlobalBBIndicesOffset()];
        const Aabb entityBox =
            manager.getModelEntities()[node.getModelEntityIndices()[0]]->getBoundingBox().getTransformedAabb();
        EXPECT_NEAR(manager.getNodeBoundingVertices()[firstCorner - firstCorner % 8].x, entityBox.getMin().x - 0.0005f,
                    1e-6f);
    }
    // Sorted by offset so that the check does not depend on the order in which the nodes are
    // visited.
    std::sort(ranges.begin(), ranges.end());
    EXPECT_EQ(ranges[0].first, 0u);
    for (std::size_t i = 1; i < ranges.size(); ++i) {
        // The pair's node takes up 72 indices and each of the others 36, without gaps.
        EXPECT_EQ(ranges[i].first, ranges[i - 1].first + 36u * ranges[i - 1].second);
    }

    // Once merged, the models keep only what culling and physics read.
    manager.cleanUnusedModelData();
    EXPECT_TRUE(model->getUVs().empty());
    EXPECT_TRUE(model->getNormals().empty());
    EXPECT_EQ(model->getVertices().size(), 4u);
    EXPECT_EQ(model->getIndices().size(), 6u);
}

TEST_F(ModelRenderManagerWebTest, TheRecordsHoldTheTransformRowsNormalMatrixAndInstanceParameters)
{
    const std::shared_ptr<world::ModelData> model = quad(10);
    // Each value is scaled to a byte: 0.5 gives 127.5 and becomes 128, 2 is cut to 255, -1 to 0,
    // and the last gives 2.5 and becomes 3.
    model->setVegetationParameters({0.5f, 2.0f, -1.0f, 1.0f / 255.0f * 2.5f});
    // The scale applies first, so the translation is stored unscaled.
    const glm::mat4 transform =
        glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(4.0f, 5.0f, 6.0f)), glm::vec3(2.0f, 1.0f, 0.5f));
    manager.updateModelData({model}, {entityOf(*model, 1, transform)});
    manager.prepareRendering();

    ASSERT_EQ(manager.getModelTransformRecords().size(), 1u);
    const std::array<float, 12>& rows = manager.getModelTransformRecords()[0];
    // Three rows of four floats, each ending in its part of the translation. The matrices of glm
    // are stored by columns, so a plain copy would not give this order.
    const std::array<float, 12> expectedRows = {2, 0, 0, 4, 0, 1, 0, 5, 0, 0, 0.5f, 6};
    for (std::size_t i = 0; i < 12; ++i) {
        EXPECT_FLOAT_EQ(rows[i], expectedRows[i]) << i;
    }
    const std::array<float, 9>& normal = manager.getNormalMatrixRecords()[0];
    // The inverse transpose of the scale (2, 1, 0.5) has the reciprocals on its diagonal. Nine
    // floats follow each other without padding.
    const std::array<float, 9> expectedNormal = {0.5f, 0, 0, 0, 1, 0, 0, 0, 2};
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_FLOAT_EQ(normal[i], expectedNormal[i]) << i;
    }
    const ModelRenderManagerWeb::GpuInstanceData& instance = manager.getInstanceRecords()[0];
    EXPECT_EQ(instance.vegetation, (std::array<uint8_t, 4>{128, 255, 0, 3})) << "clamped, halves away from zero";
    EXPECT_EQ(instance.billboardType, 0u);
}

TEST_F(ModelRenderManagerWebTest, CullingViewsKeepTheBatchesOfTheNodesAFrustumSees)
{
    registry.web_cullingCellSize.value = 10;
    const std::shared_ptr<world::ModelData> model = quad(10, secondMaterial);
    auto ahead = entityOf(*model, 1, glm::translate(glm::mat4(1.0f), glm::vec3(-0.5f, -0.5f, -5.0f)));
    auto behind = entityOf(*model, 2, glm::translate(glm::mat4(1.0f), glm::vec3(-0.5f, -0.5f, 40.0f)));
    manager.updateModelData({model}, {ahead, behind});
    manager.prepareRendering();
    // The entities stand 45 units apart along z, so with cells of 10 they cannot share a node and
    // can be culled separately.
    ASSERT_EQ(manager.getCullingNodes().size(), 2u);

    // Two views with different draw types are culled with the same frustum, which shows that each
    // keeps its own result.
    const CullingId id = manager.registerForCulling({rhi::DrawType::OPAQUE_DRAW_STD});
    const CullingId other = manager.registerForCulling({rhi::DrawType::TRANSPARENT_DRAW});
    ASSERT_TRUE(manager.isValidCullingId(id));
    // Looking down -z from the origin.
    Frustum frustum(ProjectionType::Perspective, util::math::PerspectiveProjection(1.0f, 1.0f, 1.0f, glm::vec2(1, 20)));
    manager.frustumCullModels(frustum, executor, id, CullingParameters::FrustumType{});
    manager.frustumCullModels(frustum, executor, other, CullingParameters::FrustumType{});

    const ModelRenderManagerWeb::CullingData& view = manager.getCullingData(id);
    // Side first, then draw type. The result maps material slots to batches, so its size is the
    // number of materials, not of batches.
    const auto& front = view.batches[0][std::size_t(rhi::DrawType::OPAQUE_DRAW_STD)];
    ASSERT_EQ(front.size(), 2u) << "both materials of the entity ahead";
    const int firstSlot = materials.getMaterialIndex(firstMaterial);
    ASSERT_EQ(front.count(firstSlot), 1u);
    ASSERT_EQ(front.at(firstSlot).size(), 1u);
    // One triangle of one entity. The second entity's batch would lie in another node and does not
    // appear.
    EXPECT_EQ(front.at(firstSlot)[0].indexCount, 3u) << "the entity behind is culled";
    EXPECT_EQ(view.batches[1][std::size_t(rhi::DrawType::OPAQUE_DRAW_STD)].size(), 1u) << "the back face";
    const ModelRenderManagerWeb::CullingData& transparent = manager.getCullingData(other);
    EXPECT_TRUE(transparent.batches[0][std::size_t(rhi::DrawType::OPAQUE_DRAW_STD)].empty())
        << "a view keeps the types it registered only";

    // A freed id names no view; its slot is handed out again.
    manager.unregisterFromCulling(id);
    EXPECT_FALSE(manager.isValidCullingId(id));
    EXPECT_THROW(manager.getCullingData(id), std::out_of_range);
    // Culling for the freed id is ignored, as is freeing an id that was never given out. Only
    // asking for the data of such an id throws.
    manager.frustumCullModels(frustum, executor, id, CullingParameters::FrustumType{});
    manager.unregisterFromCulling(CullingId(99));
    // The freed id comes back for the next view. Whoever still holds the old one would then read
    // the new view's data, so an id has to be dropped once it is unregistered.
    EXPECT_EQ(manager.registerForCulling({rhi::DrawType::OPAQUE_DRAW_STD}), id);

    // Shadow views have an id type of their own and register shadow draw types.
    const ShadowCullingId shadow = manager.registerForCulling({rhi::ShadowDrawType::OPAQUE});
    manager.frustumCullModels(frustum, executor, shadow, CullingParameters::FrustumType{});
    // Both triangles cast with three indices each. The back material of the first adds nothing,
    // since back sides have no shadow type.
    EXPECT_EQ(frontIndices(manager.getCullingData(shadow), std::size_t(rhi::ShadowDrawType::OPAQUE)), 6u)
        << "the two front triangles of the entity ahead cast";
    EXPECT_THROW(manager.getCullingData(ShadowCullingId(7)), std::out_of_range);
}

// An edit that moves an entity is taken in place: its records follow, and its node (here one that
// its two entities fill densely, culled by its own box) is seen where the entity now stands. A
// move that mirrors the entity, or of an entity not held, is refused and changes nothing. A
// removed entity is hidden by zero records until a move places it again.
TEST_F(ModelRenderManagerWebTest, AMovedEntityIsSeenWhereItStandsNowAndAMirroringMoveIsRefused)
{
    registry.web_cullingCellSize.value = 10;
    const std::shared_ptr<world::ModelData> model = quad(10);
    const glm::mat4 far = glm::translate(glm::mat4(1.0f), glm::vec3(-0.5f, -0.5f, 40.0f));
    auto ahead = entityOf(*model, 1, glm::translate(glm::mat4(1.0f), glm::vec3(-0.5f, -0.5f, -5.0f)));
    // Two entities in exactly the same place share a cell and a node, which matters below when
    // just one of them moves.
    auto behind = entityOf(*model, 2, far);
    auto beside = entityOf(*model, 3, far);
    manager.updateModelData({model}, {ahead, behind, beside});
    manager.prepareRendering();
    ASSERT_EQ(manager.getCullingNodes().size(), 2u);
    for (const auto& [key, node] : manager.getCullingNodes()) {
        // Here the node's own box is used for culling, unlike in the grid test above, where the
        // entities are spread thinly. A move must therefore update that box, or the node would
        // still be judged by its old place.
        if (node.getModelEntityIndices().size() == 2) {
            ASSERT_TRUE(node.useCellAabbForCulling()) << "the two entities far behind fill their node";
        }
    }
    const CullingId id = manager.registerForCulling({rhi::DrawType::OPAQUE_DRAW_STD});
    // Looking down -z from the origin.
    Frustum frustum(ProjectionType::Perspective, util::math::PerspectiveProjection(1.0f, 1.0f, 1.0f, glm::vec2(1, 20)));
    // Culls anew at every call, because a view holds the result of its last culling and does not
    // react to a move by itself.
    const auto seenIndices = [&] {
        manager.frustumCullModels(frustum, executor, id, CullingParameters::FrustumType{});
        return frontIndices(manager.getCullingData(id), std::size_t(rhi::DrawType::OPAQUE_DRAW_STD));
    };
    ASSERT_EQ(seenIndices(), 6u) << "the entity ahead alone";

    const glm::mat4 near = glm::translate(glm::mat4(1.0f), glm::vec3(-0.5f, -0.5f, -8.0f));
    // Builds an entity with the wanted id and placement, offers it to the manager and compares all
    // transform records, so a partly applied move would show up too.
    const auto refused = [&](const glm::mat4& transform, uint32_t instance) {
        const std::vector<std::array<float, 12>> before = manager.getModelTransformRecords();
        const bool moved = manager.moveEntity(*entityOf(*model, instance, transform));
        return !moved && manager.getModelTransformRecords() == before;
    };
    // A scale of -1 along one axis makes the determinant negative, which is what mirrors the
    // entity.
    EXPECT_TRUE(refused(glm::scale(near, glm::vec3(-1.0f, 1.0f, 1.0f)), 2)) << "a mirroring move";
    EXPECT_TRUE(refused(near, 9)) << "an entity not held";

    // The entity passed in is a new object with the id of the held one. The manager finds its own
    // entry by that id and writes the records at that entry's index.
    ASSERT_TRUE(manager.moveEntity(*entityOf(*model, 2, near)));
    const std::size_t n = behind->getModelEntityIndex();
    EXPECT_EQ(manager.getModelTransformRecords()[n], ModelRenderManagerWeb::ModelTransformRecord(near));
    EXPECT_EQ(manager.getNormalMatrixRecords()[n], ModelRenderManagerWeb::NormalMatrixRecord(near));
    // The scene box reached from z = -5 to z = 40 before the move, so the point at -8 shows that
    // it has grown.
    EXPECT_TRUE(manager.getBoundingBox().isInside(glm::vec3(0.0f, 0.0f, -8.0f)));
    // Batches belong to a node as a whole. When it comes into view, the entity that stayed at z =
    // 40 is drawn along with the moved one, which makes two quads of 6 indices.
    EXPECT_EQ(seenIndices(), 6u + 12u) << "the moved entity's node is seen with it";

    // Removed, its records are zero (its triangles cover no pixel) until a move places it again.
    EXPECT_FALSE(manager.hideEntity(EntityId(EntityIDType::Api, 10, 9))) << "an entity not held";
    // Hiding clears the records and keeps the entity's index, so the later move can fill the same
    // place again.
    ASSERT_TRUE(manager.hideEntity(behind->getEntityId()));
    EXPECT_EQ(manager.getModelTransformRecords()[n], (std::array<float, 12>{}));
    EXPECT_EQ(manager.getNormalMatrixRecords()[n], (std::array<float, 9>{}));
    ASSERT_TRUE(manager.moveEntity(*entityOf(*model, 2, far)));
    EXPECT_EQ(manager.getModelTransformRecords()[n], ModelRenderManagerWeb::ModelTransformRecord(far));
}

TEST_F(ModelRenderManagerWebTest, ADrawGoesAheadOnlyForAViewWithCommandsOfItsTypeAndSide)
{
    // One front and one back command of the standard opaque type.
    const std::shared_ptr<world::ModelData> model = quad(10, secondMaterial);
    // The command counts are made here already, so the checks below need no prepareRendering().
    manager.updateModelData({model}, {entityOf(*model, 1, glm::mat4(1.0f))});
    const CullingId view = manager.registerForCulling({rhi::DrawType::OPAQUE_DRAW_STD});
    using rhi::FaceOrientation;
    // An id of nullopt stands for an unculled draw, which goes ahead on the command counts alone.
    // An id that is given must name a registered view.
    struct Case {
        const char* name;
        rhi::DrawType type;
        FaceOrientation side;
        std::optional<CullingId> id;
        bool skipBackFaces;
        bool draws;
    };
    const Case cases[] = {
        {"front faces of the view", rhi::DrawType::OPAQUE_DRAW_STD, FaceOrientation::FRONT, view, false, true},
        {"back faces of the view", rhi::DrawType::OPAQUE_DRAW_STD, FaceOrientation::BACK, view, false, true},
        {"unculled", rhi::DrawType::OPAQUE_DRAW_STD, FaceOrientation::FRONT, std::nullopt, false, true},
        {"back faces skipped", rhi::DrawType::OPAQUE_DRAW_STD, FaceOrientation::BACK, view, true, false},
        {"front faces while back faces are skipped", rhi::DrawType::OPAQUE_DRAW_STD, FaceOrientation::FRONT, view, true,
         true},
        {"a type without commands", rhi::DrawType::TRANSPARENT_DRAW, FaceOrientation::FRONT, view, false, false},
        {"an id that names no view", rhi::DrawType::OPAQUE_DRAW_STD, FaceOrientation::FRONT, CullingId(42), false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set in every case, as the registry is shared and the value of the case before would
        // remain.
        registry.r_backsideSkip.value = c.skipBackFaces;
        EXPECT_EQ(manager.validateAndPrepareDraw(c.type, c.side, c.id), c.draws);
    }
}

TEST_F(ModelRenderManagerWebTest, AHeavilyUsedModelIsKeptApartAsInstancesThatAViewSeesWhereTheyAre)
{
    registry.web_cullingCellSize.value = 10;
    const std::shared_ptr<world::ModelData> model = quad(10, secondMaterial);
    auto ahead = entityOf(*model, 1, glm::translate(glm::mat4(1.0f), glm::vec3(-0.5f, -0.5f, -5.0f)));
    // The scale is applied last and negates x. The square spans -0.5 to 0.5 either way, so the two
    // entities differ in their winding and in z, 40 instead of -5.
    auto mirrored = entityOf(
        *model, 2, glm::translate(glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, 1)), glm::vec3(-0.5f, -0.5f, 40.0f)));
    manager.updateModelData({model}, {ahead, mirrored});
    // Prepares everything again with the given threshold and returns a copy, so the result of one
    // call is not changed by the next.
    const auto instancedOf = [&](int threshold) {
        registry.web_instancingThreshold.value = threshold;
        manager.prepareRendering();
        return manager.getInstancedModels();
    };
    // Four vertices used twice: eight.
    EXPECT_TRUE(instancedOf(8).empty()) << "at the threshold the model is merged";
    EXPECT_GT(manager.getTotalVertexCount(), 0u);
    // The comparison is strict: 8 vertices are not above a threshold of 8, but they are above 7.
    const auto instancedModels = instancedOf(7);
    ASSERT_EQ(instancedModels.size(), 1u);
    const ModelRenderManagerWeb::InstancedModel& instanced = instancedModels.at(model->getEntityId());
    // Instances are split by the sign of their transform, since mirroring reverses the winding of
    // the triangles. Both lists hold entity indices.
    EXPECT_EQ(instanced.instances, std::vector<uint32_t>{uint32_t(ahead->getModelEntityIndex())});
    EXPECT_EQ(instanced.mirroredInstances, std::vector<uint32_t>{uint32_t(mirrored->getModelEntityIndex())});
    // Index 0 is the front and 1 the back, as in the views' batches.
    EXPECT_EQ(instanced.drawTypes[0], std::set<rhi::DrawType>{rhi::DrawType::OPAQUE_DRAW_STD});
    EXPECT_EQ(instanced.drawTypes[1], std::set<rhi::DrawType>{rhi::DrawType::OPAQUE_DRAW_STD}) << "the back material";
    EXPECT_EQ(manager.getTotalVertexCount(), 0u) << "nothing merged";

    // The nodes hold instances only: a view sees the model where an instance is.
    const CullingId id = manager.registerForCulling({rhi::DrawType::OPAQUE_DRAW_STD});
    // Turns the view while it stays at the origin. The up vector changes with the direction,
    // because the two must not be parallel.
    const auto seen = [&](const glm::vec3& direction, const glm::vec3& up) {
        Frustum frustum(ProjectionType::Perspective,
                        util::math::PerspectiveProjection(1.0f, 1.0f, 1.0f, glm::vec2(1, 20)));
        frustum.setupViewMatrix(glm::vec3(0.0f), direction, up);
        manager.frustumCullModels(frustum, executor, id, CullingParameters::FrustumType{});
        return manager.getCullingData(id).instanced;
    };
    EXPECT_EQ(seen(glm::vec3(0, 0, -1), glm::vec3(0, 1, 0)), std::set<EntityId>{model->getEntityId()})
        << "the instance ahead";
    // Looking up along y leaves both instances outside: one stands at z = -5 and the other at z =
    // 40, each within half a unit of y = 0.
    EXPECT_TRUE(seen(glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)).empty()) << "none in view";
}

// Merged buffers that would outgrow their limit (a device buffer's 32-bit size; lowered here) are
// not made: the node that would pass it and the nodes after it get no batches, with one warning,
// while the nodes filled before it draw, and the rest of the preparation (records, node boxes)
// covers every entity. Three quads in three cells, 4 vertices (48 bytes) and 6 indices each.
TEST_F(ModelRenderManagerWebTest, NodesPastTheMergedBuffersLimitStayWithoutBatchesAndTheEarlierOnesDraw)
{
    registry.web_cullingCellSize.value = 10;
    const std::shared_ptr<world::ModelData> model = quad(10);
    std::vector<std::shared_ptr<world::ModelEntity>> entities;
    for (uint32_t i = 0; i < 3; ++i) {
        // Placed at x = 0, 25 and 50, so with cells of 10 no two quads share a node.
        entities.push_back(
            entityOf(*model, i + 1, glm::translate(glm::mat4(1.0f), glm::vec3(25.0f * float(i), 1.0f, 0.0f))));
    }
    manager.updateModelData({model}, entities);
    struct Case {
        const char* name;
        uint64_t limit;
        std::size_t filledNodes;
    };
    // The limit holds for each buffer by itself and may be reached exactly: 48 bytes take one
    // node's vertices and 96 those of two. With 50 the indices of two nodes would still fit, 12 of
    // 4 bytes each, but the second node's vertices would not, so one node is filled.
    const Case cases[] = {
        {"NothingFits", 0, 0},
        {"OneNodesVertices", 48, 1},
        {"TwoNodesIndicesButOneNodesVertices", 50, 1},
        {"TwoNodes", 96, 2},
        {"TheDefault", ModelRenderManagerWeb::DefaultMergedBufferLimit, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The limit stays set until it is changed. Each preparation starts over, so nodes left out
        // under a low limit come back under a higher one.
        manager.setMergedBufferLimit(c.limit);
        // Created per case, so that a warning from an earlier case is not counted again.
        const foundation_test::LogCapture log;
        manager.prepareRendering();

        std::size_t filled = 0;
        for (const auto& [key, node] : manager.getCullingNodes()) {
            const std::vector<DrawBatch>& batches =
                node.getDrawBatches(rhi::FaceOrientation::FRONT, rhi::DrawType::OPAQUE_DRAW_STD);
            const std::vector<DrawBatch>& shadows =
                node.getDrawBatches(rhi::FaceOrientation::FRONT, rhi::ShadowDrawType::OPAQUE);
            EXPECT_EQ(batches.empty(), shadows.empty()) << "a node casts shadows exactly when it draws";
            // Counts nodes, not batches: a filled node has one batch for each of its two
            // materials.
            filled += batches.empty() ? 0 : 1;
        }
        EXPECT_EQ(manager.getCullingNodes().size(), 3u);
        EXPECT_EQ(filled, c.filledNodes);
        // The totals cover what was really merged, leaving out the nodes past the limit.
        EXPECT_EQ(manager.getTotalVertexCount(), 4u * c.filledNodes);
        EXPECT_EQ(manager.getTotalIndexCount(), 6u * c.filledNodes);
        EXPECT_EQ(log.contains("Failed to allocate memory: too much model data."), c.filledNodes < 3);
        EXPECT_EQ(manager.getModelTransformRecords().size(), 3u);
        EXPECT_EQ(manager.getNodeBoundingIndices().size(), 3u * 36u) << "every node keeps its box";

        // A view that sees them all draws the filled nodes only.
        const CullingId id = manager.registerForCulling({rhi::DrawType::OPAQUE_DRAW_STD});
        Frustum frustum(ProjectionType::Perspective,
                        util::math::PerspectiveProjection(1.5f, 1.0f, 1.0f, glm::vec2(1, 500)));
        // The camera stands above the middle of the row, which spans x = 0 to 51, and far enough
        // back to see all of it. Batches that are missing are then missing because of the limit
        // and not because of culling.
        frustum.setupViewMatrix(glm::vec3(25.0f, 0.0f, 100.0f), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0));
        manager.frustumCullModels(frustum, executor, id, CullingParameters::FrustumType{});
        EXPECT_EQ(frontIndices(manager.getCullingData(id), std::size_t(rhi::DrawType::OPAQUE_DRAW_STD)),
                  6u * c.filledNodes);
        // Frees the view, so that every case registers its own and none pile up.
        manager.unregisterFromCulling(id);
    }
}

// The device running out of memory for part of the model set leaves that part out with the
// warning of too much model data, the rest on the device: merged buffers missing leave every
// node without batches while the instanced model draws, an instanced model's buffers missing
// leave its instances out while the merged nodes draw, the node boxes missing only take the
// occlusion tests away, and the entity textures missing leave nothing to draw. The CPU records
// stay whole, and a later preparation with the memory there brings everything back.
TEST_F(ModelRenderManagerWebTest, WhatTheDeviceHasNoMemoryForIsLeftOutWithAWarningAndTheRestDraws)
{
    registry.web_cullingCellSize.value = 10;
    // The first quad has 4 vertices used once and is merged. The second is used twice, which makes
    // 8, above the threshold of 7, so it is instanced.
    registry.web_instancingThreshold.value = 7;
    const std::shared_ptr<world::ModelData> merged = quad(10);
    const std::shared_ptr<world::ModelData> instanced = quad(11);
    const std::vector<std::shared_ptr<world::ModelEntity>> entities = {
        entityOf(*merged, 1, glm::mat4(1.0f)),
        entityOf(*instanced, 1, glm::translate(glm::mat4(1.0f), glm::vec3(25.0f, 0.0f, 0.0f))),
        entityOf(*instanced, 2, glm::translate(glm::mat4(1.0f), glm::vec3(50.0f, 0.0f, 0.0f))),
    };
    manager.updateModelData({merged, instanced}, entities);
    const auto fake = std::make_shared<rhi_test::FakeAllocator>(executor, registry);
    // The name of the resource that cannot be allocated, followed by what is expected to remain on
    // the device.
    struct Case {
        const char* failing;
        bool merged;
        bool instanced;
        bool nodeBoxes;
        bool textures;
    };
    // The name ModelsVertexData::Indices takes out the merged buffers, the instanced model and the
    // node boxes together. Losing the normal matrices leaves the node boxes in place but stops
    // both kinds of drawing, since neither can do without the entity textures.
    const Case cases[] = {
        {"", true, true, true, true},
        {"DrawBatchVertexData::TransformIndices", false, true, true, true},
        {"InstancedDrawVertexData::transformIndices", true, false, true, true},
        {"ModelsVertexData::Indices", false, false, false, true},
        {"ModelRenderManagerWeb::normalMatrices", false, false, true, false},
        {"", true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        // Wraps the fake allocator, lets the named resource fail and counts the failures, so each
        // case starts from zero.
        const auto allocator = std::make_shared<OutOfMemoryAllocator>(fake, std::set<std::string>{c.failing});
        manager.setGPUResourceAllocator(nullptr);
        manager.setGPUResourceAllocator(allocator);
        const foundation_test::LogCapture log;
        // A failed allocation has to be handled inside the preparation and must not reach the
        // caller as an exception.
        ASSERT_NO_THROW(manager.prepareRendering(executor));

        const bool failed = allocator->failures() > 0;
        EXPECT_EQ(failed, c.failing[0] != '\0');
        // The warning appears exactly when something failed, whichever part of the model set was
        // hit.
        EXPECT_EQ(log.contains("Failed to allocate memory: too much model data."), failed);
        EXPECT_EQ(manager.hasMergedBuffers(), c.merged);
        // The merged quad alone accounts for the 4 vertices. The instanced model adds none, even
        // when its own buffers are missing: it is left out, not merged instead.
        EXPECT_EQ(manager.getTotalVertexCount(), c.merged ? 4u : 0u);
        std::size_t nodesWithBatches = 0;
        for (const auto& [key, node] : manager.getCullingNodes()) {
            nodesWithBatches +=
                node.getDrawBatches(rhi::FaceOrientation::FRONT, rhi::DrawType::OPAQUE_DRAW_STD).empty() ? 0 : 1;
        }
        // Of the three nodes, the two that hold instances have no batches in any case.
        EXPECT_EQ(nodesWithBatches, c.merged ? 1u : 0u);
        EXPECT_EQ(manager.getInstancedModels().contains(instanced->getEntityId()), c.instanced);
        EXPECT_EQ(manager.hasNodeBoxes(), c.nodeBoxes);
        // The three entity textures stand or fall together. When the normal matrices fail, the
        // other two are given up as well, so a caller never meets a partial set.
        EXPECT_EQ(manager.getModelTransforms() != nullptr, c.textures);
        EXPECT_EQ(manager.getNormalMatrices() != nullptr, c.textures);
        EXPECT_EQ(manager.getAdditionalInstanceData() != nullptr, c.textures);
        EXPECT_EQ(manager.getModelTransformRecords().size(), 3u) << "the records stay whole";
        EXPECT_EQ(manager.getCullingNodes().size(), 3u);
    }
    // The manager belongs to the fixture and outlives this body, so it is parted from the last
    // case's allocator here.
    manager.setGPUResourceAllocator(nullptr);
}

} // namespace modelrendermanagerweb
} // namespace vistrel::renderer::rl::testing
