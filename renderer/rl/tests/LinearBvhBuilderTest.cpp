// The linear hierarchy builder over boxes.
#include "rl/bvh/CpuBvhTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace vistrel::renderer::rl::bvh::linear_bvh_test {

// Builds linear hierarchies over small sets of boxes and checks their shape, their bounds and the
// order of their leaves. buildLBVH appends nodes and primitive numbers to the caller's two vectors
// and answers the index of the new root, or -1 when there is nothing to build; checkTree walks
// down from such a root. The last two tests go below that and feed the sort and the recursive emit
// step with codes written out by hand, so that ties and split bits can be chosen exactly.
std::vector<BVHBuilder::Prim> boxesAt(const std::vector<glm::vec3>& centres, float half = 0.25f)
{
    std::vector<BVHBuilder::Prim> prims;
    for (const glm::vec3& c : centres) {
        prims.push_back({Aabb(c - glm::vec3(half), c + glm::vec3(half))});
    }
    return prims;
}

// Walks the tree from `root`: every primitive is in exactly one leaf, children lie inside their
// parents, parents come before children. Returns the primitive numbers in leaf order.
std::vector<std::uint32_t> checkTree(const std::vector<BVHNode>& nodes, const std::vector<std::uint32_t>& indices,
                                     const std::vector<BVHBuilder::Prim>& prims, std::uint32_t root)
{
    std::vector<std::uint32_t> seen;
    // The child pushed last is walked first, so the numbers do not come in the order of the index
    // list; sort them before comparing.
    std::vector<std::uint32_t> stack{root};
    while (!stack.empty()) {
        const std::uint32_t n = stack.back();
        stack.pop_back();
        // at() throws on a broken child index instead of reading past the nodes.
        const BVHNode& node = nodes.at(n);
        const Aabb box = node.getAabb();
        if (node.isLeaf()) {
            EXPECT_GE(node.leafCount(), 1u);
            for (std::uint32_t k = 0; k < node.leafCount(); ++k) {
                const std::uint32_t prim = indices.at(node.leafFirstIndex() + k);
                seen.push_back(prim);
                // Joining a box with something inside it leaves it unchanged: 0 to 4 joined with 1
                // to 2 stays 0 to 4, while joined with 3 to 5 it becomes 0 to 5 and the comparison
                // fails.
                EXPECT_EQ(Aabb(box, prims[prim].aabb), box) << "leaf " << n << " holds its primitive";
            }
            continue;
        }
        for (const std::uint32_t child : {node.first, node.secondChild()}) {
            // Indices that grow on the way down also rule out cycles.
            EXPECT_GT(child, n) << "pre-order";
            EXPECT_EQ(Aabb(box, nodes.at(child).getAabb()), box) << "child " << child << " inside " << n;
            stack.push_back(child);
        }
        const std::uint32_t axis = node.splitAxis();
        // Compares the lower bounds of the child boxes, not their centres; equal bounds are
        // allowed.
        EXPECT_LE(nodes[node.first].min[axis], nodes[node.secondChild()].min[axis]);
    }
    return seen;
}

TEST(LinearBvhBuilder, SmallSetsAreOneLeafAndNoPrimitivesAppendNothing)
{
    BVHBuilder builder;
    std::vector<BVHNode> nodes;
    std::vector<std::uint32_t> indices;
    EXPECT_EQ(builder.buildLBVH(nullptr, 3, nodes, indices), -1);
    const auto none = boxesAt({});
    // The pointer is not the point here: a count of zero alone must give -1.
    EXPECT_EQ(builder.buildLBVH(none.data(), 0, nodes, indices), -1);
    EXPECT_TRUE(nodes.empty());

    for (const std::size_t count : {std::size_t(1), std::size_t(7)}) {
        nodes.clear();
        indices.clear();
        std::vector<glm::vec3> centres;
        for (std::size_t i = 0; i < count; ++i) {
            // Ten apart with a half size of 0.25, the boxes do not touch; they share a leaf
            // because they are few, not because they are close.
            centres.emplace_back(float(i) * 10.0f, 0.0f, float(i % 2));
        }
        const auto prims = boxesAt(centres);
        ASSERT_EQ(builder.buildLBVH(prims.data(), count, nodes, indices), 0);
        ASSERT_EQ(nodes.size(), 1u);
        EXPECT_TRUE(nodes[0].isLeaf());
        EXPECT_EQ(nodes[0].leafCount(), count);
        EXPECT_EQ(nodes[0].leafFirstIndex(), 0u);
    }
}

