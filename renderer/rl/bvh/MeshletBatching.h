#pragma once

// How the meshlets of a hardware hierarchy build are grouped into bottom levels: reordered by
// geometry class (opaque, alpha, water; each kept apart so ray masks can select them and alpha
// geometry can have its own hit shaders), then cut into batches, either spatially into up to
// 2^floor(log2 r_rtNumBlases) per class, or (r_rtNumBlases 0) to a face count that the GPU time
// budget allows. Pure functions over the build thread's own lists: the meshlet instances
// themselves, or items that stand for them (their draw type, traced faces and world bounds).

#include "rl/bvh/BvhMeshletInstance.h"

#include <array>
#include <cstdint>
#include <vector>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rl::bvh {

class MeshletBatching {
public:
    enum GeometryType : std::uint32_t { Opaque = 0, Alpha = 1, Water = 2 };
    static constexpr std::size_t GEOMETRY_TYPE_COUNT = 3;

    // One meshlet as the grouping sees it; `source` names it in the caller's list.
    struct Item {
        rhi::DrawType drawType = rhi::DrawType::OPAQUE_DRAW_STD;
        std::uint32_t faceCount = 0;
        Aabb bounds;
        std::uint32_t source = 0;
    };

    // What the grouping decides about one build.
    struct Layout {
        std::array<std::uint32_t, GEOMETRY_TYPE_COUNT> faceCountPerType{};
        std::array<std::uint32_t, GEOMETRY_TYPE_COUNT> meshletCountPerType{};
        // Exclusive end of each class in the reordered list (cumulative).
        std::array<std::uint32_t, GEOMETRY_TYPE_COUNT> geometryTypeEnd{};
        // Faces of each batch, opaque batches first, then alpha, then water.
        std::vector<std::uint32_t> batchFaceCounts;
        std::array<std::uint32_t, GEOMETRY_TYPE_COUNT> batchCountPerType{};
    };

    // Sorts by class, then (r_rtNumBlases above 0) splits into batches.
    static void preprocessMeshletsInternal(const CVarRegistry& registry, std::vector<BvhMeshletInstance>& meshlets,
                                           Layout& layout);
    // A stable partition by class, filling the per-class counts and ends.
    static void sortMeshletsPerGeometryType(std::vector<BvhMeshletInstance>& meshlets, Layout& layout);
    static void splitMeshletsIntoBatches(std::vector<BvhMeshletInstance>& meshlets, int blasCount, Layout& layout);
    // Reorders the range and answers the face count of each leaf of a split `depth` deep.
    static std::vector<std::uint32_t> spatiallySplitMeshletsInHalf(std::vector<BvhMeshletInstance>& meshlets,
                                                                   std::uint32_t start, std::uint32_t count,
                                                                   std::uint32_t depth);
    static void sortMeshletsPerGeometryType(std::vector<Item>& items, Layout& layout);
    static void splitMeshletsIntoBatches(std::vector<Item>& items, int blasCount, Layout& layout);
    static std::vector<std::uint32_t> spatiallySplitMeshletsInHalf(std::vector<Item>& items, std::uint32_t start,
                                                                   std::uint32_t count, std::uint32_t depth);
    static bool SkipGeometryType(GeometryType type, rhi::DrawType drawType) noexcept;
    static bool isMeshletOfGeometryType(std::uint64_t index, GeometryType type,
                                        const std::array<std::uint32_t, GEOMETRY_TYPE_COUNT>& ends) noexcept;

    // Faces per bottom level for the budget: the budget (r_jobsGPUTimeBudget x 0.5 ms) over the
    // mean time per face (1e-5 ms with fewer than 3 samples), within 2500 .. 1,000,000.
    static std::uint32_t facesPerBlas(float gpuTimeBudget, const std::vector<double>& msPerFaceSamples) noexcept;
    // The automatic batches' face counts: each class cut into pieces of at most `facesPerBlas`;
    // at least one (empty) batch when the build has no models of its own.
    static std::vector<std::uint32_t> automaticBatches(const Layout& layout, std::uint32_t facesPerBlas,
                                                       bool hasOwnModels);
};

} // namespace vistrel::renderer::rl::bvh
