// The SAH hierarchy over meshlet instances. The binning uses the processor's reciprocal estimate,
// so these tests check what holds on every processor (node count, leaf coverage, bounds and the
// links back to the leaves), never exact trees.
#include "rl/bvh/BvhMeshletBuilder.h"
#include "rl/bvh/radeonrays/Bvh2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

#include <glm/gtc/matrix_transform.hpp>

namespace vistrel::renderer::rl::bvh::sah_bvh_test {

using radeonrays::Bvh2;

// One meshlet of the given triangles (three corners each).
std::shared_ptr<BvhMeshlet> meshletOf(const std::vector<glm::vec3>& corners)
{
    BvhMeshletBuilder builder;
    MaterialIdIndex material;
    // All faces get the same material, so material can never be what tells two faces apart in
    // these tests.
    material.materialId = world::EntityId(world::EntityIDType::Api, 1, 0);
    // Corners are taken three at a time and an incomplete last triangle is dropped: with 7
    // corners, i = 0 and i = 3 give faces and corner 6 is ignored. An empty list adds no face.
    for (std::size_t i = 0; i + 2 < corners.size(); i += 3) {
        std::array<std::uint32_t, 3> face{};
        for (std::size_t k = 0; k < 3; ++k) {
            // The texture coordinates (i, k) differ for every corner, so no two corners passed in
            // agree in all their attributes, even where triangles share a position.
            face[k] = builder.findVertexOrAdd(corners[i + k], {0, 0, 1}, {float(i), float(k)});
        }
        builder.addFace(face, material);
    }
    return builder.normalizeNormalsAndOrderIndicesAndReturnMeshlet();
}

std::vector<glm::vec3> randomTriangles(std::size_t count, unsigned seed)
{
    // The engine yields the same numbers for a seed everywhere, but the distributions are left to
    // the standard library, so the triangles may differ between toolchains. Tests may rely on
    // their count and rough extent, not on coordinates.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> coordinate(-20.0f, 20.0f);
    std::uniform_real_distribution<float> offset(-0.5f, 0.5f);
    std::vector<glm::vec3> corners;
    for (std::size_t i = 0; i < count; ++i) {
        const glm::vec3 centre(coordinate(random), coordinate(random), coordinate(random));
        corners.push_back(centre);
        // The second corner lies 0.5 to 1.5 along x from the first and the third as far along y,
        // so a triangle's box is about 0.5 or more wide on both axes.
        corners.push_back(centre + glm::vec3(offset(random) + 1.0f, offset(random), offset(random)));
        corners.push_back(centre + glm::vec3(offset(random), offset(random) + 1.0f, offset(random)));
    }
    return corners;
}

bool contains(const float* min, const float* max, const glm::vec3& p)
{
    // The limits are inclusive and there is no tolerance: the outermost corner of a tight box lies
    // exactly on its face and must still count as inside.
    for (int axis = 0; axis < 3; ++axis) {
        if (p[axis] < min[axis] || p[axis] > max[axis]) {
            return false;
        }
    }
    return true;
}

// Every leaf is reached once; every triangle lies inside the child bounds on its path.
void checkTree(const Bvh2& bvh, std::size_t faceCount)
{
    // With one face per leaf, a binary tree of n leaves has n - 1 inner nodes: 1700 faces give
    // 3399 nodes. The face count must be at least 1, as the unsigned expression would wrap at 0.
    ASSERT_EQ(bvh.getNodeCount(), 2 * faceCount - 1);
    const Bvh2::Node* nodes = bvh.getNodes();
    std::vector<int> reached(bvh.getNodeCount(), 0);
    struct Entry {
        std::uint32_t node;
        // The pairs are the min and max of each box from the root down. They point into the
        // hierarchy's own node array, so it must not be rebuilt during the walk.
        std::vector<std::pair<const float*, const float*>> path;
    };
    std::vector<Entry> stack{{0, {}}};
    while (!stack.empty()) {
        Entry entry = std::move(stack.back());
        stack.pop_back();
        // at() throws for a child index outside the tree, which also guards the plain array access
        // that follows.
        ++reached.at(entry.node);
        const Bvh2::Node& node = nodes[entry.node];
        if (node.isLeaf()) {
            // A leaf has no child boxes; the three fields hold its triangle's corners instead. A
            // tree of a single leaf has an empty path, so no bounds are checked there.
            for (const float* corner : {node.leftMin, node.leftMax, node.rightMin}) {
                const glm::vec3 p(corner[0], corner[1], corner[2]);
                for (const auto& [min, max] : entry.path) {
                    EXPECT_TRUE(contains(min, max, p)) << "leaf " << entry.node;
                }
            }
            continue;
        }
        // Nodes lie in depth-first order: the left child directly follows its parent and the right
        // child comes after the whole left subtree.
        EXPECT_EQ(node.leftChild, entry.node + 1);
        EXPECT_GT(node.rightChild, node.leftChild);
        Entry left{node.leftChild, entry.path};
        // A child's box is stored in its parent, not in the child, so it joins the path here. Each
        // entry has its own copy, which keeps the left box out of the right branch.
        left.path.emplace_back(node.leftMin, node.leftMax);
        Entry right{node.rightChild, entry.path};
        right.path.emplace_back(node.rightMin, node.rightMax);
        stack.push_back(std::move(left));
        stack.push_back(std::move(right));
    }
    // A count of 0 means a node no parent links to, a count of 2 one that is linked twice.
    for (std::size_t i = 0; i < reached.size(); ++i) {
        EXPECT_EQ(reached[i], 1) << "node " << i;
    }
}

// Each face's leaf holds that face's world-space corners.
void checkLeafLinks(const Bvh2& bvh, const std::vector<BvhMeshletInstance>& instances)
{
    for (const BvhMeshletInstance& instance : instances) {
        const auto& indices = instance.getMeshlet()->indices;
        // Entry j names the leaf of the meshlet's face j, so both lists must be equally long
        // before they are walked together.
        ASSERT_EQ(instance.leafNodeIndices.size(), instance.getMeshlet()->getFaceCount());
        for (std::size_t j = 0; j < instance.leafNodeIndices.size(); ++j) {
            const Bvh2::Node& leaf = bvh.getNodes()[instance.leafNodeIndices[j]];
            ASSERT_TRUE(leaf.isLeaf());
            const float* corners[3] = {leaf.leftMin, leaf.leftMax, leaf.rightMin};
            for (int k = 0; k < 3; ++k) {
                // The order of the corners counts too: corner k of the leaf must be the face's
                // k-th index. The comparison is exact, so the leaf has to hold the very positions
                // the instance transformed.
                const glm::vec3 expected = instance.getTransformedVertices()[indices[3 * j + k]].position;
                EXPECT_EQ(glm::vec3(corners[k][0], corners[k][1], corners[k][2]), expected);
            }
        }
    }
}

TEST(SahBvhBuilder, OneFaceIsOneLeafAndNoFacesBuildNothing)
{
    Bvh2 bvh;
    std::vector<BvhMeshletInstance> none;
    // An empty range is answered with false and leaves no nodes, not a root without content.
    EXPECT_FALSE(bvh.Build(none.begin(), none.end()));
    EXPECT_EQ(bvh.getNodeCount(), 0u);

    std::vector<BvhMeshletInstance> one{BvhMeshletInstance(meshletOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}))};
    ASSERT_TRUE(bvh.Build(one.begin(), one.end()));
    EXPECT_EQ(bvh.getNodeCount(), 1u);
    EXPECT_TRUE(bvh.getNodes()[0].isLeaf());
    checkLeafLinks(bvh, one);
}

