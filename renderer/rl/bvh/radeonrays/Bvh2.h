#pragma once

// The software ray-tracing hierarchy: a binary tree built by binned surface-area-heuristic splits
// over every face of a list of meshlet instances, one world-space triangle per leaf, stored as
// one flat array of 112-byte nodes that the GPU traverses. The left child of node i is i + 1, its
// right child i + 2 x (faces in the left subtree); n faces give 2n - 1 nodes. The build leaves
// the leaf attributes (material word, emission, maplet index, packed coordinates, material index)
// for the strategy to fill before the upload, and links every face back to its leaf through the
// instance's `leafNodeIndices`. Every leaf also names its face's position in the build's face
// order (word 76), by which the strategy finds the records it makes the face's attributes of.
// A build over plain world-space triangles (BuildTriangles) lays out the same nodes.
//
// One thread (the hierarchy's build thread) uses a Bvh2 and its instances during a build. A
// failed allocation logs and answers false; more than 1022 pending split requests throw
// std::runtime_error("Build stack overflow").

#include "rl/bvh/BvhMeshletInstance.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include <xmmintrin.h>

namespace vistrel::renderer::rl::bvh::radeonrays {

class Bvh2 {
public:
    static constexpr std::uint32_t INVALID = 0xFFFFFFFFu;

    // The GPU layout. Internal node: both children's bounds (after PropagateBounds) and their
    // indices. Leaf: word 12 INVALID, the triangle's three vertices and the face attributes.
    struct Node {
        float leftMin[3];
        std::uint32_t leftChild;
        float leftMax[3];
        std::uint32_t materialWord;
        float rightMin[3];
        std::uint32_t rightChild;
        float rightMax[3];
        std::uint32_t mapletIndex;
        std::uint32_t mapletUv[3];
        std::uint32_t face;
        std::uint32_t albedoUv[3];
        // The strategy's surface word (BvhStrategy.h); not written by the build.
        std::uint32_t surface;
        std::uint32_t maskUv[3];
        std::uint32_t materialIndex;

        bool isLeaf() const noexcept { return leftChild == INVALID; }
    };
    static_assert(sizeof(Node) == 112, "a hierarchy node is 112 bytes");

    // Three words of 0xFFFFFFFF in place of the emission of a vegetation material.
    struct VegetationFlag {
        std::uint32_t words[3];
    };
    static constexpr VegetationFlag VEGETATION_FLAG{{INVALID, INVALID, INVALID}};

    using MetaDataArray = std::vector<std::pair<BvhMeshletInstance*, std::size_t>>;

    struct SplitRequest {
        __m128 aabbMin;
        __m128 aabbMax;
        __m128 centroidMin;
        __m128 centroidMax;
        std::size_t startIndex;
        std::size_t primitiveCount;
        std::uint32_t depth;
        std::uint32_t nodeIndex;
    };

    Bvh2() = default;
    Bvh2(const Bvh2&) = delete;
    Bvh2& operator=(const Bvh2&) = delete;
    ~Bvh2() { Clear(); }

    void Clear() noexcept;

    // True when a hierarchy was built (false without faces or memory).
    template <class Iterator>
    bool Build(Iterator first, Iterator last)
    {
        std::vector<BvhMeshletInstance*> instances;
        for (; first != last; ++first) {
            instances.push_back(&*first);
        }
        return buildInstances(instances);
    }

    // The same over triangles given by their corners (a leaf's `face` is the triangle's position
    // in `triangles`); false without triangles or memory. `triangles` is read during the call only.
    bool BuildTriangles(const std::vector<std::array<glm::vec3, 3>>& triangles);
    // The same over chosen faces, in the order given (a leaf's `face` is its entry's position):
    // an entry names face j of an instance (each instance named gets `leafNodeIndices` for all of
    // its meshlet's faces, -1 for a face left out), or with no instance triangle j of `triangles`.
    // False without faces or memory.
    bool BuildFaces(const MetaDataArray& faces, const std::vector<std::array<glm::vec3, 3>>& triangles);

    const Node* getNodes() const noexcept { return m_nodes; }
    Node* getNodes() noexcept { return m_nodes; }
    std::size_t getNodeCount() const noexcept { return m_nodeCount; }

    // Turns the node-own bounds the build leaves into per-child bounds, parents before children.
    static void PropagateBounds(Bvh2& bvh);

    bool useSah = true;
    // The deepest a leaf may lie, the root at 0. Where the heuristic's splits would take a leaf
    // deeper, a subtree halves its faces instead, so that a walk never holds more waiting children
    // than the tracers' stack of 64 (63 levels of inner nodes).
    std::uint32_t maxDepth = 63;
    float traversalCost = 10.0f;
    std::uint32_t numBins = 64;

private:
    bool buildInstances(const std::vector<BvhMeshletInstance*>& instances);
    // The build over prepared per-face bounds; ends the per-face arrays' use.
    struct FaceArrays;
    bool buildFaces(FaceArrays& faces, const MetaDataArray& metaData);
    bool BuildImpl(__m128 sceneMin, __m128 sceneMax, __m128 centroidMin, __m128 centroidMax, const __m128* aabbMinArray,
                   const __m128* aabbMaxArray, const __m128* centroidArray, const MetaDataArray& metaData,
                   std::size_t faceCount);
    bool HandleRequest(const SplitRequest& request, const __m128* aabbMinArray, const __m128* aabbMaxArray,
                       const __m128* centroidArray, const MetaDataArray& metaData,
                       std::vector<std::uint32_t>& primitiveIndices, SplitRequest& leftRequest,
                       SplitRequest& rightRequest);
    float FindSahSplit(int axis, const SplitRequest& request, const __m128* aabbMinArray, const __m128* aabbMaxArray,
                       const __m128* centroidArray, const std::vector<std::uint32_t>& primitiveIndices) const;

    Node* m_nodes = nullptr;
    std::size_t m_nodeCount = 0;
    // The corners of a triangle build's faces, while it runs (its meta data names no instance).
    const std::vector<std::array<glm::vec3, 3>>* m_triangles = nullptr;
};

// 2 (dx dy + dx dz + dy dz) over the first three lanes.
float aabb_surface_area(__m128 min, __m128 max) noexcept;
float mm_select(__m128 v, int lane) noexcept;

} // namespace vistrel::renderer::rl::bvh::radeonrays
