// The second family of cullers: pass-through and artificial lights, over a known scene; and the
// global-illumination culler of the updaters beside the family's.
#include "MeshletRowModels.h"

#include "rl/bvh/BvhCullingViewerLocal.h"
#include "rl/bvh/BvhMeshletSplit.h"
#include "rl/bvh/nextgen/BVHCullingArtificialLights.h"
#include "rl/bvh/nextgen/BVHCullingGI.h"
#include "rl/bvh/nextgen/BVHCullingNone.h"

#include "cvars/CVarRegistry.h"
#include "world/lights/PointLight.h"
#include "world/models/ModelData.h"
#include "world/models/ModelEntity.h"

#include <gtest/gtest.h>

#include <set>

namespace vistrel::renderer::rl::bvh::nextgen_culling_test {

using namespace nextgen;

// Runs four cullers over rows of meshlets whose starts lie two units apart, and checks which
// meshlets each one keeps. The pass-through and light tests reduce a result to pairs of instance
// id and meshlet index, so order does not count there. The tests on GICullingFixture compare
// lists, because the order of selection is part of what those cullers give. The steps of one test
// share the fixture's row and parameters: a change made for one step stays in force until a later
// step sets it back.
std::shared_ptr<world::ModelData> rowModel(std::uint32_t shortId, std::uint32_t cells, rhi::DrawType drawType)
{
    return rl::testing::meshletRowModel(shortId, cells, drawType);
}

std::shared_ptr<world::ModelEntity> place(const std::shared_ptr<world::ModelData>& model, std::uint32_t instance,
                                          const glm::vec3& at)
{
    return rl::testing::placeMeshletRow(model, instance, at);
}

// A set hides order and duplicates, so a test that cares about repeats has to check the size of
// the raw result as well.
std::set<std::pair<std::uint32_t, std::uint32_t>> chosen(const BVHCullingResult& result)
{
    std::set<std::pair<std::uint32_t, std::uint32_t>> ids;
    for (const BvhMeshletInstance& instance : result.meshletInstances) {
        ids.emplace(instance.id.entityId.getInstanceId(), instance.id.meshletIndex);
    }
    return ids;
}

TEST(BvhNextgenCulling, PassThroughTakesUsableMeshletsAndBillboardsWhole)
{
    const auto opaque = rowModel(1, 3, rhi::DrawType::OPAQUE_DRAW_STD);
    const auto glass = rowModel(2, 2, rhi::DrawType::TRANSPARENT_DRAW);
    const auto tree = rowModel(3, 1, rhi::DrawType::OPAQUE_DRAW_STD);
    tree->setBillboardTypeFlags(world::BillboardTypeFlags(world::BillboardTypeFlagBits::Billboard));
    const auto entity = place(opaque, 4, {0, 0, 0});
    const auto treeEntity = place(tree, 1, {0, 0, 0});
    BVHCullingNone none;
    EXPECT_TRUE(none.cullModels({}).meshletInstances.empty());
    // The null entity is skipped, and the transparent row appears neither among the meshlets nor
    // among the whole models. The billboard goes to wholeModels instead of being split into
    // meshlets.
    const auto result = none.cullModels({entity, place(glass, 1, {0, 0, 0}), treeEntity, nullptr});
    EXPECT_EQ(chosen(result), (std::set<std::pair<std::uint32_t, std::uint32_t>>{{4, 0}, {4, 1}, {4, 2}}));
    ASSERT_EQ(result.wholeModels.size(), 1u);
    EXPECT_EQ(result.wholeModels[0], treeEntity);
    const BvhMeshletInstance& first = result.meshletInstances[0];
    EXPECT_EQ(first.id.entityId.getIdType(), world::EntityIDType::Meshlet);
    EXPECT_EQ(first.id.entityId.getShortId(), 1u);
    // This is the entity's instance number, 4, and not its position in the list, which is 0.
    EXPECT_EQ(first.modelEntityIndex, 4u);
}

TEST(BvhNextgenCulling, ArtificialLightsKeepExactlyTheMeshletsInTheirRange)
{
    // Meshlets at x 0..1, 2..3, 4..5 under entity 1 (at the origin) and the same under entity 2
    // moved by 100 along y. One light at (2.5, 0.5, 0) of radius 1 touches meshlet 1 of entity
    // 1 only; a second light at (0, 100.5, 0) of radius 0.5 touches meshlet 0 of entity 2; a
    // third light overlapping the first adds nothing twice.
    const auto row = rowModel(1, 3, rhi::DrawType::OPAQUE_DRAW_STD);
    const std::vector<std::shared_ptr<world::ModelEntity>> models{place(row, 1, {0, 0, 0}), place(row, 2, {0, 100, 0})};
    const auto light = [](const glm::vec3& at, float radius) {
        auto point = std::make_shared<world::PointLight>();
        point->setTranslation(at);
        point->setRadius(radius);
        return std::shared_ptr<world::Light>(point);
    };
    BVHCullingArtificialLights::Lights lights;
    // The callback reads the local list by reference, so the lights assigned further down reach
    // this same culler without building a new one.
    BVHCullingArtificialLights culler([&lights] { return lights; });
    const auto dark = culler.cullModels(models);
    EXPECT_TRUE(dark.meshletInstances.empty());
    EXPECT_TRUE(dark.wholeModels.empty());
    // The first light spans x 1.6 to 3.4 and so misses meshlet 0, which ends at 1, and meshlet 2,
    // which begins at 4. The second reaches x = 0.1, just into meshlet 0 of the moved row. The
    // third finds meshlet 1 again.
    lights = {light({2.5f, 0.5f, 0}, 0.9f), light({-0.5f, 100.5f, 0}, 0.6f), light({2.5f, 0.5f, 0}, 0.6f)};
    const auto result = culler.cullModels(models);
    EXPECT_EQ(chosen(result), (std::set<std::pair<std::uint32_t, std::uint32_t>>{{1, 1}, {2, 0}}));
    EXPECT_EQ(result.meshletInstances.size(), 2u) << "each instance once";
}

struct GICullingFixture : ::testing::Test {
    // Six meshlets of two faces at x 0, 2, .. 10, all with a projected area of 1.
    std::shared_ptr<world::ModelData> row = rowModel(1, 6, rhi::DrawType::OPAQUE_DRAW_STD);
    BvhCullingParameters parameters;

