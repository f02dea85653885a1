// Static draw batches: entities staged into one set of streams with absolute indices, merged per
// orientation, draw type and material; mirrored entities flip their triangles; levels of detail
// filter collectors; colours take the fifth stream; cells decide between one box test and one
// per entity; shadow batches of the opaque type merge adjoining runs; index ranges outside a
// model are left out.

#include "rl/batches/BatchUploadCache.h"
#include "rl/batches/CullingNode.h"

#include "foundation/math/BoundingBox.h"
#include "world/models/ModelData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace vistrel::renderer::rl::testing {
namespace batchtest {

// All collectors here share this id, so the tests tell their batches apart by material slot.
const world::EntityId Material(world::EntityIDType::Api, 7, 0);

MaterialIdIndex materialOf(int32_t slot, rhi::DrawType drawType, rhi::DrawType shadowType)
{
    MaterialIdIndex material;
    material.materialId = Material;
    material.materialSlot = slot;
    material.drawType = drawType;
    material.shadowDrawType = shadowType;
    return material;
}

// A quad of four vertices and six indices, one collector with the front material of `slot`.
std::shared_ptr<world::ModelData> quadModel(int32_t slot = 3, LevelOfDetail lod = LevelOfDetail(0, 2))
{
    auto model = std::make_shared<world::ModelData>(world::EntityId(world::EntityIDType::Api, 1, 0));
    // Only positions and UVs are set, so the normals have to come from the cache. The two
    // triangles share the edge from vertex 0 to vertex 2.
    model->getVertices() = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    model->getUVs() = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    model->getIndices() = {0, 1, 2, 0, 2, 3};
    IndexCollector collector(0, 6, Material, world::EntityId(), lod);
    collector.front = materialOf(slot, rhi::DrawType::OPAQUE_DRAW_STD, rhi::DrawType::OPAQUE_DRAW_STD);
    model->getIndexCollectors().push_back(collector);
    return model;
}

TEST(BatchUploadCache, EntitiesOfOneMaterialMergeIntoOneRunWithAbsoluteIndices)
{
    BatchUploadCache cache;
    // Stands for 100 vertices already ahead of this cache's own. A staged index is this offset,
    // plus the vertices staged before the entity, plus the model's index: index 2 of the second
    // quad becomes 100 + 4 + 2 = 106.
    cache.vertexOffset = 100;
    const auto model = quadModel();
    cache.addModelData(model, 5, 0, false);
    cache.addModelData(model, 6, 0, false);
    ASSERT_EQ(cache.positions.size(), 8u);
    EXPECT_EQ(cache.transformIndices, (std::vector<uint32_t>{5, 5, 5, 5, 6, 6, 6, 6}));
    EXPECT_EQ(cache.normals.size(), 8u) << "missing streams are filled per vertex";
    // The maps are reached by orientation, then draw type, then material slot. This is a reference
    // into the cache, so the later comparison also shows that combining leaves the per-material
    // list intact; it must not be used after the reset.
    const auto& staged = cache.materialBatches[0][0].at(3).indices;
    EXPECT_EQ(staged, (std::vector<uint32_t>{100, 101, 102, 100, 102, 103, 104, 105, 106, 104, 106, 107}));

    CullingNode node;
    // The node works out its ranges from the list sizes, starting at 40, while the cache joins the
    // lists themselves. Both have to walk the maps in the same order, or a batch would point at
    // another material's indices.
    node.addDrawBatches(rhi::FaceOrientation::FRONT, 40, cache.materialBatches[0]);
    cache.combineBatchIndices(cache.materialBatches[0]);
    ASSERT_EQ(node.getDrawBatches(rhi::FaceOrientation::FRONT, rhi::DrawType::OPAQUE_DRAW_STD).size(), 1u);
    const DrawBatch batch = node.getDrawBatches(rhi::FaceOrientation::FRONT, rhi::DrawType::OPAQUE_DRAW_STD)[0];
    EXPECT_EQ(batch.firstIndex, 40u);
    EXPECT_EQ(batch.indexCount, 12u);
    EXPECT_EQ(batch.material.materialSlot, 3);
    EXPECT_EQ(cache.indices, staged);

    cache.resetGeometryCache();
    EXPECT_TRUE(cache.positions.empty());
    EXPECT_TRUE(cache.indices.empty());
    EXPECT_TRUE(cache.materialBatches[0][0].empty());
    EXPECT_EQ(cache.vertexOffset, 100u) << "offsets stay";
}

TEST(BatchUploadCache, MirroredEntitiesLevelsOfDetailAndTheFifthStream)
{
    BatchUploadCache cache;
    cache.addModelData(quadModel(), 0, 0, true);
    // The whole index list is read backwards: 0 1 2 0 2 3 becomes 3 2 0 2 1 0. That reverses the
    // winding of each triangle, which makes up for the mirroring, so the entity stays in the front
    // maps.
    EXPECT_EQ(cache.materialBatches[0][0].at(3).indices, (std::vector<uint32_t>{3, 2, 0, 2, 1, 0}));

    struct Case {
        LevelOfDetail lod;
        uint8_t level;
        bool staged;
    };
    // Both bounds are inclusive: 1..2 takes levels 1 and 2 but not 0, and a level above the high
    // bound, such as 9 for 0..2, stages nothing rather than falling back to the last one.
    const Case cases[] = {{LevelOfDetail(1, 2), 0, false},
                          {LevelOfDetail(1, 2), 1, true},
                          {LevelOfDetail(1, 2), 2, true},
                          {LevelOfDetail(0, 0), 1, false},
                          {LevelOfDetail(0, 2), 9, false}};
    for (const Case& c : cases) {
        BatchUploadCache lodCache;
        lodCache.addModelData(quadModel(3, c.lod), 0, c.level, false);
        // A collector that is filtered out leaves no entry for its slot at all, not an entry with
        // an empty list.
        EXPECT_EQ(lodCache.materialBatches[0][0].count(3) == 1, c.staged)
            << c.lod.getLow() << ".." << c.lod.getHigh() << " at level " << int(c.level);
    }

    // Colours, not UVs, in the fifth stream.
    auto coloured = quadModel();
    // The first colour is not zero on purpose: vertex 0 has the UV (0, 0), whose bytes are all
    // zero, so a stream filled from the UVs would show up as a mismatch.
    coloured->getVegetationColors() = {{1, 2, 3, 4}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    BatchUploadCache colours;
    colours.addModelData(coloured, 0, 0, false);
    uint64_t expected = 0;
    std::memcpy(&expected, &coloured->getVegetationColors()[0], 8);
    EXPECT_EQ(colours.backsideUvs[0], expected);
    uint64_t uv = 0;
    // Vertex 1 is the one to look at, as its UV is not zero. `cache` holds the mirrored quad, so
    // this also shows that mirroring reorders indices and leaves the vertex streams in place.
    const glm::vec2 second(1.0f, 0.0f);
    std::memcpy(&uv, &second, 8);
    EXPECT_EQ(cache.backsideUvs[1], uv) << "without colours or back-side UVs: the front UVs";
}

TEST(BatchUploadCache, RangesOutsideTheModelAreLeftOut)
{
    auto model = quadModel();
    // Starts inside the model's six indices but would end at 4 + 6 = 10. Its slot 9 differs from
    // the sound collector's 3, so the two can be told apart afterwards.
    IndexCollector broken(4, 6, Material, world::EntityId());
    broken.front = materialOf(9, rhi::DrawType::OPAQUE_DRAW_STD, rhi::DrawType::OPAQUE_DRAW_STD);
    model->getIndexCollectors().push_back(broken);
    meshes::Decal decal;
    // In 32 bits this start plus this count wraps round to 0x10, so the sum alone does not show
    // where the range really ends; the start by itself already lies far beyond the six indices.
    decal.indexCollector = IndexCollector(0xFFFFFFF0u, 0x20, Material, world::EntityId());
    model->getDecals().push_back(decal);
    BatchUploadCache cache;
    cache.addModelData(model, 0, 0, false);
    EXPECT_EQ(cache.materialBatches[0][0].count(9), 0u);
    EXPECT_EQ(cache.materialBatches[0][0].count(3), 1u) << "the sound collector stays";
    EXPECT_TRUE(cache.decals.empty());
}

TEST(CullingNode, CellBoxTestAndDecals)
{
    const Aabb box(glm::vec3(0.0f), glm::vec3(1.0f));
    CullingNode one;
    one.addModelEntity(0, BoundingBox(box, glm::mat4(1.0f)));
    EXPECT_FALSE(one.useCellAabbForCulling()) << "ratio 1.0";
    CullingNode two;
    two.addModelEntity(0, BoundingBox(box, glm::mat4(1.0f)));
    // A second box in the same place leaves the cell's box unchanged but doubles what the entities
    // cover, which takes the ratio from 1.0 to 2.0. Instanced entities count towards it and
    // towards the total, and their index is also listed separately.
    two.addInstancedModelEntity(1, BoundingBox(box, glm::mat4(1.0f)));
    EXPECT_TRUE(two.useCellAabbForCulling()) << "ratio 2.0";
    EXPECT_EQ(two.getTotalContainedModelEntityCount(), 2u);
    EXPECT_EQ(two.getContainedInstanceIndices(), std::vector<uint64_t>{1});

    std::vector<IndexArrayDecal> decals(2);
    decals[0].decal.indexCollector = IndexCollector(500, 6, Material, world::EntityId());
    decals[1].decal.indexCollector = IndexCollector(900, 3, Material, world::EntityId());
    // The decals' old starts, 500 and 900, are replaced by a running position from the given base:
    // the first takes 20, and the second 20 + 6 = 26.
    two.addDecals(decals, 20);
    ASSERT_EQ(two.getDecals().size(), 2u);
    EXPECT_EQ(two.getDecals()[0].indexCollector.firstIndex, 20u);
    EXPECT_EQ(two.getDecals()[1].indexCollector.firstIndex, 26u);
}

TEST(CullingNode, OpaqueShadowRunsOfBothSidesMerge)
{
    MaterialBatchMaps front;
    front[0][1] = {materialOf(1, rhi::DrawType::OPAQUE_DRAW_STD, rhi::DrawType(0)), std::vector<uint32_t>(30)};
    // Has no shadow type, yet its nine indices still take up 30 to 38 in the index buffer, which
    // is what parts the opaque runs on either side. Only the lengths of the lists matter here, so
    // their contents stay zero.
    front[4][2] = {materialOf(2, rhi::DrawType::TRANSPARENT_DRAW, rhi::DrawType::INVALID_DRAW_TYPE),
                   std::vector<uint32_t>(9)};
    MaterialBatchMaps back;
    back[0][1] = {materialOf(1, rhi::DrawType::OPAQUE_DRAW_STD, rhi::DrawType(0)), std::vector<uint32_t>(12)};
    back[1][5] = {materialOf(5, rhi::DrawType::OPAQUE_DRAW_DOUBLESIDED, rhi::DrawType(1)), std::vector<uint32_t>(3)};
    back[1][6] = {materialOf(6, rhi::DrawType::OPAQUE_DRAW_DOUBLESIDED, rhi::DrawType(1)), std::vector<uint32_t>(3)};
    CullingNode node;
    // Front: opaque (0, 30), transparent (30, 9); back from 39: opaque (39, 12), masked (51, 3), (54, 3).
    node.addDrawBatches(rhi::FaceOrientation::FRONT, 0, front);
    // The caller supplies the base of each side: the back begins where the front's 30 + 9 indices
    // end.
    node.addDrawBatches(rhi::FaceOrientation::BACK, 39, back);
    node.generateShadowDrawBatches();
    const auto& opaque = node.getDrawBatches(rhi::FaceOrientation::FRONT, rhi::ShadowDrawType::OPAQUE);
    ASSERT_EQ(opaque.size(), 2u) << "the transparent run in between keeps them apart";
    EXPECT_EQ(opaque[0].indexCount, 30u);
    EXPECT_EQ(opaque[1].firstIndex, 39u);
    // These two runs do adjoin, as 51 + 3 = 54, and still stay separate. Shadow batches of both
    // sides are gathered under the front orientation, so the back lists stay empty.
    const auto& masked = node.getDrawBatches(rhi::FaceOrientation::FRONT, rhi::ShadowDrawType::MASKED);
    EXPECT_EQ(masked.size(), 2u) << "only the opaque type merges";
    EXPECT_TRUE(node.getDrawBatches(rhi::FaceOrientation::BACK, rhi::ShadowDrawType::OPAQUE).empty());

    // Adjoining front and back opaque runs become one.
    MaterialBatchMaps onlyFront;
    onlyFront[0][1] = front[0][1];
    CullingNode adjoining;
    adjoining.addDrawBatches(rhi::FaceOrientation::FRONT, 0, onlyFront);
    // Without the transparent run the back starts at 30, exactly where the front run ends, so the
    // two join into one batch of 30 + 12 = 42 indices.
    adjoining.addDrawBatches(rhi::FaceOrientation::BACK, 30, back);
    adjoining.generateShadowDrawBatches();
    const auto& merged = adjoining.getDrawBatches(rhi::FaceOrientation::FRONT, rhi::ShadowDrawType::OPAQUE);
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged[0].firstIndex, 0u);
    EXPECT_EQ(merged[0].indexCount, 42u);
    // Back to the first node, which holds the transparent batch: its invalid shadow type does not
    // put it in this list either.
    EXPECT_TRUE(node.getDrawBatches(rhi::FaceOrientation::FRONT, rhi::ShadowDrawType::NONE).empty());
}

} // namespace batchtest
} // namespace vistrel::renderer::rl::testing
