// The software acceleration-structure updater's tree: which triangles of the placed models it
// takes (in world space, bad ones left out), that its leaves hold each of them once in boxes that
// contain them, and the empty tree of an empty scene.

#include "rl/bvh/BvhStrategy.h"

#include "foundation/meshes/IndexedMesh.h"

#include <glm/gtc/matrix_transform.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace vistrel::renderer::rl::testing {
namespace bvhstrategytest {

using bvh::BvhModelInstance;
using bvh::BVHNode;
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

bool contains(const BVHNode& node, const glm::vec4& p)
{
    for (int axis = 0; axis < 3; ++axis) {
        if (p[axis] < node.min[axis] - 1e-5f || p[axis] > node.max[axis] + 1e-5f) {
            return false;
        }
    }
    return true;
}

// Walks the tree from the root: every leaf's triangles lie in the boxes of the leaf and its
// ancestors; answers how often each triangle is held.
void walk(const BvhStrategy::Tree& tree, uint32_t index, std::vector<const BVHNode*>& path, std::vector<int>& held)
{
    ASSERT_LT(index, tree.nodes.size());
    const BVHNode& node = tree.nodes[index];
    path.push_back(&node);
    if (node.isLeaf()) {
        EXPECT_LE(node.leafCount(), 7u);
        for (uint32_t t = node.leafFirstIndex(); t < node.leafFirstIndex() + node.leafCount(); ++t) {
            ASSERT_LT(t, tree.triangles.size());
            ++held[t];
            for (const BVHNode* box : path) {
                EXPECT_TRUE(contains(*box, tree.triangles[t].a) && contains(*box, tree.triangles[t].b)
                            && contains(*box, tree.triangles[t].c))
                    << "triangle " << t;
            }
        }
    } else {
        walk(tree, node.first, path, held);
        walk(tree, node.secondChild(), path, held);
    }
    path.pop_back();
}

TEST(BvhStrategyTree, EachTriangleOfThePlacedModelsIsInOneLeafWhoseBoxesHoldIt)
{
    const auto mesh = grid(8);
    const glm::mat4 moved = glm::translate(glm::mat4(1.0f), glm::vec3(10.0f, 0.0f, 5.0f));
    const std::vector<BvhModelInstance> models = {{mesh, glm::mat4(1.0f), {}}, {mesh, moved, {}}};
    const BvhStrategy::Tree tree = BvhStrategy::BuildTree(models);
    ASSERT_EQ(tree.triangles.size(), 2u * 8 * 8 * 2);
    std::vector<const BVHNode*> path;
    std::vector<int> held(tree.triangles.size(), 0);
    walk(tree, tree.root, path, held);
    for (size_t t = 0; t < held.size(); ++t) {
        EXPECT_EQ(held[t], 1) << "triangle " << t;
    }
    int moved_ = 0;
    for (const BvhStrategy::Triangle& triangle : tree.triangles) {
        moved_ += triangle.a.x >= 10.0f && triangle.a.z == 5.0f;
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
        ASSERT_FALSE(tree.nodes.empty());
        if (c.triangles == 0) {
            ASSERT_EQ(tree.nodes.size(), 1u);
            EXPECT_TRUE(tree.nodes[0].isLeaf());
            EXPECT_EQ(tree.nodes[0].leafCount(), 0u);
            EXPECT_GT(tree.nodes[0].min[0], tree.nodes[0].max[0]) << "no ray enters its box";
        }
    }
}

// The deepest leaf's depth below `index` (the root at 0).
int depth(const BvhStrategy::Tree& tree, uint32_t index)
{
    const BVHNode& node = tree.nodes[index];
    return node.isLeaf() ? 0 : 1 + std::max(depth(tree, node.first), depth(tree, node.secondChild()));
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
        std::vector<const BVHNode*> path;
        std::vector<int> held(tree.triangles.size(), 0);
        walk(tree, tree.root, path, held);
        EXPECT_EQ(std::count(held.begin(), held.end(), 1), std::ptrdiff_t(held.size()));
    }
}

} // namespace bvhstrategytest
} // namespace vistrel::renderer::rl::testing
