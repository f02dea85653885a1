// Unwrapping meshlets into lightmap tiles: the charts and their packing (invariants only: no two
// triangles overlap, every coordinate lies in [0, 1], seams split vertices) and the worker pool
// that runs them (states, order, high priority, removal, positions).
#include "rl/bvh/BvhMeshletBuilder.h"
#include "rl/bvh/MeshletAtlas.h"
#include "rl/bvh/MeshletUnwrapper.h"
#include "rl/bvh/MeshletUnwrapperBVHProcessor.h"

#include "control/camera/Camera.h"
#include "cvars/CVarRegistry.h"
#include "foundation/tests/LogCapture.h"
#include "world/models/ModelEntity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace vistrel::renderer::rl::bvh::unwrapper_test {

MaterialIdIndex anyMaterial()
{
    MaterialIdIndex material;
    material.materialId = world::EntityId(world::EntityIDType::Api, 1, 0);
    return material;
}

// A closed box with smooth corner normals: 8 shared vertices, 12 faces.
std::shared_ptr<BvhMeshlet> boxMeshlet(std::uint32_t index = 0)
{
    BvhMeshletBuilder builder;
    std::uint32_t v[8];
    for (std::uint32_t i = 0; i < 8; ++i) {
        const glm::vec3 p(float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1));
        v[i] = builder.findVertexOrAdd(p, glm::normalize(p - glm::vec3(0.5f)), {0, 0});
    }
    const std::uint32_t faces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                        {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    for (const auto& f : faces) {
        builder.addFace({v[f[0]], v[f[1]], v[f[2]]}, anyMaterial());
    }
    auto meshlet = builder.normalizeNormalsAndOrderIndicesAndReturnMeshlet();
    meshlet->id = MeshletId{world::EntityId(world::EntityIDType::Meshlet, 7, 0), index};
    return meshlet;
}

// A wavy grid: neighbouring faces turn a little, so charts grow across many of them.
std::shared_ptr<BvhMeshlet> wavyMeshlet(std::uint32_t n, std::uint32_t index = 0)
{
    BvhMeshletBuilder builder;
    std::vector<std::uint32_t> v;
    for (std::uint32_t y = 0; y <= n; ++y) {
        for (std::uint32_t x = 0; x <= n; ++x) {
            const glm::vec3 p(float(x), float(y), std::sin(float(x) * 0.7f) * 1.5f);
            v.push_back(builder.findVertexOrAdd(p, {0, 0, 1}, {float(x), float(y)}));
        }
    }
    for (std::uint32_t y = 0; y < n; ++y) {
        for (std::uint32_t x = 0; x < n; ++x) {
            const std::uint32_t i = y * (n + 1) + x;
            builder.addFace({v[i], v[i + 1], v[i + n + 2]}, anyMaterial());
            builder.addFace({v[i], v[i + n + 2], v[i + n + 1]}, anyMaterial());
        }
    }
    auto meshlet = builder.normalizeNormalsAndOrderIndicesAndReturnMeshlet();
    meshlet->id = MeshletId{world::EntityId(world::EntityIDType::Meshlet, 8, 0), index};
    return meshlet;
}

// Every maplet coordinate in [0, 1] and no two faces sharing area in the tile.
void expectValidLayout(const BvhMeshlet& meshlet)
{
    for (const Vertex& vertex : meshlet.vertices) {
        EXPECT_GE(vertex.mapletUv.x, 0.0f);
        EXPECT_LE(vertex.mapletUv.x, 1.0f);
        EXPECT_GE(vertex.mapletUv.y, 0.0f);
        EXPECT_LE(vertex.mapletUv.y, 1.0f);
    }
    const std::size_t faces = meshlet.getFaceCount();
    for (std::size_t a = 0; a < faces; ++a) {
        glm::vec2 ta[3];
        for (int k = 0; k < 3; ++k) {
            ta[k] = meshlet.vertices[meshlet.indices[3 * a + k]].mapletUv;
        }
        for (std::size_t b = a + 1; b < faces; ++b) {
            glm::vec2 tb[3];
            for (int k = 0; k < 3; ++k) {
                tb[k] = meshlet.vertices[meshlet.indices[3 * b + k]].mapletUv;
            }
            EXPECT_FALSE(MeshletAtlas::trianglesOverlap(ta, tb, 1e-6f)) << "faces " << a << " and " << b;
        }
    }
}

