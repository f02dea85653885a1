// The software acceleration-structure updater's tree: which triangles of the placed models it
// takes (in world space, bad ones left out), that its leaves hold each of them once in boxes that
// contain them, and the empty tree of an empty scene; the faces' lightmap references that the
// leaves name, and the maplet words a meshlet instance's lightmap userdata gives; the faces' albedo
// words by their runs' materials, found through the leaves too; the uploads on the device, and a
// changed node traversal cost, which rebuilds into the hierarchy the first build made; a smaller
// scene's build into that hierarchy, and a build whose upload is stopped, which leaves the sets in
// use and makes changed attributes wait for a rebuild. The
// shading attributes the leaves of meshlet instances' faces carry over the scene's materials
// (each instance one quad of one material run, built through the build thread), and their
// rewrite without a rebuild when a processor changes the instances' attributes.

#include "rl/bvh/BvhStrategy.h"

#include "vulkan/tests/ExecutorTestSupport.h"
#include "MapletTestSupport.h"
#include "SceneWorldTest.h"

#include "rl/bvh/AccelerationStructureMeshletProcessorBase.h"
#include "rl/bvh/BvhFaceMaplets.h"
#include "rl/bvh/BvhMeshletBuilder.h"
#include "rl/bvh/BvhMeshlet.h"
#include "rl/bvh/BvhMeshletInstance.h"
#include "rl/frame/RenderingMode.h"
#include "rl/gi/HitAlbedo.h"
#include "rl/gi/maplets/MapletIndex.h"
#include "world/materials/Material.h"
#include "world/materials/MaterialParams.h"

#include "control/camera/Camera.h"
#include "cvars/CVarRegistry.h"
#include "foundation/meshes/IndexedMesh.h"
#include "rhi/TypedBuffers.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/packing.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <memory>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

namespace vistrel::renderer::rl::testing {
namespace bvhstrategytest {

using bvh::BvhModelInstance;
using bvh::BvhStrategy;

// A grid of n x n unit quads (two triangles each) in the plane z = 0.
std::shared_ptr<meshes::IndexedMesh> grid(int n)
{
    auto mesh = std::make_shared<meshes::IndexedMesh>();
    for (int y = 0; y <= n; ++y) {
        for (int x = 0; x <= n; ++x) {
            mesh->getVertices().emplace_back(float(x), float(y), 0.0f);
        }
    }
    const auto at = [n](int x, int y) { return uint32_t(y * (n + 1) + x); };
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            for (uint32_t index :
                 {at(x, y), at(x + 1, y), at(x + 1, y + 1), at(x, y), at(x + 1, y + 1), at(x, y + 1)}) {
                mesh->getIndices().push_back(index);
            }
        }
    }
    return mesh;
}

using Node = BvhStrategy::Node;

// A box as the low and high corners an inner node holds for one child.
struct ChildBox {
    const float* low;
    const float* high;
};

bool contains(const ChildBox& box, const glm::vec3& p)
{
    for (int axis = 0; axis < 3; ++axis) {
        if (p[axis] < box.low[axis] - 1e-5f || p[axis] > box.high[axis] + 1e-5f) {
            return false;
        }
    }
    return true;
}

// A leaf's triangle, the position of its face's records in the tree's face order, and the leaf.
struct LeafFace {
    glm::vec4 a;
    glm::vec4 b;
    glm::vec4 c;
    uint32_t face = 0;
    const Node* leaf = nullptr;
};

LeafFace leafFace(const Node& leaf)
{
    const auto corner = [](const float* p) { return glm::vec4(p[0], p[1], p[2], 0.0f); };
    return {corner(leaf.leftMin), corner(leaf.leftMax), corner(leaf.rightMin), leaf.face, &leaf};
}

// Walks the tree from the root: every leaf's triangle lies in the child boxes on its path, and is
// the triangle of the face the leaf names; answers how often each face is held.
void walk(const BvhStrategy::Tree& tree, uint32_t index, std::vector<ChildBox>& path, std::vector<int>& held)
{
    ASSERT_LT(index, tree.nodeCount());
    const Node& node = tree.node(index);
    if (node.isLeaf()) {
        const LeafFace leaf = leafFace(node);
        ASSERT_LT(leaf.face, tree.triangles.size());
        ++held[leaf.face];
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(glm::vec3((&leaf.a)[k]), tree.triangles[leaf.face][size_t(k)]) << "face " << leaf.face;
            for (const ChildBox& box : path) {
                EXPECT_TRUE(contains(box, glm::vec3((&leaf.a)[k]))) << "face " << leaf.face;
            }
        }
        return;
    }
    path.push_back({node.leftMin, node.leftMax});
    walk(tree, node.leftChild, path, held);
    path.back() = {node.rightMin, node.rightMax};
    walk(tree, node.rightChild, path, held);
    path.pop_back();
}

// Every leaf of the tree, in node order.
std::vector<LeafFace> leavesOf(const BvhStrategy::Tree& tree)
{
    std::vector<LeafFace> leaves;
    for (size_t i = 0; i < tree.nodeCount(); ++i) {
        if (tree.node(i).isLeaf()) {
            leaves.push_back(leafFace(tree.node(i)));
        }
    }
    return leaves;
}

// The meshlet of a mesh, vertex for vertex: maplet coordinates x / n and y / n, normals along
// `normalZ` on z.
std::shared_ptr<bvh::BvhMeshlet> meshletOf(const meshes::IndexedMesh& mesh, float n, float normalZ)
{
    auto meshlet = std::make_shared<bvh::BvhMeshlet>();
    for (const glm::vec3& p : mesh.getVertices()) {
        bvh::Vertex vertex;
        vertex.position = p;
        vertex.normal = glm::vec3(0.0f, 0.0f, normalZ);
        vertex.mapletUv = glm::vec2(p.x / n, p.y / n);
        meshlet->vertices.push_back(vertex);
    }
    return meshlet;
}

glm::vec2 unpackUv(uint32_t word)
{
    return glm::vec2(float(word & 0xFFFFu), float(word >> 16)) / 65535.0f;
}