    void SetUp() override
    {
        // Equal areas take size out of the ranking, which leaves the distance to the viewer and,
        // where a test sets it, the emissive favour.
        for (const auto& meshlet : row->getMeshlets()) {
            meshlet->projectedArea = 1.0f;
        }
        parameters.maxTriangleCount = -1;
    }

    std::vector<std::uint32_t> cull(const glm::vec3& viewer = glm::vec3(0, 0.5f, 0))
    {
        // The culler is made anew on each call, so it takes the parameters as the test has set
        // them by then.
        BVHCullingGI culler(parameters, viewer);
        std::vector<std::uint32_t> indices;
        for (const BvhMeshletInstance& instance : culler.cullModels({place(row, 1, {0, 0, 0})}).meshletInstances) {
            indices.push_back(instance.id.meshletIndex);
        }
        return indices;
    }
};

TEST_F(GICullingFixture, WithinTheBudgetTheNearestMeshletsStayHighestFirst)
{
    EXPECT_EQ(cull(), (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5})) << "all fit: selection order";
    parameters.maxTriangleCount = 4;
    EXPECT_EQ(cull(), (std::vector<std::uint32_t>{0, 1}));
    // The budget of 4 triangles holds two meshlets of two faces. This viewer stands inside meshlet
    // 5, which spans x 10 to 11, so the ranking runs from the other end.
    EXPECT_EQ(cull({10.5f, 0.5f, 0}), (std::vector<std::uint32_t>{5, 4}));
    parameters.maxTriangleCount = 0;
    EXPECT_EQ(cull(), (std::vector<std::uint32_t>{0})) << "the last meshlet always stays";
}

TEST_F(GICullingFixture, OrdinaryMeshletsNextToEmissiveOnesShareTheirFavour)
{
    row->getMeshlets()[5]->drawType = rhi::DrawType::EMISSIVE_DRAW;
    parameters.maxTriangleCount = 4;
    parameters.emissiveProximityDistance = 0.6f;
    // Without favour the budget would go to meshlets 0 and 1. Meshlet 4, the emissive one's
    // neighbour, shares its favour and ranks first, being nearer the viewer.
    EXPECT_EQ(cull(), (std::vector<std::uint32_t>{4, 5}));
    parameters.emissiveProximityDistance = -1.0f;
    const auto alone = cull();
    ASSERT_EQ(alone.size(), 2u);
    EXPECT_EQ(alone[0], 5u);
    EXPECT_EQ(alone[1], 0u) << "no favour without proximity bounds";
}