struct UnwrapperFixture : ::testing::Test {
    CVarRegistry registry;
    MeshletUnwrapper unwrapper{registry};
};

TEST(MeshletAtlas, OverlapTestCountsAreaNotTouchingEdges)
{
    const glm::vec2 a[3] = {{0, 0}, {1, 0}, {0, 1}};
    const glm::vec2 sharedEdge[3] = {{1, 0}, {0, 1}, {1, 1}};
    const glm::vec2 inside[3] = {{0.1f, 0.1f}, {0.3f, 0.1f}, {0.1f, 0.3f}};
    const glm::vec2 apart[3] = {{2, 2}, {3, 2}, {2, 3}};
    EXPECT_FALSE(MeshletAtlas::trianglesOverlap(a, sharedEdge, 1e-6f));
    EXPECT_TRUE(MeshletAtlas::trianglesOverlap(a, inside, 1e-6f));
    EXPECT_FALSE(MeshletAtlas::trianglesOverlap(a, apart, 1e-6f));
}

TEST(MeshletAtlas, RefusesIndicesPastThePositions)
{
    MeshletAtlas::Result result;
    EXPECT_FALSE(MeshletAtlas::generate({{0, 0, 0}, {1, 0, 0}}, {0, 1, 2}, {}, result));
    EXPECT_FALSE(MeshletAtlas::generate({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1}, {}, result));
}

TEST_F(UnwrapperFixture, SeamsSplitVerticesAndTheLayoutNeverOverlaps)
{
    for (const auto& meshlet : {boxMeshlet(), wavyMeshlet(12)}) {
        const std::size_t verticesBefore = meshlet->vertices.size();
        const std::size_t facesBefore = meshlet->getFaceCount();
        unwrapper.unwrapSingleMeshlet(meshlet);
        EXPECT_EQ(meshlet->unwrapState, MESHLET_UNWRAPPED);
        EXPECT_EQ(meshlet->getFaceCount(), facesBefore);
        EXPECT_GT(meshlet->vertices.size(), verticesBefore) << "charts split the shared vertices";
        expectValidLayout(*meshlet);
    }
    // The box: six sides, four corners each.
    const auto box = boxMeshlet();
    unwrapper.unwrapSingleMeshlet(box);
    EXPECT_EQ(box->vertices.size(), 24u);
}

TEST_F(UnwrapperFixture, OneTriangleFillsItsTileAndAStartedMeshletIsNotUnwrappedAgain)
{
    BvhMeshletBuilder builder;
    const auto a = builder.findVertexOrAdd({0, 0, 0}, {0, 0, 1}, {0, 0});
    const auto b = builder.findVertexOrAdd({2, 0, 0}, {0, 0, 1}, {0, 0});
    const auto c = builder.findVertexOrAdd({0, 1, 0}, {0, 0, 1}, {0, 0});
    builder.addFace({a, b, c}, anyMaterial());
    const auto triangle = builder.normalizeNormalsAndOrderIndicesAndReturnMeshlet();
    unwrapper.unwrapSingleMeshlet(triangle);
    ASSERT_EQ(triangle->unwrapState, MESHLET_UNWRAPPED);
    glm::vec2 min(1.0f);
    glm::vec2 max(0.0f);
    for (const Vertex& vertex : triangle->vertices) {
        min = glm::min(min, vertex.mapletUv);
        max = glm::max(max, vertex.mapletUv);
    }
    EXPECT_EQ(min, glm::vec2(0.0f)) << "no padding around a single triangle";
    EXPECT_EQ(max, glm::vec2(1.0f));

    const auto box = boxMeshlet();
    box->unwrapState = MESHLET_BEING_UNWRAPPED;
    unwrapper.unwrapSingleMeshlet(box);
    EXPECT_EQ(box->vertices.size(), 8u);
}