TEST(BvhStrategyTree, EachFaceKeepsItsMeshletInstanceAndMapletCoordinatesThroughTheLeafOrder)
{
    // Meshlet instance 1 at the origin (normals along the winding's), instance 0 moved by 10 with
    // normals against it; a whole model beside them names no meshlet.
    const auto mesh = grid(4);
    const glm::mat4 moved = glm::translate(glm::mat4(1.0f), glm::vec3(10.0f, 0.0f, 0.0f));
    BvhModelInstance first{mesh, glm::mat4(1.0f), {}};
    first.meshletInstance = 1;
    first.mapletWord = 0x81000005u;
    first.meshlet = meshletOf(*mesh, 4.0f, 1.0f);
    BvhModelInstance second{mesh, moved, {}};
    second.meshletInstance = 0;
    second.mapletWord = 0x7F000000u;
    second.meshlet = meshletOf(*mesh, 4.0f, -1.0f);
    const BvhModelInstance whole{mesh, glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 10.0f, 0.0f)), {}};
    const BvhStrategy::Tree tree = BvhStrategy::BuildTree({first, second, whole});
    ASSERT_EQ(tree.faces.size(), tree.triangles.size());
    const std::vector<LeafFace> leaves = leavesOf(tree);
    ASSERT_EQ(leaves.size(), tree.triangles.size());
    for (const LeafFace& triangle : leaves) {
        const uint32_t t = triangle.face;
        ASSERT_LT(t, tree.faces.size());
        const bvh::FaceMaplet& face = tree.faces[t];
        const Node& leaf = *triangle.leaf;
        if (triangle.a.y >= 10.0f) {
            EXPECT_EQ(face.meshletInstance, bvh::NoMeshletInstance) << "triangle " << t;
            EXPECT_EQ(leaf.mapletIndex, 0u) << "no maplet, triangle " << t;
            EXPECT_EQ(leaf.surface & BvhStrategy::LitBack, 0u) << "triangle " << t;
            continue;
        }
        const bool isMoved = triangle.a.x >= 10.0f;
        EXPECT_EQ(face.meshletInstance, isMoved ? (0u | bvh::FlippedFace) : 1u) << "triangle " << t;
        // The leaf holds its instance's maplet word and which side of it is lit.
        EXPECT_EQ(leaf.mapletIndex, isMoved ? 0x7F000000u : 0x81000005u) << "triangle " << t;
        EXPECT_EQ(leaf.surface & BvhStrategy::LitBack, isMoved ? BvhStrategy::LitBack : 0u) << "triangle " << t;
        // The corners' coordinates are those of the corners' own object-space positions.
        const glm::vec4 offset(isMoved ? 10.0f : 0.0f, 0.0f, 0.0f, 0.0f);
        const glm::vec4 corners[3] = {triangle.a - offset, triangle.b - offset, triangle.c - offset};
        for (int k = 0; k < 3; ++k) {
            const glm::vec2 uv = unpackUv(face.corners[k]);
            EXPECT_NEAR(uv.x, corners[k].x / 4.0f, 1e-4f) << "triangle " << t << " corner " << k;
            EXPECT_NEAR(uv.y, corners[k].y / 4.0f, 1e-4f) << "triangle " << t << " corner " << k;
            const glm::vec2 half = glm::unpackHalf2x16(leaf.mapletUv[k]);
            EXPECT_NEAR(half.x, corners[k].x / 4.0f, 1e-3f) << "triangle " << t << " corner " << k;
            EXPECT_NEAR(half.y, corners[k].y / 4.0f, 1e-3f) << "triangle " << t << " corner " << k;
        }
    }
}

TEST(BvhStrategyTree, EachFaceTakesItsRunsMaterialAlbedoThroughTheLeafOrder)
{
    // A meshlet of a 4 x 4 grid: rows 0 and 1 of a known material, row 2 transparent (not traced),
    // row 3 of a material the map does not know; a whole mesh of no runs beside it.
    const auto source = grid(4);
    auto meshlet = meshletOf(*source, 4.0f, 1.0f);
    meshlet->indices = source->getIndices();
    const world::EntityId known = world::Material::GenerateMaterialId("Known");
    const auto range = [](uint32_t firstRow, uint32_t rows, world::EntityId material, rhi::DrawType type) {
        IndexCollectorBase run;
        run.firstIndex = firstRow * 24;
        run.indexCount = rows * 24;
        run.material.materialId = material;
        run.material.drawType = type;
        return run;
    };
    meshlet->materialRanges = {
        range(0, 2, known, rhi::DrawType::OPAQUE_DRAW_STD), range(2, 1, known, rhi::DrawType::TRANSPARENT_DRAW),
        range(3, 1, world::Material::GenerateMaterialId("Unknown"), rhi::DrawType::OPAQUE_DRAW_STD)};
    // The traced mesh as the updater makes it of the meshlet: rows 0, 1 and 3.
    auto traced = std::make_shared<meshes::IndexedMesh>();
    traced->getVertices() = source->getVertices();
    traced->getIndices().assign(source->getIndices().begin(), source->getIndices().begin() + 48);
    traced->getIndices().insert(traced->getIndices().end(), source->getIndices().begin() + 72,
                                source->getIndices().end());
    // The known material's reference: slot 4 of the table.
    constexpr uint32_t KnownReference = 5u;
    const auto albedo = std::make_shared<const bvh::MaterialAlbedoMap>(bvh::MaterialAlbedoMap{{known, KnownReference}});
    BvhModelInstance placed{traced, glm::mat4(1.0f), {}};
    placed.meshletInstance = 0;
    placed.meshlet = meshlet;
    placed.materialAlbedo = albedo;
    BvhModelInstance whole{grid(2), glm::translate(glm::mat4(1.0f), glm::vec3(10.0f, 0.0f, 0.0f)), {}};
    whole.materialAlbedo = albedo;
    EXPECT_EQ(bvh::OpaqueTriangleAlbedo(placed).size(), size_t(24));

    const BvhStrategy::Tree tree = BvhStrategy::BuildTree({placed, whole});
    ASSERT_EQ(tree.faceAlbedo.size(), tree.triangles.size());
    ASSERT_EQ(tree.triangles.size(), size_t(24 + 8));
    const std::vector<LeafFace> leaves = leavesOf(tree);
    ASSERT_EQ(leaves.size(), tree.triangles.size());
    for (const LeafFace& triangle : leaves) {
        const uint32_t t = triangle.face;
        ASSERT_LT(t, tree.faceAlbedo.size());
        const float y = (triangle.a.y + triangle.b.y + triangle.c.y) / 3.0f;
        const bool ofKnownRun = triangle.a.x < 10.0f && y < 2.0f;
        EXPECT_EQ(tree.faceAlbedo[t], ofKnownRun ? KnownReference : gi::UnknownHitAlbedo) << "triangle " << t;
        EXPECT_EQ(triangle.leaf->surface, tree.faceAlbedo[t]) << "the leaf's, unmasked, triangle " << t;
    }
}

TEST(BvhStrategyTree, ACoordinateIsClampedToTheMapletAndOneNotFiniteReadsAsZero)
{
    EXPECT_EQ(bvh::PackMapletUv(glm::vec2(0.0f, 1.0f)), 0xFFFF0000u);
    EXPECT_EQ(bvh::PackMapletUv(glm::vec2(-0.5f, 2.0f)), 0xFFFF0000u);
    EXPECT_EQ(bvh::PackMapletUv(glm::vec2(std::numeric_limits<float>::quiet_NaN(), 0.5f)), 0x80000000u);
}

