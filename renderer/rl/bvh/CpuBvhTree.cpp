/*
 * Builds a binary tree of boxes over primitives and walks it to ask whether a given box touches
 * one of them. A build turns each box centre into a 30-bit code, sorts codes and primitive numbers
 * together, then splits the sorted range recursively, so each subtree covers one unbroken stretch
 * of the index list. The steps share the stride stored when a build starts and the scratch
 * vectors, so builds on one builder must not overlap. The walk starts at node 0 and therefore
 * needs a tree built into an empty node list.
 */
#include "rl/bvh/CpuBvhTree.h"

#include <array>
#include <cstring>

namespace vistrel::renderer::rl::bvh {

// Each step moves a copy of the higher bits up and masks off the leftovers, leaving two zero bits
// between neighbours for the other axes: 5 (bits 0 and 2) becomes 0x41 (bits 0 and 6).
std::uint32_t part1By2(std::uint32_t v) noexcept
{
    v &= 0x3FFu;
    v = (v ^ (v << 16)) & 0xFF0000FFu;
    v = (v ^ (v << 8)) & 0x0300F00Fu;
    v = (v ^ (v << 4)) & 0x030C30C3u;
    v = (v ^ (v << 2)) & 0x09249249u;
    return v;
}

namespace {
BVHNode nodeOf(const Aabb& box, std::uint32_t first, std::uint32_t second) noexcept
{
    BVHNode node{};
    std::memcpy(node.min, &box.getMin(), sizeof(node.min));
    std::memcpy(node.max, &box.getMax(), sizeof(node.max));
    node.first = first;
    node.second = second;
    return node;
}
} // namespace

int BVHBuilder::buildLBVH(const Prim* prims, std::size_t count, std::vector<BVHNode>& nodes,
                          std::vector<std::uint32_t>& indices, std::size_t stride)
{
    if (!prims || count == 0) {
        return -1;
    }
    m_stride = stride;
    // Entries of earlier trees stay in front. Adding base makes leaf positions absolute, while the
    // primitive numbers stored there still count from 0 within this call's prims.
    const auto base = static_cast<std::uint32_t>(indices.size());
    indices.resize(indices.size() + count);
    Aabb scene;
    for (std::size_t i = 0; i < count; ++i) {
        scene.addBox(primBox(prims, std::uint32_t(i)));
    }
    const glm::vec3 sceneMin = scene.getMin();
    const glm::vec3 extent = scene.getMax() - scene.getMin();
    m_mortonCodes.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const glm::vec3 centre = primBox(prims, std::uint32_t(i)).getCenter();
        std::array<std::uint32_t, 3> q{};
        for (int axis = 0; axis < 3; ++axis) {
            // With minimum 2, extent 8 and centre 4 this is 2 * 128 = 256. A zero extent gives 0 *
            // infinity, a NaN that fails the range test; the test also keeps the float to integer
            // conversion defined.
            const float scaled = (centre[axis] - sceneMin[axis]) * (1024.0f / extent[axis]);
            // An axis without extent (or a centre outside a valid box) quantises to 0.
            q[axis] = scaled >= 0.0f && scaled < 4294967296.0f ? std::uint32_t(scaled) & 0x3FFu : 0u;
        }
        // From bit 0 upwards the code repeats x, y, z, which is why bit % 3 gives the split axis
        // in EmitLBVH_r.
        m_mortonCodes[i] = part1By2(q[2]) << 2 | part1By2(q[1]) << 1 | part1By2(q[0]);
    }
    sortMortCodes(m_mortonCodes.data(), count, indices.data() + base);
    const std::uint32_t root = EmitLBVH_r(prims, indices.data() + base, m_mortonCodes.data(), 0,
                                          static_cast<std::uint32_t>(count), base, 29, nodes);
    return static_cast<int>(root);
}

void BVHBuilder::sortMortCodes(std::uint32_t* codes, std::size_t count, std::uint32_t* outIndices)
{
    m_codeSpans.clear();
    // Codes 5, 5, 2 form the runs (code 5, start 0, count 2) and (code 2, start 2, count 1), and
    // come out as codes 2, 5, 5 with indices 2, 0, 1.
    for (std::size_t i = 0; i < count; ++i) {
        if (!m_codeSpans.empty() && m_codeSpans.back().code == codes[i]) {
            ++m_codeSpans.back().count;
        } else {
            m_codeSpans.push_back({codes[i], std::uint32_t(i), 1});
        }
    }
    radixSortCodeSpans();
    std::size_t out = 0;
    for (const CodeSpan& span : m_sortedCodeSpans) {
        for (std::uint32_t k = 0; k < span.count; ++k) {
            codes[out] = span.code;
            outIndices[out] = span.start + k;
            ++out;
        }
    }
}