TEST(LinearBvhBuilder, EqualCentresStayInOneLeaf)
{
    BVHBuilder builder;
    std::vector<BVHNode> nodes;
    std::vector<std::uint32_t> indices;
    // Coinciding centres have no extent on any axis and share one code, so no bit can separate
    // them.
    const auto prims = boxesAt(std::vector<glm::vec3>(8, glm::vec3(1, 2, 3)));
    ASSERT_EQ(builder.buildLBVH(prims.data(), prims.size(), nodes, indices), 0);
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0].leafCount(), 8u);
}

TEST(LinearBvhBuilder, RandomBoxesGiveAValidTreeAndASecondBuildAppends)
{
    // The fixed seed gives the same boxes on each run with a given standard library.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-50.0f, 50.0f);
    std::vector<glm::vec3> centres;
    for (int i = 0; i < 500; ++i) {
        centres.emplace_back(coordinate(random), coordinate(random), coordinate(random));
    }
    const auto prims = boxesAt(centres);
    BVHBuilder builder;
    std::vector<BVHNode> nodes;
    std::vector<std::uint32_t> indices;
    ASSERT_EQ(builder.buildLBVH(prims.data(), prims.size(), nodes, indices), 0);
    auto seen = checkTree(nodes, indices, prims, 0);
    // Sorted, the numbers must read 0 to 499, which shows that no primitive is lost and none sits
    // in two leaves.
    std::sort(seen.begin(), seen.end());
    ASSERT_EQ(seen.size(), prims.size());
    for (std::uint32_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i], i);
    }

    // Taken before the second build, whose root must land exactly here and not at 0.
    const std::size_t firstNodes = nodes.size();
    const auto few = boxesAt({{0, 0, 0}, {100, 0, 0}});
    ASSERT_EQ(builder.buildLBVH(few.data(), few.size(), nodes, indices), int(firstNodes));
    // Two boxes make a single leaf, whose range starts behind the 500 entries of the first tree.
    EXPECT_EQ(nodes[firstNodes].leafFirstIndex(), prims.size());
    EXPECT_EQ(indices.size(), prims.size() + 2);
}

TEST(LinearBvhBuilder, CentreOnTheSceneMaximumQuantisesToZeroAndLowerBoundsComeFirst)
{
    // Nine boxes along x: the last centre lies on the scene maximum and so shares code 0 with
    // the first, which puts both in one subtree; children still start low to high.
    std::vector<glm::vec3> centres;
    for (int i = 0; i < 9; ++i) {
        centres.emplace_back(float(i), 0.0f, 0.0f);
    }
    // With a half size of 0 the boxes are points, so the centre at 8 is itself the upper bound of
    // the scene; at 0.25 the boxes would reach 8.25.
    const auto prims = boxesAt(centres, 0.0f);
    BVHBuilder builder;
    std::vector<BVHNode> nodes;
    std::vector<std::uint32_t> indices;
    ASSERT_EQ(builder.buildLBVH(prims.data(), prims.size(), nodes, indices), 0);
    EXPECT_EQ(indices[0], 0u);
    EXPECT_EQ(indices[1], 8u) << "code 0, after primitive 0 in input order";
    checkTree(nodes, indices, prims, 0);
}

TEST(LinearBvhBuilder, MortonSortIsStableOverRunsOfEqualCodes)
{
    BVHBuilder builder;
    std::vector<std::uint32_t> codes{5, 5, 1, 0x3FFFFFFF, 1, 5, 0};
    std::vector<std::uint32_t> order(codes.size());
    // Sorts the codes in place and fills order with the position each one had before. Code 1 stood
    // at 2 and 4 and code 5 at 0, 1 and 5, and both runs must keep that order.
    builder.sortMortCodes(codes.data(), codes.size(), order.data());
    EXPECT_EQ(codes, (std::vector<std::uint32_t>{0, 1, 1, 5, 5, 5, 0x3FFFFFFF}));
    EXPECT_EQ(order, (std::vector<std::uint32_t>{6, 2, 4, 0, 1, 5, 3}));
    // Ten bits spread with two free places after each: bit 0 stays, bit 1 goes to 3, and bit 9
    // goes to 27.
    EXPECT_EQ(part1By2(0x3FF), 0x09249249u);
}