// The boxes are (0, 0, 0) to (1, 1, 0) and (5, 0, 0) to (7, 2, 1). They are apart along x, so any
// sensible split puts one face on each side, and the nearer one is expected on the left.
TEST(SahBvhBuilder, TwoFacesGiveARootWithEachTrianglesBounds)
{
    Bvh2 bvh;
    std::vector<BvhMeshletInstance> instances{
        BvhMeshletInstance(meshletOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 0, 0}, {7, 0, 0}, {5, 2, 1}}))};
    ASSERT_TRUE(bvh.Build(instances.begin(), instances.end()));
    ASSERT_EQ(bvh.getNodeCount(), 3u);
    const Bvh2::Node& root = bvh.getNodes()[0];
    EXPECT_EQ(root.leftChild, 1u);
    EXPECT_EQ(root.rightChild, 2u);
    EXPECT_EQ(glm::vec3(root.leftMax[0], root.leftMax[1], root.leftMax[2]), glm::vec3(1, 1, 0));
    EXPECT_EQ(glm::vec3(root.rightMin[0], root.rightMin[1], root.rightMin[2]), glm::vec3(5, 0, 0));
    EXPECT_EQ(glm::vec3(root.rightMax[0], root.rightMax[1], root.rightMax[2]), glm::vec3(7, 2, 1));
    checkLeafLinks(bvh, instances);
}

