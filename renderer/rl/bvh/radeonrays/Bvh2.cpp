/*
 * Builds a binary hierarchy over triangles and lays it out as one flat node array. The public
 * builds reduce their input to a list of (instance, face) entries, from which BuildFaces collects
 * boxes and centroids. BuildImpl then works through a stack of split requests; HandleRequest turns
 * a request into a leaf or into an inner node with two further requests, asking FindSahSplit for a
 * position when there are enough faces. During this phase an inner node holds its own box, and
 * PropagateBounds afterwards replaces it with the boxes of its two children. Faces are reordered
 * only through an index list, so the per-face arrays and the caller's order stay as they were.
 */
#include "rl/bvh/radeonrays/Bvh2.h"

#include "foundation/Log.h"

#include <glm/common.hpp>

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace vistrel::renderer::rl::bvh::radeonrays {

namespace detail {

// A four-float vector as a container element (the vector type's attributes do not survive as
// a template argument).
struct Lanes {
    __m128 value;
};
// The build takes the address of the first value and indexes it as a plain __m128 array, which
// works only if the wrapper adds no padding.
static_assert(sizeof(Lanes) == sizeof(__m128), "lanes are packed");

} // namespace detail

namespace {

// The smallest k with 2^k >= count.
std::size_t ceilLog2(std::size_t count) noexcept
{
    // Subtracting 1 first keeps exact powers of two from rounding up: 8 gives bit_width(7) = 3,
    // while 9 gives bit_width(8) = 4.
    return count <= 1 ? 0 : std::size_t(std::bit_width(count - 1));
}

using detail::Lanes;

constexpr std::size_t STACK_SIZE = 1024;

struct LanePair {
    __m128 min;
    __m128 max;
};

__m128 toLanes(const glm::vec3& v) noexcept
{
    // _mm_set_ps takes the highest lane first, so the reversed order puts x in lane 0, where
    // mm_select(v, 0) finds it.
    return _mm_set_ps(0.0f, v.z, v.y, v.x);
}

void store3(float* out, __m128 v) noexcept
{
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, v);
    // Only three floats may be written: in a Node the fourth word after a corner is a child index
    // or a material word, which a full four-lane store would overwrite.
    std::memcpy(out, lanes, 3 * sizeof(float));
}

// The hardware's reciprocal estimate (about 12 bits), as the binning and the cost use it.
float rcpEstimate(float x) noexcept
{
    return _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(x)));
}

// A minimum of +infinity with a maximum of -infinity is the empty box: the first min/max with a
// real box replaces it entirely.
const __m128 POSITIVE_INFINITY = _mm_set1_ps(std::numeric_limits<float>::infinity());
const __m128 NEGATIVE_INFINITY = _mm_set1_ps(-std::numeric_limits<float>::infinity());

} // namespace

// For an empty box the three differences are -infinity and their products +infinity, so the area
// is +infinity. FindSahSplit relies on this to reject boundaries with an empty side.
float aabb_surface_area(__m128 min, __m128 max) noexcept
{
    const float dx = mm_select(max, 0) - mm_select(min, 0);
    const float dy = mm_select(max, 1) - mm_select(min, 1);
    const float dz = mm_select(max, 2) - mm_select(min, 2);
    return 2.0f * (dx * dy + dx * dz + dy * dz);
}

float mm_select(__m128 v, int lane) noexcept
{
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, v);
    return lanes[lane & 3];
}

void Bvh2::Clear() noexcept
{
    // The nodes come from malloc, so they go back through free. Resetting the pointer makes a
    // repeated call harmless, such as the destructor's after an explicit Clear.
    std::free(m_nodes);
    m_nodes = nullptr;
    m_nodeCount = 0;
}

// The per-face corners and centroids of a build, with the scene's and the centroids' bounds.
struct Bvh2::FaceArrays {
    explicit FaceArrays(std::size_t count)
        : aabbMin(count)
        , aabbMax(count)
        , centroids(count)
    {
    }