TEST_F(GICullingFixture, AModelStopsAtItsFirstMeshletOfAnotherDetailLevel)
{
    row->getMeshlets()[2]->lod = LevelOfDetail(0, 1);
    // Meshlets 3 to 5 still have the first level but are lost too, since the model ends at meshlet
    // 2.
    EXPECT_EQ(cull(), (std::vector<std::uint32_t>{0, 1}));
    row->setBillboardTypeFlags(world::BillboardTypeFlags(world::BillboardTypeFlagBits::Billboard));
    EXPECT_TRUE(cull().empty());
}

TEST_F(GICullingFixture, TheUpdatersCullerPassesOverRejectedMeshletsAndMayWeighHitsInsteadOfAngles)
{
    CVarRegistry registry;
    BvhCullingViewerLocal culler(registry);
    EXPECT_TRUE(culler.isCameraDependent());
    const auto entity = place(row, 1, {0, 0, 0});
    const auto cullViewer = [&] {
        // This culler lives through the whole test, so the current parameters are copied into it
        // before each run.
        culler.parameters = parameters;
        std::vector<BvhMeshletInstance> instances;
        std::vector<BvhCullingBase::ModelEntityList> lists;
        std::vector<std::shared_ptr<world::ModelData>> datas;
        std::vector<BVHNode> nodes;
        const auto result = culler.cullModels({nullptr, entity}, glm::vec3(0, 0.5f, 0), glm::vec3(0, 0, -1), instances,
                                              lists, datas, nodes);
        EXPECT_TRUE(result);
        EXPECT_TRUE(lists.empty() && datas.empty() && nodes.empty()) << "only the instances are written";
        std::vector<std::uint32_t> indices;
        for (const BvhMeshletInstance& instance : instances) {
            indices.push_back(instance.id.meshletIndex);
            EXPECT_EQ(instance.modelEntityIndex, 1u);
        }
        EXPECT_EQ(result->meshletTriangleCount, 2 * indices.size()) << "two faces a meshlet";
        EXPECT_EQ(result->modelTriangleCount, 0u);
        return indices;
    };
    EXPECT_EQ(cullViewer(), (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
    parameters.maxTriangleCount = 4;
    EXPECT_EQ(cullViewer(), (std::vector<std::uint32_t>{0, 1}));
    // Lifts the budget again; otherwise the steps below would still be cut to two meshlets.
    parameters.maxTriangleCount = -1;

    // Unlike the family's culler, a meshlet of another level ends nothing.
    row->getMeshlets()[2]->lod = LevelOfDetail(0, 1);
    EXPECT_EQ(cullViewer(), (std::vector<std::uint32_t>{0, 1, 3, 4, 5}));
    // Takes the level back from a neighbour, so that all six meshlets can pass again below.
    row->getMeshlets()[2]->lod = row->getMeshlets()[1]->lod;

    // An angle no meshlet reaches drops all, unless hit counts decide.
    parameters.viewAngleRatio = 10.0f;
    EXPECT_TRUE(cullViewer().empty());
    parameters.useHitCounts = true;
    // The angle limit of 10 is still set but no longer applies. No hits are recorded yet, and a
    // meshlet without hits still passes.
    EXPECT_EQ(cullViewer().size(), 6u);
    // With hits weighed in, a threshold the plain scores miss is passed by meshlets rays hit.
    parameters.cullEarlyOutThreshold = 100.0f;
    EXPECT_TRUE(cullViewer().empty());
    entity->setMeshletCount(6);
    entity->setMeshletHitCount(3, 5000);
    EXPECT_EQ(cullViewer(), (std::vector<std::uint32_t>{3})) << "its hits, capped at 1000, weigh 0.75";
    parameters.hitCountScale = 0.01f;
    // The scale acts before the cap: 5000 * 0.01 = 50. Capping first would leave 1000 * 0.01 = 10.
    EXPECT_TRUE(cullViewer().empty()) << "50 hits weigh too little";
}

} // namespace vistrel::renderer::rl::bvh::nextgen_culling_test
