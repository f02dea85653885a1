// Cutting models into meshlets.
#include "rl/bvh/BvhMeshletSplit.h"

#include "cvars/CVarRegistry.h"
#include "foundation/progress/IProgressReport.h"
#include "world/models/ModelData.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>

namespace vistrel::renderer::rl::bvh::meshlet_split_test {

// Appends an nx by ny grid of quads (two faces each) of size `cell` at height z as one index
// collector of the draw type and material.
void addGrid(world::ModelData& model, std::uint32_t nx, std::uint32_t ny, float cell, float z, rhi::DrawType drawType,
             std::uint32_t materialId)
{
    auto& positions = model.getVertices();
    auto& indices = model.getIndices();
    const auto base = static_cast<std::uint32_t>(positions.size());
    for (std::uint32_t y = 0; y <= ny; ++y) {
        for (std::uint32_t x = 0; x <= nx; ++x) {
            positions.emplace_back(float(x) * cell, float(y) * cell, z);
            model.getUVs().emplace_back(float(x), float(y));
            model.getNormals().emplace_back(glm::vec3(0, 0, 1));
        }
    }
    IndexCollector collector;
    collector.firstIndex = static_cast<std::uint32_t>(indices.size());
    for (std::uint32_t y = 0; y < ny; ++y) {
        for (std::uint32_t x = 0; x < nx; ++x) {
            const std::uint32_t v = base + y * (nx + 1) + x;
            indices.insert(indices.end(), {v, v + 1, v + nx + 2, v, v + nx + 2, v + nx + 1});
        }
    }
    collector.indexCount = static_cast<std::uint32_t>(indices.size()) - collector.firstIndex;
    collector.front.materialId = world::EntityId(world::EntityIDType::Api, materialId, 0);
    collector.front.drawType = drawType;
    collector.bounds = Aabb(positions, indices, collector.firstIndex, collector.indexCount);
    model.getIndexCollectors().push_back(collector);
    model.updateBounds();
}

std::shared_ptr<world::ModelData> makeModel(std::uint32_t shortId = 5)
{
    return std::make_shared<world::ModelData>(world::EntityId(world::EntityIDType::Api, shortId, 0));
}

std::vector<std::size_t> faceCounts(const world::ModelData& model)
{
    std::vector<std::size_t> counts;
    for (const auto& meshlet : model.getMeshlets()) {
        counts.push_back(meshlet->getFaceCount());
    }
    return counts;
}

struct SplitFixture : ::testing::Test {
    CVarRegistry registry;
    BvhMeshletSplit split{registry};