TEST_F(UnwrapperFixture, QueuedMeshletsAreUnwrappedOnceAndDoneOnesAreNotQueued)
{
    const auto first = wavyMeshlet(6, 0);
    const auto second = boxMeshlet(1);
    const auto done = boxMeshlet(2);
    done->unwrapState = MESHLET_UNWRAPPED;
    ASSERT_TRUE(unwrapper.pauseAndWaitUntilPausedBlocking());
    unwrapper.addMeshletsLowPriority({first, second, first, done});
    EXPECT_EQ(unwrapper.getPendingMeshletCount(), 2u);
    EXPECT_EQ(unwrapper.getThreadPool().getQueuedTaskCount(ThreadPool::TaskPriority::Low), 3u);

    // The high-priority path finishes the instances' meshlets and waits for them.
    std::vector<BvhMeshletInstance> instances{BvhMeshletInstance(first), BvhMeshletInstance(second),
                                              BvhMeshletInstance(done)};
    unwrapper.resume();
    std::atomic<bool> abort{false};
    unwrapper.addMeshletInstancesHighPriorityAndWaitWithTimeout(instances, abort);
    EXPECT_EQ(first->unwrapState, MESHLET_UNWRAPPED);
    EXPECT_EQ(second->unwrapState, MESHLET_UNWRAPPED);
    EXPECT_EQ(unwrapper.getPendingMeshletCount(), 0u);
    expectValidLayout(*first);
}

TEST_F(UnwrapperFixture, ARefusedMeshletStaysStartedAndIsNotWaitedFor)
{
    const auto broken = boxMeshlet();
    broken->indices.push_back(0); // no longer a triangle list
    ASSERT_TRUE(unwrapper.pauseAndWaitUntilPausedBlocking());
    unwrapper.addMeshletsLowPriority({broken});
    unwrapper.getThreadPool().clearTasks(ThreadPool::TaskPriority::Low);
    unwrapper.resume();
    std::vector<BvhMeshletInstance> instances{BvhMeshletInstance(broken)};
    std::atomic<bool> abort{false};
    const auto start = std::chrono::steady_clock::now();
    unwrapper.addMeshletInstancesHighPriorityAndWaitWithTimeout(instances, abort);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60)) << "no wait for the time-out";
    EXPECT_EQ(broken->unwrapState, MESHLET_BEING_UNWRAPPED);
    EXPECT_EQ(broken->vertices.size(), 8u) << "the lists stay as they were";
}

// The unwrapping's message level (r_xatlasMessageLevelRelease in release builds,
// r_xatlasMessageLevelNonRelease in others): 0 writes nothing to the log, 1 what went wrong, 2
// also every mesh's charts.
TEST_F(UnwrapperFixture, TheMessageLevelChoosesWhatReachesTheLog)
{
    for (const int level : {0, 1, 2}) {
        SCOPED_TRACE(level);
        registry.r_xatlasMessageLevelRelease.set(level, SignalingMode::Silent);
        registry.r_xatlasMessageLevelNonRelease.set(level, SignalingMode::Silent);
        const foundation_test::LogCapture log;
        const auto broken = boxMeshlet(1);
        broken->indices.push_back(0);
        unwrapper.unwrapSingleMeshlet(broken);
        unwrapper.unwrapSingleMeshlet(boxMeshlet(2));
        EXPECT_EQ(log.contains("xAtlas: Mesh refused: 37 indices are no triangle list over 8 vertices"), level > 0);
        EXPECT_EQ(log.contains("xAtlas: 12 triangles in 6 charts"), level == 2);
    }
}

