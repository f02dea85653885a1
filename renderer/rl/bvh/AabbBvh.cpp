#include "rl/bvh/AabbBvh.h"

#include "foundation/Log.h"

#include <algorithm>

namespace vistrel::renderer::rl::bvh {

void AabbBvh::buildBVH(const std::vector<Aabb>& boxes, int maxLeafSize)
{
    m_maxLeafSize = std::max(maxLeafSize, 1);
    m_boxes = &boxes;
    maxDepth = 0;
    m_centres.clear();
    m_centres.reserve(boxes.size());
    for (const Aabb& box : boxes) {
        m_centres.push_back(box.isValid() ? box.getCenter() : glm::vec3(0.0f));
    }
    // Room for the nodes of the common case up front.
    const size_t perLeaf = size_t(std::max(m_maxLeafSize / 2, 1));
    const size_t leaves = (boxes.size() + perLeaf - 1) / perLeaf;
    size_t reserved = 1;
    while (reserved < leaves) {
        reserved *= 2;
    }
    nodes.clear();
    nodes.reserve(reserved);
    std::vector<int32_t> primitives(boxes.size());
    for (size_t i = 0; i < primitives.size(); ++i) {
        primitives[i] = int32_t(i);
    }
    nodeCounter = 1;
    insertedPrimitives = 0;
    buildBVHNode(allocateChild(), primitives.begin(), primitives.end(), 0);
    PLOG_DEBUG << "inserted " << insertedPrimitives << " of " << boxes.size() << " primitives into " << nodeCounter
               << " nodes";
    PLOG_DEBUG << "BVH max. depth: " << maxDepth;
    m_boxes = nullptr;
    m_centres.clear();
}

int64_t AabbBvh::allocateChild()
{
    nodes.emplace_back();
    return int64_t(nodes.size()) - 1;
}

void AabbBvh::finalizeLeafNode(int64_t node, std::vector<int32_t>::iterator begin, std::vector<int32_t>::iterator end)
{
    BVHNode& leaf = nodes[size_t(node)];
    leaf.primitives.assign(begin, end);
    insertedPrimitives += int32_t(leaf.primitives.size());
    leaf.box = Aabb();
    for (const int32_t primitive : leaf.primitives) {
        leaf.box.addBox((*m_boxes)[size_t(primitive)]);
    }
}

void AabbBvh::buildBVHNode(int64_t node, std::vector<int32_t>::iterator begin, std::vector<int32_t>::iterator end,
                           int32_t depth)
{
    maxDepth = std::max(maxDepth, depth);
    const auto count = end - begin;
    if (count <= m_maxLeafSize) {
        finalizeLeafNode(node, begin, end);
        return;
    }
    Aabb box;
    for (auto it = begin; it != end; ++it) {
        box.addBox((*m_boxes)[size_t(*it)]);
    }
    const glm::vec3 extent = box.isValid() ? box.getDimensions() : glm::vec3(-1.0f);
    int axis = 0;
    if (extent.y > extent[axis]) {
        axis = 1;
    }
    if (extent.z > extent[axis]) {
        axis = 2;
    }
    std::sort(begin, end,
              [this, axis](int32_t a, int32_t b) { return m_centres[size_t(a)][axis] < m_centres[size_t(b)][axis]; });
    nodes[size_t(node)].box = box;
    // The node array may grow below: the node is addressed by index from here on.
    const int64_t left = allocateChild();
    const int64_t right = allocateChild();
    nodes[size_t(node)].left = left;
    nodes[size_t(node)].right = right;
    ++nodeCounter;
    const auto middle = begin + count / 2;
    buildBVHNode(left, begin, middle, depth + 1);
    buildBVHNode(right, middle, end, depth + 1);
}

} // namespace vistrel::renderer::rl::bvh
