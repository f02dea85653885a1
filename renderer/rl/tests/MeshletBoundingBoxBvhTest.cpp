// The meshlet box structures on the device's ray-tracing pipeline (validation layer on): rays
// written as requests count the meshlet boxes they pass through, the counts reach the model
// entities through the readback, decide whether the GI structure must be rebuilt, and steer the
// GI culler towards the meshlets the rays hit.
//
// The scene: rows of quads along x (cell c spans x in [2c, 2c + 1], y in [0, 1], rising from
// z = 0 to z = 0.5 along y), one meshlet per quad.

#include "FrameTestSupport.h"
#include "MeshletRowModels.h"

#include "../../vulkan/tests/RayTracingTestSupport.h"

#include "rl/bvh/BvhCullingViewerLocal.h"
#include "rl/bvh/BvhMeshletInstance.h"
#include "rl/bvh/CpuBvhTree.h"
#include "rl/gi/hwrt/MeshletBoundingBoxBvh.h"

#include "cvars/CVarRegistry.h"
#include "rhi/DrawCall.h"
#include "rhi/TypedBuffers.h"
#include "rhi/TransferOperation.h"
#include "rhi/shader/UberParams.h"
#include "world/models/ModelData.h"
#include "world/models/ModelEntity.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <set>

namespace vistrel::renderer::rl::testing {
namespace meshletboxtest {

using gi::hwrt::MeshletBoundingBoxBvh;
using gi::hwrt::MeshletQueryState;

std::shared_ptr<world::ModelData> rowModel(uint32_t shortId, uint32_t cells)
{
    return meshletRowModel(shortId, cells, rhi::DrawType::OPAQUE_DRAW_STD, 0.5f);
}

std::shared_ptr<world::ModelEntity> place(const std::shared_ptr<world::ModelData>& model, uint32_t instance,
                                          const glm::vec3& at)
{
    return placeMeshletRow(model, instance, at);
}

// A ray request as the path tracer writes it.
struct Ray {
    glm::vec3 origin;
    glm::vec3 direction;
    float range;
};

uint32_t octahedral(glm::vec3 v)
{
    v /= std::abs(v.x) + std::abs(v.y) + std::abs(v.z);
    glm::vec2 e(v.x, v.y);
    if (v.z < 0.0f) {
        e = (1.0f - glm::abs(glm::vec2(e.y, e.x))) * glm::vec2(e.x >= 0.0f ? 1.0f : -1.0f, e.y >= 0.0f ? 1.0f : -1.0f);
    }
    const auto snorm = [](float f) {
        return uint32_t(int32_t(std::lround(std::clamp(f, -1.0f, 1.0f) * 32767.0f))) & 0xFFFFu;
    };
    return snorm(e.x) | (snorm(e.y) << 16);
}

// Straight down onto the quad of cell c of a row placed at y.
Ray down(uint32_t cell, float y)
{
    return {{float(cell) * 2.0f + 0.5f, y + 0.5f, 3.0f}, {0, 0, -1}, 10.0f};
}
// Along +x through the middle of a row placed at y, from x = -1.
Ray along(float y, float range = 1000.0f)
{
    return {{-1.0f, y + 0.5f, 0.25f}, {1, 0, 0}, range};
}

TEST(MeshletRayRequests, EachTraceAsksAnotherPixelOfEachWholeTileUntilAllHaveAsked)
{
    for (const uint32_t tile : {3u, 6u}) {
        std::set<std::pair<uint32_t, uint32_t>> asked;
        for (uint32_t trace = 0; trace < tile * tile; ++trace) {
            const MeshletBoundingBoxBvh::RayQueryParams p =
                MeshletBoundingBoxBvh::RayQueryParameters(glm::uvec2(32, 17), tile, 77, trace + 1000);
            EXPECT_EQ(p.tileSize, tile);
            EXPECT_EQ(p.maxRequests, 77u);
            EXPECT_EQ(p.tiles, glm::uvec2(32, 17) / tile) << "the tiles the edges cut ask nothing";
            ASSERT_LT(glm::max(p.pixel.x, p.pixel.y), tile);
            asked.emplace(p.pixel.x, p.pixel.y);
        }
        EXPECT_EQ(asked.size(), size_t(tile * tile)) << tile;
    }
}

class MeshletBoundingBoxBvhTest : public FrameTest {
protected:
    void SetUp() override
    {
        deviceSetup = [](vulkan::Device& made) {
            made.addRequiredDeviceExtension(vulkan::ExtensionSupportFlags(vulkan::testing::RayTracingExtensionGroup));
        };
        FrameTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(device().isUsingHardwareAcceleratedRaytracing());
        context->errorState.setGraphicsApiMode(rhi::GraphicsApiMode::VULKAN);
        // A threshold of 0: every counted ray makes a meshlet newly hit.
        context->registry.r_meshletRayQueriesCount.value = 256;
        MeshletBoundingBoxBvh::SceneSource source;
        source.models = [this] { return models; };
        source.entities = [this] { return entities; };
        boxes = std::make_unique<MeshletBoundingBoxBvh>(m_allocator, source, executor(), device(), context->registry);
    }
    void TearDown() override
    {
        boxes.reset();
        FrameTest::TearDown();
    }