TEST_F(UnwrapperFixture, AbortedHighPriorityTasksReturnWithoutUnwrapping)
{
    const auto meshlet = boxMeshlet();
    ASSERT_TRUE(unwrapper.pauseAndWaitUntilPausedBlocking());
    unwrapper.addMeshletsLowPriority({meshlet});
    unwrapper.getThreadPool().clearTasks(ThreadPool::TaskPriority::Low);
    unwrapper.getThreadPool().resume();
    unwrapper.getThreadPool().pauseLowPriorityAndWaitUntilPausedBlocking();
    std::vector<BvhMeshletInstance> instances{BvhMeshletInstance(meshlet)};
    std::atomic<bool> abort{true};
    unwrapper.addMeshletInstancesHighPriorityAndWaitWithTimeout(instances, abort);
    EXPECT_EQ(meshlet->unwrapState, MESHLET_NOT_UNWRAPPED);

    MeshletUnwrapperBVHProcessor processor(registry, unwrapper);
    processor.setAbortStatus(true);
    world::Camera camera(ProjectionType::Perspective);
    EXPECT_EQ(processor.process(camera, instances, {}), 1);
    EXPECT_EQ(meshlet->unwrapState, MESHLET_NOT_UNWRAPPED);
    EXPECT_STREQ(processor.name(), "MeshletUnwrapper");
}

TEST_F(UnwrapperFixture, RemovedMeshletsLoseTheirQueuedTasksAndPositionsArePendingOnly)
{
    const auto kept = boxMeshlet(0);
    const auto removed = boxMeshlet(1);
    ASSERT_TRUE(unwrapper.pauseAndWaitUntilPausedBlocking());
    unwrapper.addMeshletsLowPriority({kept, removed});
    auto entity = std::make_shared<world::ModelEntity>(world::EntityId(world::EntityIDType::Api, 7, 3));
    unwrapper.addMeshletInstancePosition(kept, entity);
    unwrapper.addMeshletInstancePosition(kept, entity);
    EXPECT_EQ(unwrapper.getPositionCount(kept->id), 2u);
    unwrapper.removeMeshletInstancePosition(kept, entity->getEntityId());
    EXPECT_EQ(unwrapper.getPositionCount(kept->id), 0u);

    unwrapper.removeMeshletsFromUnwrapper({removed->id});
    EXPECT_EQ(unwrapper.getThreadPool().getQueuedTaskCount(ThreadPool::TaskPriority::Low), 1u);
    unwrapper.resume();
    std::vector<BvhMeshletInstance> instances{BvhMeshletInstance(kept)};
    std::atomic<bool> abort{false};
    unwrapper.addMeshletInstancesHighPriorityAndWaitWithTimeout(instances, abort);
    EXPECT_EQ(kept->unwrapState, MESHLET_UNWRAPPED);
    EXPECT_EQ(removed->unwrapState, MESHLET_NOT_UNWRAPPED);
    unwrapper.addMeshletInstancePosition(kept, entity);
    EXPECT_EQ(unwrapper.getPositionCount(kept->id), 0u) << "no longer pending";
}

TEST_F(UnwrapperFixture, ReorderFilesNearestMeshletsFirst)
{
    std::vector<std::shared_ptr<BvhMeshlet>> meshlets;
    for (std::uint32_t i = 0; i < 4; ++i) {
        meshlets.push_back(boxMeshlet(i));
    }
    ASSERT_TRUE(unwrapper.pauseAndWaitUntilPausedBlocking());
    unwrapper.addMeshletsLowPriority(meshlets);
    // Meshlet i placed at scale 10 i, so its centre lies at 5 i; meshlet 3 has no position.
    for (std::uint32_t i = 0; i < 3; ++i) {
        auto entity = std::make_shared<world::ModelEntity>(world::EntityId(world::EntityIDType::Api, 7, i + 1));
        entity->setRotationScale(glm::mat3(10.0f * float(i + 1)));
        unwrapper.addMeshletInstancePosition(meshlets[i], entity);
    }
    // The task's body, run here while the pool stays paused.
    unwrapper.reorderPendingMeshlets(glm::vec3(15.0f));
    EXPECT_EQ(unwrapper.getThreadPool().getQueuedTaskCount(ThreadPool::TaskPriority::Low), 4u);
    // Centres at 5, 10 and 15 per axis from the camera at 15: meshlet 2, 1, 0, then 3 without a
    // position, in the order of their fresh ids.
    const auto order = [this, &meshlets](std::size_t i) { return unwrapper.getOrderId(meshlets[i]->id).value(); };
    EXPECT_LT(order(2), order(1));
    EXPECT_LT(order(1), order(0));
    EXPECT_LT(order(0), order(3));
}

} // namespace vistrel::renderer::rl::bvh::unwrapper_test