    void set(std::size_t face, const glm::vec3& low, const glm::vec3& high) noexcept
    {
        aabbMin[face].value = toLanes(low);
        aabbMax[face].value = toLanes(high);
        // The centroid is the centre of the face's box, not the mean of its corners. Splits sort
        // faces by this point, while the costs use the full boxes.
        centroids[face].value = _mm_mul_ps(_mm_add_ps(aabbMin[face].value, aabbMax[face].value), _mm_set1_ps(0.5f));
        sceneMin = _mm_min_ps(sceneMin, aabbMin[face].value);
        sceneMax = _mm_max_ps(sceneMax, aabbMax[face].value);
        centroidMin = _mm_min_ps(centroidMin, centroids[face].value);
        centroidMax = _mm_max_ps(centroidMax, centroids[face].value);
    }

    std::vector<Lanes> aabbMin;
    std::vector<Lanes> aabbMax;
    std::vector<Lanes> centroids;
    __m128 sceneMin = POSITIVE_INFINITY;
    __m128 sceneMax = NEGATIVE_INFINITY;
    __m128 centroidMin = POSITIVE_INFINITY;
    __m128 centroidMax = NEGATIVE_INFINITY;
};

bool Bvh2::buildInstances(const std::vector<BvhMeshletInstance*>& instances)
{
    MetaDataArray faces;
    for (BvhMeshletInstance* instance : instances) {
        const std::size_t count = instance->getMeshlet()->getFaceCount();
        for (std::size_t j = 0; j < count; ++j) {
            // The entry's position becomes the leaf's face number. With meshlets of 3 and 2 faces,
            // face 1 of the second is entry 4.
            faces.emplace_back(instance, j);
        }
    }
    return BuildFaces(faces, {});
}

bool Bvh2::BuildTriangles(const std::vector<std::array<glm::vec3, 3>>& triangles)
{
    MetaDataArray faces(triangles.size());
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        faces[i] = {nullptr, i};
    }
    return BuildFaces(faces, triangles);
}

bool Bvh2::BuildFaces(const MetaDataArray& metaData, const std::vector<std::array<glm::vec3, 3>>& triangles)
{
    // The old hierarchy goes first, so an empty input or a failed allocation leaves no nodes
    // behind rather than stale ones.
    Clear();
    if (metaData.empty()) {
        return false;
    }
    FaceArrays faces(metaData.size());
    const BvhMeshletInstance* previous = nullptr;
    for (std::size_t i = 0; i < metaData.size(); ++i) {
        const auto& [instance, j] = metaData[i];
        if (instance) {
            const Aabb bounds = instance->getFaceBounds(j);
            faces.set(i, bounds.getMin(), bounds.getMax());
            // Comparing with the previous entry saves a reset per face. If an instance turns up
            // again later it is merely reset again, which loses nothing because leaf indices are
            // written only after this loop.
            if (instance != previous) {
                // Faces left out of the build have no leaf.
                instance->leafNodeIndices.assign(instance->getMeshlet()->getFaceCount(), -1);
                previous = instance;
            }
        } else {
            // at() throws on an index out of range, before any node is allocated. HandleRequest
            // can therefore index the same triangles unchecked.
            const auto& [a, b, c] = triangles.at(j);
            faces.set(i, glm::min(a, glm::min(b, c)), glm::max(a, glm::max(b, c)));
        }
    }
    // The pointer is borrowed from the caller for the leaves to read, and is cleared on both the
    // normal and the throwing path so that it does not outlive the call.
    m_triangles = &triangles;
    try {
        const bool built = buildFaces(faces, metaData);
        m_triangles = nullptr;
        return built;
    } catch (...) {
        m_triangles = nullptr;
        throw;
    }
}

bool Bvh2::buildFaces(FaceArrays& faces, const MetaDataArray& metaData)
{
    const bool built =
        BuildImpl(faces.sceneMin, faces.sceneMax, faces.centroidMin, faces.centroidMax, &faces.aabbMin.data()->value,
                  &faces.aabbMax.data()->value, &faces.centroids.data()->value, metaData, metaData.size());
    if (built) {
        PropagateBounds(*this);
    }
    return built;
}