    // One trace of the rays as this frame's requests.
    void trace(const std::vector<Ray>& rays, bool reset, uint32_t weight)
    {
        rhi::DrawCall pathTrace;
        rhi::shader::UberParams macros;
        boxes->setupRayQueriesForDrawCall(pathTrace, macros, glm::uvec2(64), false);
        std::vector<uint32_t> words;
        for (const Ray& ray : rays) {
            const glm::vec3 d = glm::normalize(ray.direction);
            words.insert(words.end(),
                         {glm::floatBitsToUint(ray.origin.x), glm::floatBitsToUint(ray.origin.y),
                          glm::floatBitsToUint(ray.origin.z), octahedral(d), glm::floatBitsToUint(ray.range)});
        }
        const auto count = uint32_t(rays.size());
        auto requests = vulkan::testing::ExecutorTest::makeBuffer(uint32_t(words.size() * 4), words.data());
        auto counter = vulkan::testing::ExecutorTest::makeBuffer(4, &count);
        rhi::TransferOperation copyRequests(requests, boxes->getRequestBuffer(), MemoryAmount(words.size() * 4));
        rhi::TransferOperation copyCounter(counter, boxes->getRequestCounterBuffer());
        executor().executeTransferOperation(copyRequests);
        executor().executeTransferOperation(copyCounter);
        boxes->traceMeshletRayQueries(reset, weight);
        finishGpuWork();
    }
    // Hands the counts to the readback and consumes it; the query state that leaves.
    MeshletQueryState readBack()
    {
        boxes->finishHitCountAccumulationForCurrentBuffer();
        finishGpuWork();
        for (int attempt = 0; attempt < 1000; ++attempt) {
            boxes->checkPreviousQueryResults(true);
            if (boxes->getQueryState() != MeshletQueryState::Pending) {
                break;
            }
        }
        return boxes->getQueryState();
    }
    static std::vector<uint32_t> hitCounts(const world::ModelEntity& entity)
    {
        std::vector<uint32_t> counts;
        for (size_t j = 0; j < entity.getModelData()->getMeshlets().size(); ++j) {
            counts.push_back(entity.getMeshletHitCount(j));
        }
        return counts;
    }