// The word of each kind of lightmap userdata.
TEST(BvhStrategyTree, AMeshletInstancesMapletWordIsItsIndexWithTheTopBitOrOpaqueBlack)
{
    namespace maplets = gi::maplets;
    const struct {
        const char* name;
        std::optional<std::any> payload;
        uint32_t word;
    } cases[] = {
        {"no lightmap userdata", std::nullopt, 0u},
        {"nothing decided yet", std::any(maplets::MapletUserData()), 0x7F000000u},
        {"no light reaches it", std::any(maplets::MapletUserData(maplets::MarkerZero{})), 0x7F000000u},
        {"its maplet", std::any(maplets::MapletUserData(maplets::MapletIndex(0x01000005u))), 0x81000005u},
        {"a payload of another kind", std::any(std::string("maplet")), 0x7F000000u},
    };
    for (const auto& c : cases) {
        bvh::BvhMeshletInstance instance(std::make_shared<bvh::BvhMeshlet>());
        if (c.payload) {
            instance[bvh::LightmapUserdataSlot] = *c.payload;
        }
        EXPECT_EQ(bvh::MapletWordOf(instance), c.word) << c.name;
    }
    EXPECT_EQ(bvh::MapletWordsOf({}), std::vector<uint32_t>{0u}) << "never empty";
}

TEST(BvhStrategyTree, EachTriangleOfThePlacedModelsIsInOneLeafWhoseBoxesHoldIt)
{
    const auto mesh = grid(8);
    const glm::mat4 moved = glm::translate(glm::mat4(1.0f), glm::vec3(10.0f, 0.0f, 5.0f));
    const std::vector<BvhModelInstance> models = {{mesh, glm::mat4(1.0f), {}}, {mesh, moved, {}}};
    const BvhStrategy::Tree tree = BvhStrategy::BuildTree(models);
    ASSERT_EQ(tree.triangles.size(), 2u * 8 * 8 * 2);
    EXPECT_EQ(tree.nodeCount(), 2 * tree.triangles.size() - 1) << "one triangle a leaf";
    std::vector<ChildBox> path;
    std::vector<int> held(tree.triangles.size(), 0);
    walk(tree, tree.root, path, held);
    for (size_t t = 0; t < held.size(); ++t) {
        EXPECT_EQ(held[t], 1) << "triangle " << t;
    }
    int moved_ = 0;
    for (const BvhStrategy::Triangle& triangle : tree.triangles) {
        moved_ += triangle[0].x >= 10.0f && triangle[0].z == 5.0f;
    }
    EXPECT_EQ(moved_, 8 * 8 * 2) << "the second model's triangles are placed by its transform";
}

TEST(BvhStrategyTree, BadTrianglesAreLeftOutAndNothingMakesOneEmptyLeaf)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto broken = grid(1);
    // The first triangle points past the vertices, the second at a corner that is not finite.
    broken->getIndices()[0] = 99;
    broken->getVertices()[3] = glm::vec3(nan, 0.0f, 0.0f);
    const auto whole = grid(1);
    const struct {
        const char* name;
        std::vector<BvhModelInstance> models;
        size_t triangles;
    } cases[] = {
        {"NoModels", {}, 0},
        {"NoMesh", {{nullptr, glm::mat4(1.0f), {}}}, 0},
        {"BrokenTriangles", {{broken, glm::mat4(1.0f), {}}}, 0},
        {"ATransformThatIsNotFinite", {{whole, glm::mat4(nan), {}}}, 0},
        {"OneQuadBesideThem", {{broken, glm::mat4(1.0f), {}}, {whole, glm::mat4(1.0f), {}}}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BvhStrategy::Tree tree = BvhStrategy::BuildTree(c.models);
        EXPECT_EQ(tree.triangles.size(), c.triangles);
        ASSERT_GT(tree.nodeCount(), 0u);
        if (c.triangles == 0) {
            ASSERT_EQ(tree.nodeCount(), 1u);
            ASSERT_TRUE(tree.node(0).isLeaf());
            const LeafFace leaf = leafFace(tree.node(0));
            EXPECT_EQ(glm::length(glm::cross(glm::vec3(leaf.b - leaf.a), glm::vec3(leaf.c - leaf.a))), 0.0f)
                << "no ray hits a triangle without area";
        }
    }
}

// The deepest leaf's depth below `index` (the root at 0).
int depth(const BvhStrategy::Tree& tree, uint32_t index)
{
    const Node& node = tree.node(index);
    return node.isLeaf() ? 0 : 1 + std::max(depth(tree, node.leftChild), depth(tree, node.rightChild));
}

// One small triangle at each of the points.
std::shared_ptr<meshes::IndexedMesh> trianglesAt(const std::vector<glm::vec3>& points)
{
    auto mesh = std::make_shared<meshes::IndexedMesh>();
    for (const glm::vec3& p : points) {
        const auto first = uint32_t(mesh->getVertices().size());
        mesh->getVertices().insert(mesh->getVertices().end(),
                                   {p, p + glm::vec3(0.1f, 0.0f, 0.0f), p + glm::vec3(0.0f, 0.1f, 0.0f)});
        mesh->getIndices().insert(mesh->getIndices().end(), {first, first + 1, first + 2});
    }
    return mesh;
}