bool Bvh2::BuildImpl(__m128 sceneMin, __m128 sceneMax, __m128 centroidMin, __m128 centroidMax,
                     const __m128* aabbMinArray, const __m128* aabbMaxArray, const __m128* centroidArray,
                     const MetaDataArray& metaData, std::size_t faceCount)
{
    // Splits permute this list only. A request covers a contiguous range of it, and the ranges of
    // its two children divide that range between them.
    std::vector<std::uint32_t> primitiveIndices(faceCount);
    for (std::size_t i = 0; i < faceCount; ++i) {
        primitiveIndices[i] = static_cast<std::uint32_t>(i);
    }
    // A binary tree with one face per leaf has n - 1 inner nodes, so 5 faces need 9 nodes and a
    // single face needs just the root. The count must be at least 1 here, or the subtraction wraps
    // around; BuildFaces returns early on an empty list.
    m_nodeCount = 2 * faceCount - 1;
    m_nodes = static_cast<Node*>(std::malloc(m_nodeCount * sizeof(Node)));
    if (!m_nodes) {
        m_nodeCount = 0;
        PLOG_ERROR << "Out of memory during BVH construction.";
        return false;
    }
    std::array<SplitRequest, STACK_SIZE> stack;
    stack[0] = SplitRequest{sceneMin, sceneMax, centroidMin, centroidMax, 0, faceCount, 0, 0};
    std::size_t pending = 1;
    while (pending > 0) {
        // A split writes to stack[pending], so a free slot must exist before the request is
        // handled.
        if (pending >= STACK_SIZE - 1) {
            throw std::runtime_error("Build stack overflow");
        }
        // This has to be a copy: the left request is written into the very slot being read. The
        // right one lands on top and is handled first, which does not affect the layout since node
        // indices are computed from face counts.
        const SplitRequest request = stack[pending - 1];
        if (HandleRequest(request, aabbMinArray, aabbMaxArray, centroidArray, metaData, primitiveIndices,
                          stack[pending - 1], stack[pending])) {
            ++pending;
        } else {
            --pending;
        }
    }
    return true;
}

