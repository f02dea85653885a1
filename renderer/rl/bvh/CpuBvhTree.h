#pragma once

// The linear hierarchy builder: box centres quantised to 30-bit Morton codes, runs of equal codes
// radix-sorted (five passes of 6 bits), the tree emitted by splitting the sorted range at the
// highest differing code bit, leaves of up to 7 primitives. Builds append to the caller's node and
// index lists (indices and positions are absolute in them), so several trees can share a pair.
// One builder per culler, used by the thread that runs it; its working vectors keep their
// capacity between builds.

#include "foundation/math/Aabb.h"

#include <cstdint>
#include <vector>

namespace vistrel::renderer::rl::bvh {

// 32 bytes. Internal node: bounds of both children, word 12 the first child, word 28 the second
// child plus split axis x 0x40000000. Leaf: bounds of its primitives, word 12 the position of its
// first index-list entry XOR 0x80000000, word 28 the primitive count.
struct BVHNode {
    float min[3];
    std::uint32_t first;
    float max[3];
    std::uint32_t second;

    static constexpr std::uint32_t LEAF_BIT = 0x80000000u;
    static constexpr std::uint32_t AXIS_UNIT = 0x40000000u;

    bool isLeaf() const noexcept { return (first & LEAF_BIT) != 0; }
    std::uint32_t leafFirstIndex() const noexcept { return first ^ LEAF_BIT; }
    std::uint32_t leafCount() const noexcept { return second; }
    std::uint32_t secondChild() const noexcept { return second & (AXIS_UNIT - 1); }
    std::uint32_t splitAxis() const noexcept { return second >> 30; }
    Aabb getAabb() const noexcept { return Aabb({min[0], min[1], min[2]}, {max[0], max[1], max[2]}); }
};

static_assert(sizeof(BVHNode) == 32, "a linear hierarchy node is 32 bytes");

// Bit i of the low 10 bits lands on bit 3i.
std::uint32_t part1By2(std::uint32_t v) noexcept;

class BVHBuilder {
public:
    // The builder reads only the box; callers may keep more data behind it.
    struct Prim {
        Aabb aabb;
    };

    struct CodeSpan {
        std::uint32_t code;
        std::uint32_t start;
        std::uint32_t count;
    };

    // The root's index, or -1 (nothing appended) without primitives. `prims` is read with a
    // stride of `stride` bytes (sizeof(Prim) unless the caller's records are larger).
    int buildLBVH(const Prim* prims, std::size_t count, std::vector<BVHNode>& nodes,
                  std::vector<std::uint32_t>& indices, std::size_t stride = sizeof(Prim));

    // Sorts codes ascending in place (equal codes keep their order) and writes the matching
    // primitive numbers to outIndices.
    void sortMortCodes(std::uint32_t* codes, std::size_t count, std::uint32_t* outIndices);

    // Emits the subtree over the sorted positions start to start + count - 1 (`codes` ascending,
    // `sortedIndices` their primitive numbers, `indexBase` the position of sortedIndices[0] in the
    // index list) and returns its node index: a range of more than 7 primitives is split at the
    // highest code bit, from `bit` down, that differs between its first and last code; a range
    // that stops there, or whose codes are all equal, is a leaf. `prims` is read with the stride
    // of the last buildLBVH (sizeof(Prim) before any).
    std::uint32_t EmitLBVH_r(const Prim* prims, const std::uint32_t* sortedIndices, const std::uint32_t* codes,
                             std::uint32_t start, std::uint32_t count, std::uint32_t indexBase, int bit,
                             std::vector<BVHNode>& nodes) const;

private:
    void radixSortCodeSpans();
    const Aabb& primBox(const Prim* prims, std::uint32_t index) const noexcept
    {
        return *reinterpret_cast<const Aabb*>(reinterpret_cast<const char*>(prims) + m_stride * index);
    }

    std::vector<std::uint32_t> m_mortonCodes;
    std::vector<CodeSpan> m_codeSpans;
    std::vector<CodeSpan> m_sortedCodeSpans;
    std::size_t m_stride = sizeof(Prim);
};

// Whether `box` touches the box of a primitive of the hierarchy `nodes` (rooted at node 0, built
// over `prims` into `indices`): a depth-first walk, left child first, that ends at the first hit.
bool touchesAnyPrim(const Aabb& box, const std::vector<BVHNode>& nodes, const std::vector<std::uint32_t>& indices,
                    const std::vector<BVHBuilder::Prim>& prims);

} // namespace vistrel::renderer::rl::bvh