    void run(const std::shared_ptr<world::ModelData>& model)
    {
        split.addMeshletsToModelsAndPrepareForUnwrapping({model}, nullptr);
    }
};

TEST_F(SplitFixture, FaceBoundCollectorIsCutIntoEvenMeshletsAndTheLastStaysOpen)
{
    // 10000 faces of a tiny area: three meshlets of at most 4096 faces, evenly filled.
    auto model = makeModel();
    addGrid(*model, 100, 50, 0.001f, 0.0f, rhi::DrawType::OPAQUE_DRAW_STD, 1);
    run(model);
    EXPECT_EQ(faceCounts(*model), (std::vector<std::size_t>{3334, 3334, 3332}));
    for (std::size_t i = 0; i < model->getMeshlets().size(); ++i) {
        const auto& meshlet = *model->getMeshlets()[i];
        EXPECT_EQ(meshlet.id.meshletIndex, i);
        EXPECT_EQ(meshlet.id.entityId, world::EntityId(world::EntityIDType::Meshlet, 5, 0));
        EXPECT_EQ(meshlet.lod, LevelOfDetail(0, 2));
        EXPECT_EQ(meshlet.unwrapState, MESHLET_NOT_UNWRAPPED);
        EXPECT_LE(meshlet.vertices.size(), meshlet.getFaceCount() * 3);
    }
}

TEST_F(SplitFixture, CullingTypesNeverMixAndOpenMeshletsFinishInTypeOrder)
{
    auto model = makeModel();
    addGrid(*model, 2, 2, 1.0f, 0.0f, rhi::DrawType::WATER_DRAW, 1);
    addGrid(*model, 2, 2, 1.0f, 1.0f, rhi::DrawType::EMISSIVE_DRAW, 2);
    addGrid(*model, 2, 2, 1.0f, 2.0f, rhi::DrawType::OPAQUE_DRAW_STD, 3);
    addGrid(*model, 2, 2, 1.0f, 3.0f, rhi::DrawType::GRASS_DRAW, 4);
    run(model);
    ASSERT_EQ(model->getMeshlets().size(), 3u);
    // Opaque and grass share type 0; the grass collector came last and set the draw type.
    EXPECT_EQ(model->getMeshlets()[0]->drawType, rhi::DrawType::GRASS_DRAW);
    EXPECT_EQ(model->getMeshlets()[0]->materialRanges.size(), 2u);
    EXPECT_EQ(model->getMeshlets()[0]->getFaceCount(), 16u);
    EXPECT_EQ(model->getMeshlets()[1]->drawType, rhi::DrawType::EMISSIVE_DRAW);
    EXPECT_EQ(model->getMeshlets()[2]->drawType, rhi::DrawType::WATER_DRAW);
}

TEST_F(SplitFixture, PartMuchLargerOrSmallerThanTheOpenMeshletClosesItFirst)
{
    auto model = makeModel();
    addGrid(*model, 2, 2, 0.1f, 0.0f, rhi::DrawType::OPAQUE_DRAW_STD, 1);
    addGrid(*model, 2, 2, 1.0f, 1.0f, rhi::DrawType::OPAQUE_DRAW_STD, 1); // 100 times the face area
    addGrid(*model, 2, 2, 1.2f, 2.0f, rhi::DrawType::OPAQUE_DRAW_STD, 1); // similar: joins
    run(model);
    EXPECT_EQ(faceCounts(*model), (std::vector<std::size_t>{8, 16}));
}

TEST_F(SplitFixture, SharedModelVerticesStayOneMeshletVertex)
{
    auto model = makeModel();
    addGrid(*model, 3, 3, 1.0f, 0.0f, rhi::DrawType::OPAQUE_DRAW_STD, 1);
    run(model);
    ASSERT_EQ(model->getMeshlets().size(), 1u);
    EXPECT_EQ(model->getMeshlets()[0]->vertices.size(), 16u);
    EXPECT_FLOAT_EQ(model->getMeshlets()[0]->vertices[0].normal.z, 1.0f);
}

TEST_F(SplitFixture, ZeroSurfaceAreaLimitGivesOneFacePerMeshlet)
{
    registry.r_bvhMeshletSurfaceArea.value = 0.0f;
    auto model = makeModel();
    addGrid(*model, 2, 1, 1.0f, 0.0f, rhi::DrawType::OPAQUE_DRAW_STD, 1);
    run(model);
    EXPECT_EQ(faceCounts(*model), (std::vector<std::size_t>{1, 1, 1, 1}));
}

TEST_F(SplitFixture, SmallPartLimitSortsPartsApartButKeepsFillingTheOpenMeshlet)
{
    registry.r_meshletSplitMaximumIndexCollectorFaceCount.value = 3;
    auto model = makeModel();
    addGrid(*model, 4, 2, 1.0f, 0.0f, rhi::DrawType::OPAQUE_DRAW_STD, 1);
    run(model);
    EXPECT_EQ(faceCounts(*model), (std::vector<std::size_t>{16}));
}

TEST_F(SplitFixture, BadIndicesAndFaceLimitsBelowOneNeverStopTheSplit)
{
    registry.r_bvhMeshletFaceAmount.value = 0;
    auto model = makeModel();
    addGrid(*model, 2, 1, 1.0f, 0.0f, rhi::DrawType::OPAQUE_DRAW_STD, 1);
    model->getIndices()[1] = 1000; // the first face names no vertex
    model->getIndexCollectors()[0].indexCount += 5; // and the run reaches past the index list
    run(model);
    EXPECT_EQ(faceCounts(*model), (std::vector<std::size_t>{1, 1, 1}));
}

TEST_F(SplitFixture, ModelsWithMeshletsAreSkippedAndProgressCountsSplitOnes)
{
    struct Progress : IProgressReport {
        std::mutex mutex;
        std::set<float> values;
        void reportProgress(float value) override
        {
            std::lock_guard lock(mutex);
            values.insert(value);
        }
        void enterZone(ZoneType) override {}
        void leaveZone(ZoneType) override {}
    } progress;
    std::vector<std::shared_ptr<world::ModelData>> models;
    for (std::uint32_t i = 0; i < 3; ++i) {
        models.push_back(makeModel(10 + i));
        addGrid(*models.back(), 1, 1, 1.0f, 0.0f, rhi::DrawType::OPAQUE_DRAW_STD, 1);
    }
    models.push_back(nullptr);
    split.addMeshletsToModelsAndPrepareForUnwrapping({models[0]}, nullptr);
    const auto first = models[0]->getMeshlets()[0];
    split.addMeshletsToModelsAndPrepareForUnwrapping(models, &progress);
    EXPECT_EQ(models[0]->getMeshlets()[0], first);
    EXPECT_EQ(models[1]->getMeshlets().size(), 1u);
    EXPECT_EQ(progress.values, (std::set<float>{0.25f, 0.5f}));
}

TEST(BvhMeshletSplitCodes, MortonCodesInterleaveAndFlatAxesGiveZero)
{
    EXPECT_EQ(BvhMeshletSplit::expandMortonBits(0x3FF), 0x09249249u);
    EXPECT_EQ(BvhMeshletSplit::expandMortonBits(0x401), 1u) << "bits above 9 are ignored";
    const Aabb box({0, 0, 0}, {1, 1, 0});
    EXPECT_EQ(BvhMeshletSplit::generateMortonCode({1, 0, 0}, box), BvhMeshletSplit::expandMortonBits(1023) << 2);
    EXPECT_EQ(BvhMeshletSplit::generateMortonCode({0, 0, 0}, box), 0u) << "no extent on z";
    EXPECT_EQ(BvhMeshletSplit::generateMortonCode({-3, 0.5f, 0}, box), BvhMeshletSplit::expandMortonBits(512) << 1);
}

TEST(BvhMeshletSplitCodes, OctahedralNormalsDecodeToUnitVectors)
{
    for (const glm::vec3 n : {glm::vec3(0, 0, 1), glm::vec3(0, 0, -1), glm::vec3(1, 0, 0), glm::vec3(-0.6f, 0.8f, 0),
                              glm::vec3(0.3f, -0.4f, -0.866f)}) {
        const glm::vec3 decoded = BvhMeshletSplit::decodeNormal(PackedUnitVec3(n).getPacked());
        EXPECT_NEAR(glm::dot(decoded, glm::normalize(n)), 1.0f, 1e-3f) << n.x << " " << n.y << " " << n.z;
    }
}

TEST(BvhMeshletSplitCodes, CullingTypeOfEachDrawType)
{
    using D = rhi::DrawType;
    const std::pair<D, std::uint32_t> cases[] = {
        {D::OPAQUE_DRAW_STD, 0},
        {D::OPAQUE_DRAW_DISPLACED_DOUBLESIDED, 0},
        {D::TRANSPARENT_DRAW, 2},
        {D::EMISSIVE_DRAW, 1},
        {D::EMISSIVE_DRAW_DISPLACED, 1},
        {D::WATER_DRAW, 3},
        {D::GRASS_DRAW, 0},
        {D::ANIM_VEGETATION_DRAW, 0},
        {D::INVALID_DRAW_TYPE, 0},
    };
    for (const auto& [drawType, type] : cases) {
        EXPECT_EQ(BvhMeshletSplit::getMeshletCullingTypeFromDrawType(drawType), type) << int(drawType);
    }
}

} // namespace vistrel::renderer::rl::bvh::meshlet_split_test