bool Bvh2::HandleRequest(const SplitRequest& request, const __m128* aabbMinArray, const __m128* aabbMaxArray,
                         const __m128* centroidArray, const MetaDataArray& metaData,
                         std::vector<std::uint32_t>& primitiveIndices, SplitRequest& leftRequest,
                         SplitRequest& rightRequest)
{
    Node& node = m_nodes[request.nodeIndex];
    // A single face ends the recursion. The leaf stores the triangle's corners in leftMin, leftMax
    // and rightMin, so these fields are vertices there and not bounds.
    if (request.primitiveCount < 2) {
        node.leftChild = INVALID;
        node.rightChild = INVALID;
        node.materialIndex = INVALID;
        if (request.primitiveCount == 1) {
            const std::uint32_t face = primitiveIndices[request.startIndex];
            const auto& [instance, j] = metaData[face];
            node.face = face;
            if (instance) {
                const auto& vertices = instance->getTransformedVertices();
                const auto& indices = instance->getMeshlet()->indices;
                std::memcpy(node.leftMin, &vertices[indices[3 * j]].position, 3 * sizeof(float));
                std::memcpy(node.leftMax, &vertices[indices[3 * j + 1]].position, 3 * sizeof(float));
                std::memcpy(node.rightMin, &vertices[indices[3 * j + 2]].position, 3 * sizeof(float));
                // Replaces the -1 set by BuildFaces, so that the face can be found in the node
                // array from its instance.
                instance->leafNodeIndices[j] = static_cast<std::int32_t>(request.nodeIndex);
            } else {
                const auto& corners = (*m_triangles)[j];
                std::memcpy(node.leftMin, &corners[0], 3 * sizeof(float));
                std::memcpy(node.leftMax, &corners[1], 3 * sizeof(float));
                std::memcpy(node.rightMin, &corners[2], 3 * sizeof(float));
            }
        }
        return false;
    }

    // The split axis is the one along which the centroids spread the most. The strict comparisons
    // let the earlier axis win a tie: extents of (2, 5, 5) choose y.
    const __m128 extent = _mm_sub_ps(request.centroidMax, request.centroidMin);
    int axis = 0;
    if (mm_select(extent, 1) > mm_select(extent, axis)) {
        axis = 1;
    }
    if (mm_select(extent, 2) > mm_select(extent, axis)) {
        axis = 2;
    }

    const std::size_t begin = request.startIndex;
    const std::size_t end = request.startIndex + request.primitiveCount;
    std::size_t leftCount = 0;
    __m128 leftMin = POSITIVE_INFINITY;
    __m128 leftMax = NEGATIVE_INFINITY;
    __m128 leftCentroidMin = POSITIVE_INFINITY;
    __m128 leftCentroidMax = NEGATIVE_INFINITY;
    __m128 rightMin = POSITIVE_INFINITY;
    __m128 rightMax = NEGATIVE_INFINITY;
    __m128 rightCentroidMin = POSITIVE_INFINITY;
    __m128 rightCentroidMax = NEGATIVE_INFINITY;
    // Halving from here on still reaches single faces within the deepest level allowed; a split by
    // position could leave a larger share on one side, so at that bound the faces are halved.
    const bool halve = std::size_t(request.depth) + ceilLog2(request.primitiveCount) >= maxDepth;
    bool split = false;
    // With no spread along the widest axis all centroids coincide and no position can separate
    // them, so the median split takes over.
    if (!halve && mm_select(extent, axis) > 0.0f) {
        const float position =
            useSah && request.primitiveCount >= 9
                ? FindSahSplit(axis, request, aabbMinArray, aabbMaxArray, centroidArray, primitiveIndices)
                : (mm_select(request.centroidMin, axis) + mm_select(request.centroidMax, axis)) * 0.5f;
        // Two cursors from both ends: faces left of the position to the front.
        std::size_t first = begin;
        std::size_t last = end;
        while (first < last) {
            const std::uint32_t index = primitiveIndices[first];
            // A centroid exactly at the position goes right. If the position equals the smallest
            // centroid, the left side therefore stays empty and the split is rejected below.
            if (mm_select(centroidArray[index], axis) < position) {
                leftMin = _mm_min_ps(leftMin, aabbMinArray[index]);
                leftMax = _mm_max_ps(leftMax, aabbMaxArray[index]);
                leftCentroidMin = _mm_min_ps(leftCentroidMin, centroidArray[index]);
                leftCentroidMax = _mm_max_ps(leftCentroidMax, centroidArray[index]);
                ++first;
            } else {
                // The face swapped in from the back has not been looked at yet, so first stays put
                // and the next round examines it.
                --last;
                rightMin = _mm_min_ps(rightMin, aabbMinArray[index]);
                rightMax = _mm_max_ps(rightMax, aabbMaxArray[index]);
                rightCentroidMin = _mm_min_ps(rightCentroidMin, centroidArray[index]);
                rightCentroidMax = _mm_max_ps(rightCentroidMax, centroidArray[index]);
                std::swap(primitiveIndices[first], primitiveIndices[last]);
            }
        }
        leftCount = first - begin;
        // Both sides need at least one face; otherwise a child would cover the same range as its
        // parent and the node count of 2n - 1 would no longer fit.
        split = leftCount > 0 && leftCount < request.primitiveCount;
    }
    if (!split) {
        // Median split in the current order.
        leftCount = request.primitiveCount / 2;
        // A rejected position split has already grown one side's bounds, so they start again from
        // empty. The order it left in the index list is kept, since any order will do for halving;
        // 5 faces become 2 and 3.
        leftMin = rightMin = POSITIVE_INFINITY;
        leftMax = rightMax = NEGATIVE_INFINITY;
        leftCentroidMin = rightCentroidMin = POSITIVE_INFINITY;
        leftCentroidMax = rightCentroidMax = NEGATIVE_INFINITY;
        for (std::size_t i = begin; i < end; ++i) {
            const std::uint32_t index = primitiveIndices[i];
            const bool left = i < begin + leftCount;
            __m128& boundsMin = left ? leftMin : rightMin;
            __m128& boundsMax = left ? leftMax : rightMax;
            __m128& centresMin = left ? leftCentroidMin : rightCentroidMin;
            __m128& centresMax = left ? leftCentroidMax : rightCentroidMax;
            boundsMin = _mm_min_ps(boundsMin, aabbMinArray[index]);
            boundsMax = _mm_max_ps(boundsMax, aabbMaxArray[index]);
            centresMin = _mm_min_ps(centresMin, centroidArray[index]);
            centresMax = _mm_max_ps(centresMax, centroidArray[index]);
        }
    }

    // The node's own box is parked in leftMin and leftMax, where PropagateBounds expects it; the
    // right-hand bounds remain unset until then.
    store3(node.leftMin, request.aabbMin);
    node.leftChild = request.nodeIndex + 1;
    store3(node.leftMax, request.aabbMax);
    node.materialWord = 0;
    // A left subtree of k faces fills 2k - 1 nodes directly after this one. For node 4 with 3
    // faces on the left these are nodes 5 to 9, and the right child is node 10.
    const auto rightIndex = static_cast<std::uint32_t>(request.nodeIndex + 2 * leftCount);
    node.rightChild = rightIndex;
    node.materialIndex = INVALID;

    const SplitRequest parent = request;
    leftRequest = SplitRequest{leftMin, leftMax,   leftCentroidMin,  leftCentroidMax,
                               begin,   leftCount, parent.depth + 1, parent.nodeIndex + 1};
    rightRequest = SplitRequest{rightMin,         rightMax,          rightCentroidMin,
                                rightCentroidMax, begin + leftCount, parent.primitiveCount - leftCount,
                                parent.depth + 1, rightIndex};
    return true;
}