TEST(SahBvhBuilder, IdenticalCentroidsFallBackToBalancedMedianSplits)
{
    std::vector<glm::vec3> corners;
    for (int i = 0; i < 64; ++i) {
        const float s = 1.0f + float(i);
        // Every box is centred on the origin whatever s is, from (-s, -s, 0) to (s, s, 0), so no
        // plane parts the centres. The mean of the corners, (0, -s/3, 0), would differ from face
        // to face.
        corners.insert(corners.end(), {{-s, -s, 0}, {s, -s, 0}, {0, s, 0}});
    }
    Bvh2 bvh;
    std::vector<BvhMeshletInstance> instances{BvhMeshletInstance(meshletOf(corners))};
    ASSERT_TRUE(bvh.Build(instances.begin(), instances.end()));
    checkTree(bvh, 64);
    // Balanced: the root's right child is at 1 + 2 x 32 - 1 = 64.
    EXPECT_EQ(bvh.getNodes()[0].rightChild, 64u);
}

TEST(SahBvhBuilder, PlacedInstancesOfRandomTrianglesKeepEveryInvariant)
{
    // The faces add up to 700 + 700 + 300 = 1700. The first two instances share a meshlet but need
    // leaf links of their own; the shift by 100 keeps them apart, while the shrunken third lies
    // amid the first.
    const auto meshlet = meshletOf(randomTriangles(700, 11));
    const auto other = meshletOf(randomTriangles(300, 12));
    std::vector<BvhMeshletInstance> instances{
        BvhMeshletInstance(meshlet),
        BvhMeshletInstance(meshlet, glm::translate(glm::mat4(1.0f), {100, 0, 0}), glm::mat3(1.0f)),
        BvhMeshletInstance(other, glm::scale(glm::mat4(1.0f), glm::vec3(0.1f)), glm::mat3(1.0f)),
    };
    Bvh2 bvh;
    ASSERT_TRUE(bvh.Build(instances.begin(), instances.end()));
    checkTree(bvh, 1700);
    checkLeafLinks(bvh, instances);

    // A second build over fewer faces starts afresh.
    instances.erase(instances.begin() + 1, instances.end());
    // The node count must drop from 3399 to 1399, so nodes kept from the first build would show.
    ASSERT_TRUE(bvh.Build(instances.begin(), instances.end()));
    checkTree(bvh, 700);
}