// The tracer's traversal stack holds 64 nodes and leaves out what lies deeper: however the
// triangles lie, the tree stays shallower, holds each triangle once in boxes that contain it.
TEST(BvhStrategyTree, StaysWithinTheTracersStackHoweverTheTrianglesLie)
{
    std::vector<glm::vec3> furtherEachTime;
    for (int i = 0; i < 300; ++i) {
        // Each further away than all before together: splitting off the farthest always looks best.
        furtherEachTime.emplace_back(std::pow(1.1f, float(i)), 0.0f, 0.0f);
    }
    const struct {
        const char* name;
        std::shared_ptr<meshes::IndexedMesh> mesh;
    } cases[] = {
        {"EverFurtherApart", trianglesAt(furtherEachTime)},
        {"AllInOnePlace", trianglesAt(std::vector<glm::vec3>(1000, glm::vec3(3.0f)))},
        {"AGrid", grid(64)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BvhStrategy::Tree tree = BvhStrategy::BuildTree({{c.mesh, glm::mat4(1.0f), {}}});
        ASSERT_EQ(tree.triangles.size(), c.mesh->getIndices().size() / 3);
        EXPECT_LT(depth(tree, tree.root), 63);
        std::vector<ChildBox> path;
        std::vector<int> held(tree.triangles.size(), 0);
        walk(tree, tree.root, path, held);
        EXPECT_EQ(std::count(held.begin(), held.end(), 1), std::ptrdiff_t(held.size()));
    }
}

TEST(BvhStrategyUpload, ABufferIsRefilledWhileItHoldsTheDataAndAThirdOfItIsUsedElseDoubledOrHalved)
{
    // Each upload from the capacity the one before left (0: no buffer yet).
    const struct {
        int64_t size;
        bool reallocated;
        int64_t capacity;
    } uploads[] = {
        {0, true, 1}, // no buffer and no data: one byte
        {1000, true, 1000},  {1500, true, 2000},  {3000, true, 4000},
        {3000, false, 4000}, {1334, false, 4000}, // a third of it, rounded down, still fits in place
        {500, true, 2000},   {200, true, 1000},   {5000, true, 5000}, // more than double: the size itself
    };
    int64_t capacity = 0;
    for (const auto& upload : uploads) {
        SCOPED_TRACE(::testing::Message() << upload.size << " bytes into " << capacity);
        EXPECT_EQ(BvhStrategy::NeedsReallocation(capacity, upload.size), upload.reallocated);
        EXPECT_EQ(capacity, upload.capacity);
    }
}

// The software strategy's uploads on this machine's device: each build's tree goes into the set
// two builds old, in place where it fits, and the set before it stays the Secondary one.
class BvhStrategyUploadTest : public vulkan::testing::ExecutorTest {
protected:
    void SetUp() override
    {
        ExecutorTest::SetUp();
        jobs = std::make_unique<gi::maplets::mapletsupport::InlineJobs>(executor());
        strategy = std::make_unique<BvhStrategy>("Upload", m_allocator, bvh::SceneGeometryFunction{}, executor(),
                                                 registry, 7, mutex, jobs.get(), 0x99);
    }
    void TearDown() override
    {
        strategy.reset();
        jobs.reset();
        ExecutorTest::TearDown();
    }

    // Builds a tree of one grid of n x n quads placed at `x` and sends it as a build does.
    BvhStrategy::Tree build(int n, float x)
    {
        const glm::mat4 placed = glm::translate(glm::mat4(1.0f), glm::vec3(x, 0.0f, 0.0f));
        BvhStrategy::Tree tree = BvhStrategy::BuildTree({{grid(n), placed, {}}});
        strategy->setCurrentTree(tree);
        strategy->scheduleSwapAndUploadOfBvhToGPU(jobs.get());
        EXPECT_EQ(jobs->names.back(), "Swap and Upload BVH Nodes");
        return tree;
    }

    // Whether the buffer starts with the list's bytes.
    template <typename T>
    ::testing::AssertionResult holds(const std::shared_ptr<rhi::SSBO>& buffer, const std::vector<T>& list)
    {
        return holds(buffer, list.data(), list.size() * sizeof(T));
    }
    // Whether the buffer starts with the tree's nodes.
    ::testing::AssertionResult holds(const std::shared_ptr<rhi::SSBO>& buffer, const BvhStrategy::Tree& tree)
    {
        return holds(buffer, tree.bvh->getNodes(), tree.nodeCount() * sizeof(Node));
    }
    ::testing::AssertionResult holds(const std::shared_ptr<rhi::SSBO>& buffer, const void* data, size_t size)
    {
        if (!buffer) {
            return ::testing::AssertionFailure() << "no buffer";
        }
        const std::vector<uint8_t> bytes = readBuffer(*buffer);
        if (bytes.size() < size || std::memcmp(bytes.data(), data, size) != 0) {
            return ::testing::AssertionFailure() << "the buffer of " << bytes.size() << " bytes holds other data";
        }
        return ::testing::AssertionSuccess();
    }

    // A strategy over the models `geometry` gives, its build thread started.
    void startBuilding(bvh::SceneGeometryFunction geometry)
    {
        strategy.reset();
        strategy = std::make_unique<BvhStrategy>("Threaded", m_allocator, std::move(geometry), executor(), registry, 7,
                                                 mutex, jobs.get(), 0x99);
        strategy->startBuildThread();
    }
    // Asks for a build (a full one when forced) and waits until its result is taken over;
    // whether one was requested.
    bool triggerAndWait(bool force)
    {
        RenderingMode mode(registry);
        const world::Camera camera(glm::mat4(1.0f), glm::uvec2(1, 1), glm::vec2(0.05f, 2000.0f));
        const bool requested = strategy->triggerUpdateIfRequired(camera, mode, {}, force);
        for (int i = 0; i < 2000 && (strategy->isBuildRequested() || !strategy->isReadyForUseAt(camera, mode)); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            strategy->triggerUpdateIfRequired(camera, mode, {}, false);
        }
        return requested;
    }

    CVarRegistry registry;
    std::mutex mutex;
    std::unique_ptr<gi::maplets::mapletsupport::InlineJobs> jobs;
    std::unique_ptr<BvhStrategy> strategy;
};

TEST_F(BvhStrategyUploadTest, EachBuildGoesIntoTheSetTwoBuildsOldInPlaceWhileItFitsAndTheSetBeforeStaysSecondary)
{
    using Instance = BvhStrategy::BvhInstance;
    const auto primary = [this]() -> const BvhStrategy::NodeSet& { return strategy->getNodeSet(Instance::Primary); };
    const auto secondary = [this]() -> const BvhStrategy::NodeSet& {
        return strategy->getNodeSet(Instance::Secondary);
    };
    build(8, 0.0f);
    const BvhStrategy::NodeSet first = primary();
    EXPECT_EQ(secondary().nodes, nullptr) << "no set before the first";
    const BvhStrategy::Tree second = build(8, 20.0f);
    const BvhStrategy::NodeSet secondSet = primary();
    EXPECT_NE(secondSet.nodes, first.nodes);
    EXPECT_EQ(secondary().nodes, first.nodes);

    // A tree of the same size goes into the first set's buffers, refilled in place.
    const BvhStrategy::Tree third = build(8, 40.0f);
    EXPECT_EQ(primary().nodes, first.nodes);
    EXPECT_EQ(primary().nodes->getSize(), third.nodeCount() * sizeof(Node)) << "112 bytes a node";
    EXPECT_TRUE(holds(primary().nodes, third));
    EXPECT_TRUE(holds(secondary().nodes, second)) << "the set before is left as it was";
    EXPECT_EQ(primary().triangleCount, third.triangles.size());
    EXPECT_EQ(primary().nodeCount, third.nodeCount());
    EXPECT_EQ(primary().root, 0u);

    // A tree of less than a third of the buffers gets buffers of half their size.
    const uint64_t large = secondSet.nodes->getSize();
    const BvhStrategy::Tree small = build(2, 60.0f);
    EXPECT_NE(primary().nodes, secondSet.nodes);
    EXPECT_EQ(primary().nodes->getSize(), large / 2);
    EXPECT_TRUE(holds(primary().nodes, small));
    EXPECT_EQ(primary().triangleCount, small.triangles.size());

    // An update of the faces' attributes sends the Primary set's nodes, rewritten, again (here
    // into a buffer of half the size: they fill less than a third of theirs).
    const BvhStrategy::Tree updated = strategy->getCurrentTree();
    EXPECT_TRUE(updated.triangles.empty() && updated.nodeCount() == 0) << "the uploaded tree's bulk is not kept";
    const std::shared_ptr<rhi::SSBO> before = secondary().nodes;
    const_cast<Node&>(small.node(small.nodeCount() - 1)).mapletIndex = 0x80000003u;
    strategy->scheduleUploadOfBvhToGPU(jobs.get());
    EXPECT_EQ(jobs->names.back(), "Upload BVH Nodes");
    EXPECT_EQ(primary().nodes->getSize(), large / 4);
    EXPECT_TRUE(holds(primary().nodes, small));
    EXPECT_EQ(secondary().nodes, before);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(BvhStrategyUploadTest, AStopAskedForBeforeTheSwapKeepsTheSetsAndTheTreeAsTheyWere)
{
    using Instance = BvhStrategy::BvhInstance;
    const BvhStrategy::Tree first = build(4, 0.0f);
    const BvhStrategy::NodeSet inUse = strategy->getNodeSet(Instance::Primary);

    const BvhStrategy::Tree stopped = BvhStrategy::BuildTree({{grid(8), glm::mat4(1.0f), {}}});
    strategy->setCurrentTree(stopped);
    EXPECT_FALSE(strategy->scheduleSwapAndUploadOfBvhToGPU(jobs.get(), [] { return true; }));
    EXPECT_EQ(jobs->names.back(), "Swap and Upload BVH Nodes");
    const BvhStrategy::NodeSet& primary = strategy->getNodeSet(Instance::Primary);
    EXPECT_EQ(primary.nodes, inUse.nodes) << "the set in use stays";
    EXPECT_EQ(primary.triangleCount, first.triangles.size());
    EXPECT_TRUE(holds(primary.nodes, first));
    EXPECT_EQ(strategy->getNodeSet(Instance::Secondary).nodes, nullptr) << "no set took its place";
    EXPECT_EQ(strategy->getCurrentTree().triangles.size(), stopped.triangles.size())
        << "the stopped tree is kept whole";

    // Not stopped, the same tree goes in.
    EXPECT_TRUE(strategy->scheduleSwapAndUploadOfBvhToGPU(jobs.get(), [] { return false; }));
    EXPECT_EQ(strategy->getNodeSet(Instance::Primary).triangleCount, stopped.triangles.size());
    EXPECT_EQ(strategy->getNodeSet(Instance::Secondary).nodes, inUse.nodes);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(BvhStrategyUploadTest, AChangedTraversalCostRebuildsAtTheNextRequestIntoTheHierarchyOfTheFirstBuild)
{
    using Instance = BvhStrategy::BvhInstance;
    startBuilding([] { return std::vector<BvhModelInstance>{{grid(4), glm::mat4(1.0f), {}}}; });
    registry.r_giTraversalCost.set(42.0f, SignalingMode::Emit);
    ASSERT_TRUE(triggerAndWait(true));
    ASSERT_TRUE(strategy->isReadyForUse());
    EXPECT_EQ(strategy->getNodeSet(Instance::Primary).triangleCount, 32u);
    const bvh::radeonrays::Bvh2* hierarchy = strategy->getHierarchy();
    ASSERT_NE(hierarchy, nullptr);
    EXPECT_EQ(hierarchy->traversalCost, 42.0f) << "the value at the first build";
    EXPECT_FALSE(triggerAndWait(false)) << "nothing changed";

    registry.r_giTraversalCost.set(7.0f, SignalingMode::Emit);
    EXPECT_TRUE(triggerAndWait(false)) << "a changed cost asks for a build";
    EXPECT_NE(strategy->getNodeSet(Instance::Secondary).nodes, nullptr) << "a second build went in";
    EXPECT_EQ(strategy->getHierarchy(), hierarchy) << "cleared and reused";
    EXPECT_EQ(hierarchy->traversalCost, 42.0f) << "a later value reaches only a new strategy";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(BvhStrategyUploadTest, ASmallerSceneLeavesNoNodeOfTheLargerAndAStoppedUploadKeepsTheSetsInUse)
{
    using Instance = BvhStrategy::BvhInstance;
    std::atomic<int> quads{8};
    startBuilding([&quads] { return std::vector<BvhModelInstance>{{grid(quads), glm::mat4(1.0f), {}}}; });
    ASSERT_TRUE(triggerAndWait(true));
    const bvh::radeonrays::Bvh2* hierarchy = strategy->getHierarchy();
    ASSERT_NE(hierarchy, nullptr);
    ASSERT_EQ(hierarchy->getNodeCount(), 2u * 128u - 1u);
    const std::shared_ptr<rhi::SSBO> large = strategy->getNodeSet(Instance::Primary).nodes;

    // Two quads a side: eight triangles in 15 nodes, each leaf one of theirs.
    quads = 2;
    ASSERT_TRUE(triggerAndWait(true));
    EXPECT_EQ(strategy->getHierarchy(), hierarchy) << "cleared and reused";
    ASSERT_EQ(hierarchy->getNodeCount(), 15u);
    std::vector<uint32_t> faces;
    for (size_t i = 0; i < hierarchy->getNodeCount(); ++i) {
        const Node& node = hierarchy->getNodes()[i];
        if (!node.isLeaf()) {
            EXPECT_LT(node.rightChild, hierarchy->getNodeCount()) << i;
            continue;
        }
        faces.push_back(node.face);
        for (const float* corner : {node.leftMin, node.leftMax, node.rightMin}) {
            EXPECT_LE(std::max(corner[0], corner[1]), 2.0f) << "a corner of the larger grid in leaf " << i;
        }
    }
    std::sort(faces.begin(), faces.end());
    EXPECT_EQ(faces, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    const BvhStrategy::NodeSet small = strategy->getNodeSet(Instance::Primary);
    EXPECT_EQ(small.nodeCount, 15u);
    EXPECT_EQ(small.triangleCount, 8u);
    EXPECT_TRUE(holds(small.nodes, hierarchy->getNodes(), 15 * sizeof(Node)));
    EXPECT_EQ(strategy->getNodeSet(Instance::Secondary).nodes, large);
    const std::vector<Node> inUse(hierarchy->getNodes(), hierarchy->getNodes() + 15);

    // A build whose upload is refused rebuilds the hierarchy but leaves both sets as they were.
    jobs->abortNames = {"Swap and Upload BVH Nodes"};
    quads = 4;
    ASSERT_TRUE(triggerAndWait(true));
    EXPECT_TRUE(strategy->isReadyForUse()) << "the set in use stays usable";
    EXPECT_EQ(hierarchy->getNodeCount(), 2u * 32u - 1u) << "the hierarchy holds the stopped build";
    EXPECT_EQ(strategy->getNodeSet(Instance::Primary).nodes, small.nodes);
    EXPECT_EQ(strategy->getNodeSet(Instance::Primary).nodeCount, 15u);
    EXPECT_TRUE(holds(small.nodes, inUse));
    EXPECT_EQ(strategy->getNodeSet(Instance::Secondary).nodes, large);
    jobs->abortNames.clear();

    // Changed attributes cannot be written into nodes the hierarchy no longer holds: the next
    // request rebuilds.
    EXPECT_FALSE(triggerAndWait(false)) << "nothing asks for a build";
    std::vector<bvh::BvhMeshletInstance> none;
    EXPECT_EQ(strategy->updateGeometryAttributesInBVH(none, 0), BvhStrategy::BvhBuildResult::Success);
    EXPECT_TRUE(holds(small.nodes, inUse)) << "nothing was sent";
    EXPECT_TRUE(triggerAndWait(false)) << "a full build is asked for";
    EXPECT_EQ(strategy->getNodeSet(Instance::Primary).nodeCount, 63u);
    EXPECT_TRUE(holds(strategy->getNodeSet(Instance::Primary).nodes, hierarchy->getNodes(), 63 * sizeof(Node)));
    EXPECT_EQ(validationErrors(), "");
}

} // namespace bvhstrategytest

namespace bvhstrategyleaftest {

using bvh::BvhMeshletInstance;
using bvh::BvhStrategy;
using Node = BvhStrategy::Node;
using ChangeInfo = world::ModificationInfo::ChangeInfo;
using gi::maplets::MapletIndex;
using gi::maplets::MapletUserData;

constexpr uint32_t Invalid = 0xFFFFFFFFu;

// A quad in z = 0 over [0, 1]^2, its texture and maplet coordinates equal to x and y (faces
// a b c and c b d), of one run in `material`.
std::shared_ptr<bvh::BvhMeshlet> quadMeshlet(const world::EntityId& material, rhi::DrawType drawType)
{
    bvh::BvhMeshletBuilder builder;
    uint32_t corners[4];
    const glm::vec2 at[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int k = 0; k < 4; ++k) {
        corners[k] = builder.findVertexOrAdd(bvh::Vertex{glm::vec3(at[k], 0.0f), {0, 0, 1}, at[k], at[k]});
    }
    MaterialIdIndex run;
    run.materialId = material;
    run.drawType = drawType;
    run.shadowDrawType = drawType;
    builder.addFace({corners[0], corners[1], corners[2]}, run);
    builder.addFace({corners[2], corners[1], corners[3]}, run);
    return builder.normalizeNormalsAndOrderIndicesAndReturnMeshlet();
}

// Three coordinates as half-precision pairs.
std::array<uint32_t, 3> halves(const glm::vec2& a, const glm::vec2& b, const glm::vec2& c)
{
    return {glm::packHalf2x16(a), glm::packHalf2x16(b), glm::packHalf2x16(c)};
}

std::array<uint32_t, 3> words(const uint32_t* at)
{
    return {at[0], at[1], at[2]};
}

// A byte of an RGBA8 word.
int byteOf(uint32_t word, int k)
{
    return int((word >> (8 * k)) & 0xFFu);
}

// Answers `answer`; with 2 it gives the first instance the maplet `maplet` first.
class MapletChanger : public AccelerationStructureMeshletProcessorBase {
public:
    char const* name() const override { return "Maplet changer"; }
    int process(world::Camera const&, std::vector<BvhMeshletInstance>& instances,
                std::vector<ChangeInfo> const&) override
    {
        if (answer == 2 && !instances.empty()) {
            instances[0][bvh::LightmapUserdataSlot] = MapletUserData(maplet);
        }
        return answer;
    }
    bool isProcessingNecessary(std::vector<ChangeInfo> const& changes) const override { return !changes.empty(); }

    std::atomic<int> answer{1};
    MapletIndex maplet{5, 1, 3};
};

class BvhStrategyLeafAttributesTest : public SceneWorldTest {
protected:
    void SetUp() override
    {
        if (!setUpSceneWorld(false)) {
            return;
        }
        jobs = std::make_unique<gi::maplets::mapletsupport::InlineJobs>(executor());
        strategy = std::make_unique<BvhStrategy>("Leaf attributes", m_allocator, bvh::SceneGeometryFunction{},
                                                 executor(), context->registry, 7, buildMutex, jobs.get(), 0x36);
        strategy->setMaterialTables(scene.get());
        strategy->setBuildOverMeshlets(true);
    }
    void TearDown() override
    {
        if (strategy) {
            strategy->abortRunningConstruction(nullptr);
            strategy->joinBuildThread();
        }
        strategy.reset();
        jobs.reset();
        SceneWorldTest::TearDown();
    }

    // Triggers the strategy (a build when forced) and waits until its result is taken over.
    bool triggerAndWait(const std::vector<ChangeInfo>& changes, bool force)
    {
        RenderingMode mode(context->registry);
        const bool requested = strategy->triggerUpdateIfRequired(camera, mode, changes, force);
        for (int i = 0; i < 5000 && (strategy->isBuildRequested() || !strategy->isReadyForUseAt(camera, mode)); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            strategy->triggerUpdateIfRequired(camera, mode, {}, false);
        }
        return requested && !strategy->isBuildRequested();
    }

    // The leaf of face `face` of built instance `i`, with its trace.
    const Node* leafOf(size_t i, size_t face)
    {
        const auto& instances = strategy->getCurrentParameters().meshletInstances;
        const bvh::radeonrays::Bvh2* tree = strategy->getHierarchy();
        if (!instances || i >= instances->size() || !tree) {
            ADD_FAILURE() << "no instance " << i;
            return nullptr;
        }
        const std::vector<int32_t>& leaves = (*instances)[i].leafNodeIndices;
        if (face >= leaves.size() || leaves[face] < 0 || size_t(leaves[face]) >= tree->getNodeCount()) {
            return nullptr;
        }
        return &tree->getNodes()[leaves[face]];
    }

    // Whether the Primary set's node buffer holds the hierarchy's nodes.
    ::testing::AssertionResult uploaded()
    {
        const auto& nodes = strategy->getNodeSet(BvhStrategy::BvhInstance::Primary).nodes;
        const bvh::radeonrays::Bvh2* tree = strategy->getHierarchy();
        if (!nodes || !tree) {
            return ::testing::AssertionFailure() << "nothing uploaded";
        }
        const std::vector<uint8_t> bytes = readBuffer(*nodes);
        const size_t size = tree->getNodeCount() * sizeof(Node);
        if (bytes.size() < size || std::memcmp(bytes.data(), tree->getNodes(), size) != 0) {
            return ::testing::AssertionFailure() << "the buffer holds other nodes";
        }
        return ::testing::AssertionSuccess();
    }

    world::Camera camera{glm::mat4(1.0f), glm::uvec2(1, 1), glm::vec2(0.05f, 2000.0f)};
    std::mutex buildMutex;
    std::unique_ptr<gi::maplets::mapletsupport::InlineJobs> jobs;
    std::unique_ptr<BvhStrategy> strategy;
};

TEST_F(BvhStrategyLeafAttributesTest, EachFacesLeafCarriesItsMaterialsAndInstancesAttributes)
{
    world::MaterialParams plain;
    plain.albedoColor = Color(0.2f, 0.4f, 0.6f);
    world::MaterialParams glowing = plain;
    glowing.emissiveColor = Color(1.0f, 0.5f, 0.0f, 30.6f);
    world::MaterialParams foliage = plain;
    foliage.materialType = world::MaterialType::FOLIAGE;
    world::MaterialParams glass = plain;
    glass.opacity = 0.5f;
    // Albedo coordinates (u, v) -> (2u + 0.5, 2v + 0.25).
    glm::mat3 scale(2.0f);
    scale[2] = glm::vec3(0.5f, 0.25f, 1.0f);
    const std::vector<world::MaterialTextureParameter> texture = {
        world::MaterialTextureParameter(world::TextureSlot::Albedo, writeTwoColourImage(), scale, false, 1.0f, 0)};
    const auto texturedAlbedo = [](const glm::vec2& uv) { return 2.0f * uv + glm::vec2(0.5f, 0.25f); };
    const auto same = [](const glm::vec2& uv) { return uv; };
    const MapletIndex maplet(2, 1, 3);

    // The two-colour image averages (0.5, 0, 0.5).
    const struct Case {
        const char* what;
        std::string material; // empty: one the scene does not know
        world::MaterialParams params;
        std::vector<world::MaterialTextureParameter> textures;
        rhi::DrawType drawType;
        bool hasLeaves;
        uint32_t albedo;
        glm::vec3 emission; // all bits set: the vegetation marker
        bool textured;
        glm::vec2 (*albedoUv)(const glm::vec2&);
        bool withMaplet;
    } cases[] = {
        {"plain",
         "LeafPlain",
         plain,
         {},
         rhi::DrawType::OPAQUE_DRAW_STD,
         true,
         0xFF996633u,
         {0, 0, 0},
         false,
         same,
         false},
        {"emissive, with a maplet",
         "LeafGlowing",
         glowing,
         {},
         rhi::DrawType::OPAQUE_DRAW_STD,
         true,
         0xFF996633u,
         {1.0f, 0.5f, 0.0f},
         false,
         same,
         true},
        {"vegetation",
         "LeafFoliage",
         foliage,
         {},
         rhi::DrawType::OPAQUE_DRAW_STD,
         true,
         0xFF996633u,
         glm::vec3(std::bit_cast<float>(Invalid)),
         false,
         same,
         false},
        {"textured",
         "LeafTextured",
         world::MaterialParams{},
         texture,
         rhi::DrawType::OPAQUE_DRAW_STD,
         true,
         0xFF800080u,
         {0, 0, 0},
         true,
         texturedAlbedo,
         false},
        {"no material: the scene's default",
         "",
         world::MaterialParams{},
         {},
         rhi::DrawType::OPAQUE_DRAW_STD,
         true,
         0,
         {0, 0, 0},
         false,
         same,
         false},
        {"transparent: no leaves",
         "LeafGlass",
         glass,
         {},
         rhi::DrawType::TRANSPARENT_DRAW,
         false,
         0,
         {0, 0, 0},
         false,
         same,
         false},
    };
    std::vector<BvhMeshletInstance> instances;
    uint32_t model = 60;
    // The case of each whole model (a quad over [-1, 1]^2, its texture coordinates (x + 1, y + 1) / 2).
    std::unordered_map<uint32_t, size_t> caseOfModel;
    for (const Case& c : cases) {
        world::EntityId material(world::EntityIDType::Api, 999, 0);
        if (!c.material.empty()) {
            material = world::Material::GenerateMaterialId(c.material);
            theWorld->addMaterial(material, c.params, c.textures);
            caseOfModel[model] = instances.size();
            addModel(model++, quadRaw(c.material));
        }
        const glm::mat4 placed = glm::translate(glm::mat4(1.0f), glm::vec3(2.0f * float(instances.size()), 0, 0));
        instances.emplace_back(quadMeshlet(material, c.drawType), placed, glm::mat3(1.0f));
        if (c.withMaplet) {
            instances.back()[bvh::LightmapUserdataSlot] = MapletUserData(maplet);
        }
    }
    switchWorldAndLoadTextures();
    ASSERT_FALSE(HasFatalFailure());
    const world::MaterialDataManager& materials = scene->getMaterialDataManager();
    const world::MaterialPtr defaultMaterial = materials.getMaterial(world::EntityId());
    ASSERT_NE(defaultMaterial, nullptr);
    const Color defaultColour = defaultMaterial->getParams().albedoColor;

    strategy->setMeshletSource(
        [&instances](const world::Camera&, const bvh::BvhCullingParameters&) { return instances; });
    // The whole models of case i lie at (2i, 10).
    const auto wholeModelAt = [](size_t i) { return glm::vec3(2.0f * float(i), 10.0f, 0.0f); };
    strategy->setSceneGeometry([geometry = bvh::SceneModelGeometry(*scene), &caseOfModel, wholeModelAt] {
        std::vector<bvh::BvhModelInstance> models = geometry();
        for (bvh::BvhModelInstance& placed : models) {
            placed.transform =
                glm::translate(glm::mat4(1.0f), wholeModelAt(caseOfModel.at(placed.entity.getShortId())));
        }
        return models;
    });
    strategy->startBuildThread();
    ASSERT_TRUE(triggerAndWait({}, true));
    ASSERT_TRUE(strategy->isReadyForUse());
    EXPECT_TRUE(uploaded());

    // A case's leaf words, for a face of the coordinates `uv` and maplet coordinates `mapletUv`.
    const auto expectWords = [&](const Case& c, const Node& leaf, const glm::vec2(&uv)[3],
                                 const glm::vec2(&mapletUv)[3], uint32_t mapletWord) {
        if (c.material.empty()) {
            const glm::vec3 colour(defaultColour.r, defaultColour.g, defaultColour.b);
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(byteOf(leaf.materialWord, k), int(std::lround(colour[k] * 255.0f))) << "byte " << k;
            }
            EXPECT_EQ(byteOf(leaf.materialWord, 3), 255);
        } else {
            // A texture's average as the scene's textures give it.
            for (int k = 0; k < 4; ++k) {
                EXPECT_NEAR(byteOf(leaf.materialWord, k), byteOf(c.albedo, k), c.textured ? 3 : 0) << "byte " << k;
            }
        }
        uint32_t emission[3];
        std::memcpy(emission, leaf.rightMax, sizeof(emission));
        if (std::isnan(c.emission.x)) {
            EXPECT_EQ(words(emission), words(bvh::radeonrays::Bvh2::VEGETATION_FLAG.words));
        } else {
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(leaf.rightMax[k], c.emission[k], 1e-6f) << "emission " << k;
            }
        }
        EXPECT_EQ(leaf.mapletIndex, mapletWord);
        EXPECT_EQ(words(leaf.mapletUv), halves(mapletUv[0], mapletUv[1], mapletUv[2]));
        EXPECT_EQ(words(leaf.albedoUv), halves(c.albedoUv(uv[0]), c.albedoUv(uv[1]), c.albedoUv(uv[2])));
        EXPECT_EQ(words(leaf.maskUv), halves(uv[0], uv[1], uv[2]));
        const world::MaterialPtr own = materials.getMaterial(world::Material::GenerateMaterialId(c.material));
        EXPECT_EQ(leaf.materialIndex, c.textured ? uint32_t(own->getIndex()) : Invalid);
    };

    const glm::vec2 corner[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    const int faceCorners[2][3] = {{0, 1, 2}, {2, 1, 3}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        for (size_t face = 0; face < 2; ++face) {
            SCOPED_TRACE(::testing::Message() << "face " << face);
            const Node* leaf = leafOf(i, face);
            if (!c.hasLeaves) {
                EXPECT_EQ(leaf, nullptr) << "light passes the run: the face has no leaf";
                continue;
            }
            ASSERT_NE(leaf, nullptr);
            ASSERT_TRUE(leaf->isLeaf());
            const glm::vec3 placedA = glm::vec3(2.0f * float(i), 0, 0) + glm::vec3(corner[faceCorners[face][0]], 0);
            EXPECT_EQ(glm::vec3(leaf->leftMin[0], leaf->leftMin[1], leaf->leftMin[2]), placedA)
                << "the leaf holds the face";
            const glm::vec2 uv[3] = {corner[faceCorners[face][0]], corner[faceCorners[face][1]],
                                     corner[faceCorners[face][2]]};
            expectWords(c, *leaf, uv, uv, c.withMaplet ? (maplet.value | 0x80000000u) : 0u);
        }
    }

    // The whole models' leaves carry the same words of their materials, without a maplet.
    std::vector<size_t> wholeFaces(std::size(cases), 0);
    const bvh::radeonrays::Bvh2* tree = strategy->getHierarchy();
    ASSERT_NE(tree, nullptr);
    for (size_t n = 0; n < tree->getNodeCount(); ++n) {
        const Node& leaf = tree->getNodes()[n];
        const glm::vec3 first(leaf.leftMin[0], leaf.leftMin[1], leaf.leftMin[2]);
        if (!leaf.isLeaf() || first.y < 8.0f) {
            continue;
        }
        const glm::vec3 placed[3] = {first, glm::vec3(leaf.leftMax[0], leaf.leftMax[1], leaf.leftMax[2]),
                                     glm::vec3(leaf.rightMin[0], leaf.rightMin[1], leaf.rightMin[2])};
        const size_t i = size_t(std::lround((placed[0].x + placed[1].x + placed[2].x) / 6.0f));
        ASSERT_LT(i, std::size(cases));
        const Case& c = cases[i];
        SCOPED_TRACE(::testing::Message() << "whole model of " << c.what << ", leaf " << n);
        EXPECT_TRUE(c.hasLeaves) << "light passes the model";
        ++wholeFaces[i];
        glm::vec2 uv[3];
        for (int k = 0; k < 3; ++k) {
            uv[k] = (glm::vec2(placed[k] - wholeModelAt(i)) + 1.0f) / 2.0f;
        }
        const glm::vec2 noMaplet[3] = {glm::vec2(0.0f), glm::vec2(0.0f), glm::vec2(0.0f)};
        expectWords(c, leaf, uv, noMaplet, 0u);
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(wholeFaces[i], cases[i].hasLeaves && !cases[i].material.empty() ? 2u : 0u) << cases[i].what;
    }
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(BvhStrategyLeafAttributesTest, ChangedAttributesRewriteTheLeavesInTheNodesInUseWithoutARebuild)
{
    theWorld->addMaterial(world::Material::GenerateMaterialId("LeafUpdated"), world::MaterialParams{}, {});
    switchWorld();
    const world::EntityId material = world::Material::GenerateMaterialId("LeafUpdated");
    std::vector<BvhMeshletInstance> instances;
    for (int i = 0; i < 2; ++i) {
        instances.emplace_back(quadMeshlet(material, rhi::DrawType::OPAQUE_DRAW_STD),
                               glm::translate(glm::mat4(1.0f), glm::vec3(2.0f * float(i), 0, 0)), glm::mat3(1.0f));
    }
    strategy->setMeshletSource(
        [&instances](const world::Camera&, const bvh::BvhCullingParameters&) { return instances; });
    auto changer = std::make_shared<MapletChanger>();
    strategy->addMeshletProcessorToChain(changer);
    strategy->startBuildThread();
    ASSERT_TRUE(triggerAndWait({}, true));
    ASSERT_TRUE(strategy->isReadyForUse());
    const bvh::radeonrays::Bvh2* tree = strategy->getHierarchy();
    ASSERT_NE(tree, nullptr);
    const std::vector<Node> built(tree->getNodes(), tree->getNodes() + tree->getNodeCount());
    const auto set = strategy->getNodeSet(BvhStrategy::BvhInstance::Primary);
    for (size_t face = 0; face < 2; ++face) {
        ASSERT_NE(leafOf(0, face), nullptr);
        EXPECT_EQ(leafOf(0, face)->mapletIndex, 0u) << "no maplet yet";
    }

    changer->answer = 2;
    const ChangeInfo light{world::ModificationInfo::Lights, world::ModificationInfo::Operation::Modified,
                           world::EntityId(world::EntityIDType::Api, 1, 0)};
    ASSERT_TRUE(triggerAndWait({light}, false));
    EXPECT_EQ(strategy->getCurrentParameters().updateType, BvhStrategy::GeometryAttributes);
    EXPECT_EQ(strategy->getHierarchy(), tree);
    ASSERT_EQ(tree->getNodeCount(), built.size());
    for (size_t face = 0; face < 2; ++face) {
        SCOPED_TRACE(::testing::Message() << "face " << face);
        const Node* leaf = leafOf(0, face);
        ASSERT_NE(leaf, nullptr);
        EXPECT_EQ(leaf->mapletIndex, changer->maplet.value | 0x80000000u) << "the new maplet";
        ASSERT_NE(leafOf(1, face), nullptr);
        EXPECT_EQ(leafOf(1, face)->mapletIndex, 0u) << "the other instance keeps its own";
    }
    // Nothing else moved: the same tree, its other words as they were.
    for (size_t n = 0; n < built.size(); ++n) {
        Node before = built[n];
        Node after = tree->getNodes()[n];
        before.mapletIndex = after.mapletIndex = 0;
        EXPECT_EQ(std::memcmp(&before, &after, sizeof(Node)), 0) << "node " << n;
    }
    const auto& now = strategy->getNodeSet(BvhStrategy::BvhInstance::Primary);
    EXPECT_EQ(now.nodes, set.nodes) << "refilled in place";
    EXPECT_EQ(strategy->getNodeSet(BvhStrategy::BvhInstance::Secondary).nodes, nullptr) << "no swap";
    EXPECT_TRUE(uploaded()) << "the rewritten nodes went to the GPU";
    strategy->removeMeshletProcessor(changer);

    // A build whose nodes never reach the GPU reuses the hierarchy: a later update of the
    // attributes leaves the nodes in use as they are (its instances name leaves of those).
    const std::vector<Node> inUse(tree->getNodes(), tree->getNodes() + tree->getNodeCount());
    auto strip = std::make_shared<meshes::IndexedMesh>();
    for (int x = 0; x <= 2; ++x) {
        strip->getVertices().insert(strip->getVertices().end(), {glm::vec3(x, 5, 0), glm::vec3(x, 6, 0)});
    }
    strip->getIndices() = {0, 2, 1, 1, 2, 3, 2, 4, 3, 3, 4, 5};
    jobs->abortNames.insert("Swap and Upload BVH Nodes");
    std::vector<BvhMeshletInstance> none;
    EXPECT_EQ(strategy->buildBVH({{strip, glm::mat4(1.0f), {}}}, none), BvhStrategy::BvhBuildResult::Aborted);
    ASSERT_EQ(tree->getNodeCount(), inUse.size()) << "as many nodes as the tree in use";
    EXPECT_EQ(strategy->updateGeometryAttributesInBVH(*strategy->getCurrentParameters().meshletInstances, 4),
              BvhStrategy::BvhBuildResult::Success);
    const std::vector<uint8_t> bytes = readBuffer(*strategy->getNodeSet(BvhStrategy::BvhInstance::Primary).nodes);
    ASSERT_GE(bytes.size(), inUse.size() * sizeof(Node));
    EXPECT_EQ(std::memcmp(bytes.data(), inUse.data(), inUse.size() * sizeof(Node)), 0)
        << "the nodes in use stay as they were uploaded";
    EXPECT_EQ(validationErrors(), "");
}

} // namespace bvhstrategyleaftest
} // namespace vistrel::renderer::rl::testing