float Bvh2::FindSahSplit(int axis, const SplitRequest& request, const __m128* aabbMinArray, const __m128* aabbMaxArray,
                         const __m128* centroidArray, const std::vector<std::uint32_t>& primitiveIndices) const
{
    struct Bin {
        __m128 min;
        __m128 max;
        std::size_t count;
    };
    // At least two bins are needed for there to be one boundary to judge.
    const std::uint32_t binCount = std::max<std::uint32_t>(numBins, 2);
    std::vector<Bin> bins(binCount, Bin{POSITIVE_INFINITY, NEGATIVE_INFINITY, 0});
    const float centroidMin = mm_select(request.centroidMin, axis);
    const float extent = mm_select(request.centroidMax, axis) - centroidMin;
    const float scale = float(binCount) * rcpEstimate(extent);
    for (std::size_t i = request.startIndex; i < request.startIndex + request.primitiveCount; ++i) {
        const std::uint32_t index = primitiveIndices[i];
        const float t = (mm_select(centroidArray[index], axis) - centroidMin) * scale;
        // The largest centroid maps to about binCount and is clamped into the last bin. With an
        // extent of 8 and 64 bins, a centroid 3.1 above the minimum gives t of about 24.8 and so
        // bin 24.
        const auto b = std::min<std::uint32_t>(t > 0.0f ? static_cast<std::uint32_t>(t) : 0u, binCount - 1);
        ++bins[b].count;
        bins[b].min = _mm_min_ps(bins[b].min, aabbMinArray[index]);
        bins[b].max = _mm_max_ps(bins[b].max, aabbMaxArray[index]);
    }
    // Right unions: boundary i separates bins 0..i from i + 1..last.
    std::vector<LanePair> rightUnion(binCount - 1);
    __m128 unionMin = POSITIVE_INFINITY;
    __m128 unionMax = NEGATIVE_INFINITY;
    // Sweeping from the right once stores the suffix boxes, so the left-to-right pass below can
    // price a boundary without revisiting the bins.
    for (std::uint32_t i = binCount - 1; i > 0; --i) {
        unionMin = _mm_min_ps(unionMin, bins[i].min);
        unionMax = _mm_max_ps(unionMax, bins[i].max);
        rightUnion[i - 1] = {unionMin, unionMax};
    }
    const float inverseArea = rcpEstimate(aabb_surface_area(request.aabbMin, request.aabbMax));
    float bestCost = FLT_MAX;
    int best = -1;
    __m128 leftMin = POSITIVE_INFINITY;
    __m128 leftMax = NEGATIVE_INFINITY;
    std::size_t leftCount = 0;
    for (std::uint32_t i = 0; i + 1 < binCount; ++i) {
        leftMin = _mm_min_ps(leftMin, bins[i].min);
        leftMax = _mm_max_ps(leftMax, bins[i].max);
        leftCount += bins[i].count;
        const std::size_t rightCount = request.primitiveCount - leftCount;
        // For example, 10 faces in area 30 and 6 in area 20 under a parent of area 100 cost 10 +
        // (300 + 120) / 100 = 14.2. The traversal cost is the same for all boundaries and no leaf
        // alternative is priced, so it does not decide whether to split.
        const float cost = traversalCost
                           + (float(leftCount) * aabb_surface_area(leftMin, leftMax)
                              + float(rightCount) * aabb_surface_area(rightUnion[i].min, rightUnion[i].max))
                                 * inverseArea;
        // An empty side contributes 0 times infinity, which is NaN, and a NaN cost fails this
        // comparison. Boundaries with all faces on one side thus drop out without a check of their
        // own. On equal costs the earlier boundary stays.
        if (cost < bestCost) {
            bestCost = cost;
            best = int(i);
        }
    }
    // No boundary had a usable cost, for instance because the parent box has zero area. The
    // smallest centroid as position puts all faces on the right, which sends HandleRequest to its
    // median split.
    if (best < 0) {
        return centroidMin;
    }
    // This is the upper edge of the chosen bin: bin 24 of 64 over an extent of 8 ends 3.125 above
    // the minimum. Binning used an estimated reciprocal, so a face near the edge may fall on the
    // other side; HandleRequest gathers the bounds anew while partitioning.
    return centroidMin + (extent / float(binCount)) * float(best + 1);
}