TEST(SahBvhBuilder, SpatialMiddleSplitsWithoutSahStillCoverEveryFace)
{
    Bvh2 bvh;
    // The switch is read by the build, so it has to be set before it.
    bvh.useSah = false;
    std::vector<BvhMeshletInstance> instances{BvhMeshletInstance(meshletOf(randomTriangles(200, 5)))};
    ASSERT_TRUE(bvh.Build(instances.begin(), instances.end()));
    checkTree(bvh, 200);
    checkLeafLinks(bvh, instances);
}

// The deepest leaf below node `index` (a leaf is at 0).
std::uint32_t depthBelow(const Bvh2& bvh, std::uint32_t index)
{
    // Depth counts the links down to a leaf: a root with two leaves has depth 1. The leaf test
    // must come first, as a leaf has no children to follow.
    const Bvh2::Node& node = bvh.getNodes()[index];
    return node.isLeaf() ? 0 : 1 + std::max(depthBelow(bvh, node.leftChild), depthBelow(bvh, node.rightChild));
}

TEST(SahBvhBuilder, NoLeafLiesDeeperThanTheBoundHoweverTheSplitsWouldGo)
{
    // Faces twice as far out each time: every split by the middle peels off the farthest alone.
    std::vector<std::array<glm::vec3, 3>> doubling;
    for (int i = 0; i < 120; ++i) {
        // With centres at 1, 2, 4 and 8 the middle is 4.5 and only 8 lies beyond it. Repeated over
        // 120 faces this makes a chain far deeper than 63. The largest value, 2^119, still fits a
        // float.
        const float x = std::ldexp(1.0f, i);
        doubling.push_back({glm::vec3(x, 0, 0), glm::vec3(x, 1, 0), glm::vec3(x, 0, 1)});
    }
    std::vector<std::array<glm::vec3, 3>> scattered;
    const std::vector<glm::vec3> corners = randomTriangles(300, 3);
    for (std::size_t i = 0; i + 2 < corners.size(); i += 3) {
        scattered.push_back({corners[i], corners[i + 1], corners[i + 2]});
    }
    const struct {
        const char* name;
        const std::vector<std::array<glm::vec3, 3>>& triangles;
        bool useSah;
        // 300 faces need at least 9 levels, since 2^8 = 256 is too few leaves and 2^9 = 512 is
        // enough. A bound of 9 therefore leaves no level to waste.
        std::uint32_t maxDepth;
    } cases[] = {
        {"middle splits, the tracers' bound", doubling, false, 63},
        {"heuristic splits, the tracers' bound", doubling, true, 63},
        {"heuristic splits, a bound that halving alone meets", scattered, true, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bvh2 unbounded;
        unbounded.useSah = c.useSah;
        // A tree of n leaves is at most n - 1 deep, here 119 or 299, so a bound of 1000 never
        // takes effect.
        unbounded.maxDepth = 1000;
        ASSERT_TRUE(unbounded.BuildTriangles(c.triangles));
        Bvh2 bvh;
        bvh.useSah = c.useSah;
        bvh.maxDepth = c.maxDepth;
        ASSERT_TRUE(bvh.BuildTriangles(c.triangles));
        checkTree(bvh, c.triangles.size());
        EXPECT_LE(depthBelow(bvh, 0), c.maxDepth);
        // Only the middle splits have a depth known beforehand; the heuristic may stay within the
        // bound by itself, so its unbounded tree is only required to build.
        if (c.useSah == false) {
            // Without the bound the walk would need a deeper stack than the tracers have.
            EXPECT_GT(depthBelow(unbounded, 0), c.maxDepth);
        }
    }
}

TEST(SahBvhBuilder, DefaultQuadBuildsWhereNothingElseIsSelected)
{
    Bvh2 bvh;
    std::vector<BvhMeshletInstance> instances{BvhMeshletInstance(BvhMeshlet::GetDefaultQuad())};
    ASSERT_TRUE(bvh.Build(instances.begin(), instances.end()));
    // The quad is two triangles, hence three nodes.
    checkTree(bvh, 2);
}

} // namespace vistrel::renderer::rl::bvh::sah_bvh_test
