#pragma once

// A tree over a list of boxes in which every inner node has two children and every leaf holds
// at most a given number of the boxes (their indices). A node's box encloses its boxes; a node
// is split at the middle of its boxes sorted by their centres along the longest axis of its box
// (x before y before z on equal extents). Nodes are addressed by index, the root at 0.

#include "foundation/math/Aabb.h"

#include <cstdint>
#include <vector>

namespace vistrel::renderer::rl::bvh {

class AabbBvh {
public:
    struct BVHNode {
        Aabb box;
        // Only in leaves.
        std::vector<int32_t> primitives;
        // -1 and -1 in a leaf.
        int64_t left = -1;
        int64_t right = -1;

        bool isLeaf() const noexcept { return left < 0 && right < 0; }
    };

    // Replaces the tree by one over `boxes` with at most `maxLeafSize` (at least 1) per leaf. An
    // empty list gives a single empty leaf.
    void buildBVH(const std::vector<Aabb>& boxes, int maxLeafSize);

    const std::vector<BVHNode>& getNodes() const noexcept { return nodes; }
    const BVHNode& getRoot() const { return nodes.at(0); }
    int32_t getNodeCounter() const noexcept { return nodeCounter; }
    int32_t getInsertedPrimitives() const noexcept { return insertedPrimitives; }
    // The root is at depth 0.
    int32_t getMaxDepth() const noexcept { return maxDepth; }

private:
    // Appends an empty leaf; its index.
    int64_t allocateChild();
    void buildBVHNode(int64_t node, std::vector<int32_t>::iterator begin, std::vector<int32_t>::iterator end,
                      int32_t depth);
    void finalizeLeafNode(int64_t node, std::vector<int32_t>::iterator begin, std::vector<int32_t>::iterator end);

    std::vector<BVHNode> nodes;
    int32_t nodeCounter = 1;
    int32_t insertedPrimitives = 0;
    int32_t maxDepth = 0;
    int m_maxLeafSize = 1;
    const std::vector<Aabb>* m_boxes = nullptr;
    std::vector<glm::vec3> m_centres;
};

} // namespace vistrel::renderer::rl::bvh