// Must run once per build, from the root down. A parent reads its inner child's own box from
// leftMin and leftMax before the child is visited and overwrites them; a second run would mistake
// the left grandchild's box for the child's.
void Bvh2::PropagateBounds(Bvh2& bvh)
{
    if (bvh.m_nodeCount == 0) {
        return;
    }
    std::vector<std::uint32_t> stack{0};
    while (!stack.empty()) {
        const std::uint32_t index = stack.back();
        stack.pop_back();
        Node& node = bvh.m_nodes[index];
        if (node.isLeaf()) {
            continue;
        }
        if (node.leftChild >= bvh.m_nodeCount || node.rightChild >= bvh.m_nodeCount) {
            PLOG_ERROR << "Child node index out of bounds " << index << "," << node.leftChild << "," << node.rightChild
                       << " " << bvh.m_nodeCount << "Truncating tree";
            node.leftChild = INVALID;
            node.rightChild = INVALID;
            node.materialIndex = INVALID;
            continue;
        }
        const auto childBounds = [&bvh, &stack](std::uint32_t child, float* outMin, float* outMax) {
            const Node& c = bvh.m_nodes[child];
            // A leaf holds corners instead of a box, so its bounds are taken over the three
            // vertices. Leaves are not pushed, as they have no children to gather from.
            if (c.isLeaf()) {
                for (int axis = 0; axis < 3; ++axis) {
                    outMin[axis] = std::min({c.leftMin[axis], c.leftMax[axis], c.rightMin[axis]});
                    outMax[axis] = std::max({c.leftMin[axis], c.leftMax[axis], c.rightMin[axis]});
                }
            } else {
                std::memcpy(outMin, c.leftMin, 3 * sizeof(float));
                std::memcpy(outMax, c.leftMax, 3 * sizeof(float));
                stack.push_back(child);
            }
        };
        // This overwrites the node's own box, which its parent has already copied by now; the
        // root's has no reader.
        childBounds(node.leftChild, node.leftMin, node.leftMax);
        childBounds(node.rightChild, node.rightMin, node.rightMax);
    }
}

} // namespace vistrel::renderer::rl::bvh::radeonrays