TEST(LinearBvhBuilder, EmittingASortedRangeSplitsAtTheHighestDifferingBitFromTheGivenOneDown)
{
    // Nine boxes whose sorted codes are given directly; the range sits at position 4 of the
    // index list, so leaves point 4 further on.
    struct Case {
        const char* name;
        std::vector<std::uint32_t> codes;
        int bit;
        std::vector<std::uint32_t> leafCounts; // in node order; one entry: the root is that leaf
        int splitBit = -1; // the root's split, where there is one
    };
    // Codes 0 and 2 differ in bit 1 only. Starting at bit 0 finds no difference and gives one leaf
    // of 9; starting at bit 1 splits off the last box, and the eight equal codes left stay
    // together.
    const std::vector<Case> cases{
        {"split at bit 0", {0, 0, 0, 0, 0, 1, 1, 1, 1}, 29, {5, 4}, 0},
        {"no bit left", {0, 0, 0, 0, 0, 1, 1, 1, 1}, -1, {9}},
        {"equal codes", {6, 6, 6, 6, 6, 6, 6, 6, 6}, 29, {9}},
        {"the differing bit above the one given", {0, 0, 0, 0, 0, 0, 0, 0, 2}, 0, {9}},
        {"the larger side split no further", {0, 0, 0, 0, 0, 0, 0, 0, 2}, 1, {8, 1}, 1},
    };
    std::vector<glm::vec3> centres;
    for (int i = 0; i < 9; ++i) {
        centres.emplace_back(float(i), 0.0f, 0.0f);
    }
    const auto prims = boxesAt(centres);
    // Reversed on purpose of the check below: the first positions hold the boxes highest in x, so
    // child order and emit order differ when the split is along x.
    const std::vector<std::uint32_t> sorted{8, 7, 6, 5, 4, 3, 2, 1, 0};
    constexpr std::uint32_t IndexBase = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BVHBuilder builder;
        std::vector<BVHNode> nodes(2); // nodes of an earlier tree
        const std::uint32_t root =
            builder.EmitLBVH_r(prims.data(), sorted.data(), c.codes.data(), 0, 9, IndexBase, c.bit, nodes);
        std::vector<std::uint32_t> leafCounts;
        std::uint32_t covered = 0;
        for (std::size_t n = 2; n < nodes.size(); ++n) {
            if (nodes[n].isLeaf()) {
                leafCounts.push_back(nodes[n].leafCount());
                // With leaves of 5 and 4 the ranges start at 4 and 9.
                EXPECT_EQ(nodes[n].leafFirstIndex(), IndexBase + covered) << "leaves in sorted order";
                covered += nodes[n].leafCount();
            }
        }
        EXPECT_EQ(leafCounts, c.leafCounts);
        EXPECT_EQ(root, 2u) << "the subtree starts after the earlier nodes";
        if (c.leafCounts.size() == 2) {
            // Must hold before the child indices are read, since a leaf has none.
            ASSERT_FALSE(nodes[root].isLeaf());
            const BVHNode& lower = nodes[nodes[root].first];
            const BVHNode& upper = nodes[nodes[root].secondChild()];
            // Positions 0.. hold primitives 8, 7, ...: the first leaf emitted lies higher up x.
            const std::uint32_t axis = nodes[root].splitAxis();
            // Bits take the axes in turn, bit 0 for x and bit 1 for y. All boxes share the same y,
            // so the split at bit 1 meets the next check with equal bounds.
            EXPECT_EQ(axis, std::uint32_t(c.splitBit % 3)) << "the split bit's axis";
            EXPECT_LE(lower.min[axis], upper.min[axis]) << "the child lower along the split axis first";
            EXPECT_EQ(nodes[root].getAabb(), Aabb(lower.getAabb(), upper.getAabb()));
        }
    }
}

} // namespace vistrel::renderer::rl::bvh::linear_bvh_test