void BVHBuilder::radixSortCodeSpans()
{
    m_sortedCodeSpans.resize(m_codeSpans.size());
    std::vector<CodeSpan>* from = &m_codeSpans;
    std::vector<CodeSpan>* to = &m_sortedCodeSpans;
    for (int shift = 0; shift < 30; shift += 6) {
        std::array<std::size_t, 64> offsets{};
        for (const CodeSpan& span : *from) {
            ++offsets[(span.code >> shift) & 63u];
        }
        std::size_t running = 0;
        for (std::size_t& offset : offsets) {
            const std::size_t bucket = offset;
            offset = running;
            running += bucket;
        }
        // Scattering in reading order keeps runs with the same digit in their earlier order;
        // otherwise a pass would undo the sorting by lower digits.
        for (const CodeSpan& span : *from) {
            (*to)[offsets[(span.code >> shift) & 63u]++] = span;
        }
        std::swap(from, to);
    }
    // An odd number of passes leaves the sorted runs in m_sortedCodeSpans.
}

std::uint32_t BVHBuilder::EmitLBVH_r(const Prim* prims, const std::uint32_t* sortedIndices, const std::uint32_t* codes,
                                     std::uint32_t start, std::uint32_t count, std::uint32_t indexBase, int bit,
                                     std::vector<BVHNode>& nodes) const
{
    if (bit != -1 && count > 7) {
        const std::uint32_t first = codes[start];
        const std::uint32_t last = codes[start + count - 1];
        while (bit >= 0) {
            if (((first ^ last) >> bit) & 1u) {
                // The codes ascend and agree above this bit, so it is 0 up to some position and 1
                // from there on. lo stays on the 0 side and hi on the 1 side: bits 0 0 0 1 1 1 1 1
                // end with lo 2 and hi 3, giving children of 3 and 5 primitives.
                std::uint32_t lo = start;
                std::uint32_t hi = start + count - 1;
                while (lo + 1 != hi) {
                    const std::uint32_t mid = (lo + hi) / 2;
                    if (((codes[mid] ^ codes[lo]) >> bit) & 1u) {
                        hi = mid;
                    } else {
                        lo = mid;
                    }
                }
                // Taking the slot before the recursion puts the root first among the build's
                // nodes. It is filled by index afterwards because the children's push_back can
                // reallocate the vector.
                const auto n = static_cast<std::uint32_t>(nodes.size());
                nodes.push_back(BVHNode{});
                const std::uint32_t left =
                    EmitLBVH_r(prims, sortedIndices, codes, start, hi - start, indexBase, bit - 1, nodes);
                const std::uint32_t right =
                    EmitLBVH_r(prims, sortedIndices, codes, hi, start + count - hi, indexBase, bit - 1, nodes);
                const auto axis = static_cast<std::uint32_t>(bit % 3);
                // Codes order the centres, not the box minima, so a large box in the upper half
                // can start lower than the other child.
                const bool rightFirst = nodes[right].min[axis] < nodes[left].min[axis];
                const std::uint32_t firstChild = rightFirst ? right : left;
                const std::uint32_t secondChild = rightFirst ? left : right;
                const Aabb bounds(nodes[left].getAabb(), nodes[right].getAabb());
                // The axis occupies the top two bits, so child indices must stay below 0x40000000:
                // child 5 with axis 2 is stored as 0x80000005.
                nodes[n] = nodeOf(bounds, firstChild, secondChild + axis * BVHNode::AXIS_UNIT);
                return n;
            }
            if (bit == 0) {
                break;
            }
            --bit;
        }
    }
    // A range that ran out of bits or has identical codes ends here whatever its size, so such a
    // leaf can hold more than 7 primitives.
    Aabb bounds;
    for (std::uint32_t i = start; i < start + count; ++i) {
        bounds.addBox(primBox(prims, sortedIndices[i]));
    }
    nodes.push_back(nodeOf(bounds, (start + indexBase) ^ BVHNode::LEAF_BIT, count));
    return static_cast<std::uint32_t>(nodes.size() - 1);
}

bool touchesAnyPrim(const Aabb& box, const std::vector<BVHNode>& nodes, const std::vector<std::uint32_t>& indices,
                    const std::vector<BVHBuilder::Prim>& prims)
{
    const glm::vec3 exact(0.0f);
    std::vector<std::uint32_t> stack;
    if (!nodes.empty()) {
        stack.push_back(0);
    }
    while (!stack.empty()) {
        const BVHNode& node = nodes[stack.back()];
        stack.pop_back();
        if (!node.getAabb().aabbIntersection(box, exact)) {
            continue;
        }
        // The leaf's box also spans gaps between its primitives, so each primitive's own box still
        // has to be tested.
        if (node.isLeaf()) {
            for (std::uint32_t k = 0; k < node.leafCount(); ++k) {
                if (prims[indices[node.leafFirstIndex() + k]].aabb.aabbIntersection(box, exact)) {
                    return true;
                }
            }
            continue;
        }
        // Left first: the first child goes on top.
        stack.push_back(node.secondChild());
        stack.push_back(node.first);
    }
    return false;
}

} // namespace vistrel::renderer::rl::bvh