    std::vector<std::shared_ptr<world::ModelData>> models;
    std::vector<std::shared_ptr<world::ModelEntity>> entities;
    std::unique_ptr<MeshletBoundingBoxBvh> boxes;
};

TEST_F(MeshletBoundingBoxBvhTest, RaysCountTheBoxesTheyPassThroughAndTheCullerKeepsWhatTheyHit)
{
    const auto row = rowModel(1, 3);
    const auto single = rowModel(2, 1);
    models = {row, nullptr, single};
    // A scene without meshlets builds nothing and is tried again.
    entities = {};
    boxes->buildMeshletBvh();
    EXPECT_FALSE(boxes->isBuilt());
    entities = {place(row, 0, {0, 0, 0}), nullptr, place(single, 2, {0, 5, 0}), place(row, 3, {0, 10, 0})};
    boxes->buildMeshletBvh();
    ASSERT_TRUE(boxes->isBuilt());
    EXPECT_EQ(boxes->getCachedModelCount(), 2u) << "the row's two entities share its bottom level";
    const std::vector<MeshletBoundingBoxBvh::AabbWithIndex>& records = boxes->getMeshletBoxes();
    ASSERT_EQ(records.size(), 7u);
    const uint32_t instances[] = {1, 1, 1, 2, 3, 3, 3};
    for (uint32_t g = 0; g < 7; ++g) {
        EXPECT_EQ(records[g].meshletIndex, g);
        EXPECT_EQ(records[g].instanceNumber, instances[g]);
    }
    EXPECT_EQ(records[4].min[0], 0.0f) << "boxes stay in model space";

    // Rays onto cell 1 of the first row and onto the single quad, one along the whole third row;
    // one through the gap between two cells and one that ends before the first box miss.
    const uint32_t weight = 500;
    trace({down(1, 0.0f), down(0, 5.0f), along(10.0f), {{1.5f, 0.5f, 3.0f}, {0, 0, -1}, 10.0f}, along(0.0f, 0.5f)},
          true, weight);
    EXPECT_EQ(readBack(), MeshletQueryState::Fresh) << "five meshlets newly hit are not enough for a rebuild";
    EXPECT_EQ(hitCounts(*entities[0]), (std::vector<uint32_t>{0, weight, 0}));
    EXPECT_EQ(hitCounts(*entities[2]), (std::vector<uint32_t>{weight}));
    EXPECT_EQ(hitCounts(*entities[3]), (std::vector<uint32_t>{weight, weight, weight}));
    EXPECT_TRUE(validationErrors().empty()) << validationErrors();

    // The culling parameters weigh the hits; under a budget of five meshlets the culler keeps
    // those the rays hit.
    bvh::BvhCullingParameters parameters = boxes->getBvhCullingParameterUpdateFunction()(context->registry, false);
    EXPECT_TRUE(parameters.useHitCounts);
    EXPECT_TRUE(parameters.rebuildOnViewTurn);
    EXPECT_EQ(parameters.emissiveProximityDistance, 0.0f);
    parameters.maxTriangleCount = 10;
    bvh::BvhCullingViewerLocal culler(context->registry);
    culler.parameters = parameters;
    std::vector<bvh::BvhMeshletInstance> kept;
    std::vector<bvh::BvhCullingBase::ModelEntityList> lists;
    std::vector<std::shared_ptr<world::ModelData>> datas;
    std::vector<bvh::BVHNode> nodes;
    ASSERT_TRUE(
        culler.cullModels(entities, glm::vec3(2.5f, 5.0f, 3.0f), glm::vec3(0, 0, -1), kept, lists, datas, nodes));
    std::set<std::pair<size_t, uint32_t>> chosen;
    for (const bvh::BvhMeshletInstance& instance : kept) {
        chosen.emplace(instance.modelEntityIndex, instance.id.meshletIndex);
    }
    EXPECT_EQ(chosen, (std::set<std::pair<size_t, uint32_t>>{{0, 1}, {2, 0}, {3, 0}, {3, 1}, {3, 2}}));

    // Without ray queries the parameters are the plain ones.
    context->registry.r_meshletRayQueries.value = 0;
    EXPECT_EQ(boxes->getBvhCullingParameterUpdateFunction()(context->registry, false),
              bvh::BvhCullingParameters::GetGiBvhParametersForHWRT(context->registry, false));
    boxes->checkPreviousQueryResults(false);
    EXPECT_EQ(boxes->getQueryState(), MeshletQueryState::Off);
    context->registry.r_meshletRayQueries.value = 1;

    // A model gone from the scene loses its bottom level at the next build.
    models = {row};
    entities = {place(row, 0, {0, 0, 0})};
    boxes->buildMeshletBvh();
    EXPECT_EQ(boxes->getCachedModelCount(), 1u);
    EXPECT_EQ(boxes->getMeshletBoxes().size(), 3u);
}

TEST_F(MeshletBoundingBoxBvhTest, ARayCountsTheFlatMeshletItsPathEndedOn)
{
    // The path tracer asks with its hit's distance as the range, and a flat meshlet's box has no
    // depth: the query ray (its direction stored in 16-bit halves) must still reach the face
    // the path ended on, whatever the angle it came in at.
    models = {rl::testing::meshletRowModel(3, 1, rhi::DrawType::OPAQUE_DRAW_STD)};
    entities = {place(models[0], 0, {0, 0, 0})};
    boxes->buildMeshletBvh();
    ASSERT_TRUE(boxes->isBuilt());
    ASSERT_EQ(boxes->getMeshletBoxes().size(), 1u);
    ASSERT_EQ(boxes->getMeshletBoxes()[0].min[2], boxes->getMeshletBoxes()[0].max[2]) << "the quad's box is flat";
    // Onto points of the quad (z = 0) from 2 away, at angles from the face's normal; each ray's
    // range is the distance from its origin to the point, as a traced path measures it.
    std::vector<Ray> rays;
    for (const float degrees : {0.0f, 30.0f, 55.0f, 70.0f, 80.0f, 85.0f}) {
        for (const float turn : {0.1f, 1.3f, 2.9f, 4.4f}) {
            const float tilt = glm::radians(degrees);
            const glm::vec3 towards(std::sin(tilt) * std::cos(turn), std::sin(tilt) * std::sin(turn), -std::cos(tilt));
            const glm::vec3 point(0.3f + 0.1f * turn, 0.7f - 0.1f * turn, 0.0f);
            const glm::vec3 origin = point - 2.0f * towards;
            rays.push_back({origin, towards, glm::length(point - origin)});
        }
    }
    trace(rays, true, 1);
    readBack();
    EXPECT_EQ(hitCounts(*entities[0]), (std::vector<uint32_t>{uint32_t(rays.size())}));
    EXPECT_TRUE(validationErrors().empty()) << validationErrors();
}

TEST_F(MeshletBoundingBoxBvhTest, MoreThanAHundredNewlyHitMeshletsForceARebuildAndLaterCountsBlendIn)
{
    struct Case {
        uint32_t cells;
        MeshletQueryState expected;
    };
    for (const Case& c : {Case{100, MeshletQueryState::Fresh}, Case{101, MeshletQueryState::ForceBvhUpdate}}) {
        SCOPED_TRACE(c.cells);
        models = {rowModel(7, c.cells)};
        entities = {place(models[0], 0, {0, 0, 0})};
        boxes->clearBLASCache();
        boxes->buildMeshletBvh();
        ASSERT_TRUE(boxes->isBuilt());
        trace({along(0.0f)}, true, 4);
        EXPECT_EQ(readBack(), c.expected);
        EXPECT_EQ(hitCounts(*entities[0]), std::vector<uint32_t>(c.cells, 4));
    }
    // Without a reset the stored counts weigh r_meshletRayQueryHitcountHysteresis (0.5), and
    // meshlets hit before are never newly hit.
    trace({along(0.0f)}, false, 2);
    EXPECT_EQ(readBack(), MeshletQueryState::Fresh);
    EXPECT_EQ(hitCounts(*entities[0]), std::vector<uint32_t>(101, 3));
    EXPECT_TRUE(validationErrors().empty()) << validationErrors();
}

TEST_F(MeshletBoundingBoxBvhTest, TheDebugViewShowsTheBoxesTheirNumberAndTheirCounts)
{
    EXPECT_FALSE(boxes->debugDraw(m_renderTargets, frontCamera(glm::uvec2(16))).isValid()) << "nothing built";
    models = {rowModel(1, 3)};
    entities = {place(models[0], 0, {0, 0, 0})};
    boxes->buildMeshletBvh();
    trace({down(1, 0.0f)}, true, 7);
    boxes->finishHitCountAccumulationForCurrentBuffer();
    // From 5 above the row's middle cell, 90 degrees wide: 16 pixels over 9 to 10 units; pixel
    // column 7 sees the middle cell, column 6 the gap before it and column 4 the first cell (rows
    // 7 and 8 the row's middle).
    world::Camera above(1.5707964f, CameraParams::HORIZONTAL, glm::uvec2(16), {0.05f, 100.0f});
    above.setupViewMatrix(glm::vec3(2.5f, 0.5f, 5.0f), glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    const auto at = [](const std::vector<glm::vec4>& image, int column) { return glm::vec2(image[7 * 16 + column]); };
    struct Case {
        int mode;
        float first;
        float middle;
    };
    for (const Case& c : {Case{1, 1.0f, 1.0f}, Case{2, 1.0f, 1.0f}, Case{3, 0.0f, 7.0f}}) {
        SCOPED_TRACE(c.mode);
        context->registry.r_meshletBBDebugDraw.value = c.mode;
        const rhi::RenderTarget target = boxes->debugDraw(m_renderTargets, above);
        ASSERT_TRUE(target.isValid());
        const std::vector<glm::vec4> image = readColours(target);
        ASSERT_EQ(image.size(), 256u);
        EXPECT_EQ(at(image, 6), glm::vec2(0.0f)) << "the gap";
        EXPECT_EQ(at(image, 4).x, c.first);
        EXPECT_EQ(at(image, 7).x, c.middle);
        // The ray enters the sloped box at its top, 4.5 below the camera (a little further off
        // the axis).
        EXPECT_NEAR(at(image, 7).y, 4.5f, 0.05f);
    }
    EXPECT_TRUE(validationErrors().empty()) << validationErrors();
}

} // namespace meshletboxtest
} // namespace vistrel::renderer::rl::testing
