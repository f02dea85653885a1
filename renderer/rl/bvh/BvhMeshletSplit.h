#pragma once

// Cuts every model that has no meshlets yet into meshlets: the faces of each index collector in
// Morton order, up to r_bvhMeshletFaceAmount faces and about r_bvhMeshletSurfaceArea of placed
// area per meshlet, one open meshlet per culling type (opaque, emissive, transparent, water) so
// that types never mix. The models are split in parallel (OpenMP), one worker per model; the
// finished list goes to the model with `setMeshletsAndGenerateIds`, where it waits for the
// unwrapper. A short-lived object: built, used once, dropped.
//
// Bad geometry never stops a split: faces naming vertices past the model's positions are left
// out, missing normals or texture coordinates read as +Z and (0, 0).

#include "foundation/math/Aabb.h"
#include "rl/bvh/BvhMeshletBuilder.h"

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

namespace vistrel {
class IProgressReport;
}

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::world {
class ModelData;
}

namespace vistrel::renderer::rl::bvh {

class BvhMeshletSplit {
public:
    static constexpr std::size_t CULLING_TYPE_COUNT = 4;
    using Builders = std::array<BvhMeshletBuilder, CULLING_TYPE_COUNT>;
    // Per culling type: the model's vertex index to the open meshlet's (looked up for every corner).
    using Remap = std::unordered_map<std::int32_t, std::uint32_t>;
    using Remaps = std::array<Remap, CULLING_TYPE_COUNT>;
    using Areas = std::array<float, CULLING_TYPE_COUNT>;
    using MeshletList = std::vector<std::shared_ptr<BvhMeshlet>>;

    struct SortFace {
        std::array<std::uint32_t, 3> indices;
        std::uint32_t key;
    };

    // The draw types the cut needs are those the index collectors carry, so the splitter reads
    // no material table of its own.
    explicit BvhMeshletSplit(const CVarRegistry& registry);

    // Splits every non-null model without meshlets; returns when all are done. `progress` may be
    // null; it is called from the workers.
    void addMeshletsToModelsAndPrepareForUnwrapping(const std::vector<std::shared_ptr<world::ModelData>>& models,
                                                    IProgressReport* progress);
    // One model; false (the model keeps no meshlets) when it was skipped.
    bool splitModel(world::ModelData& model);

    void addMeshletsForIndexCollector(const world::ModelData& model, const IndexCollector& collector,
                                      MeshletList& meshlets, Builders& builders, Remaps& remaps, float areaScale,
                                      Areas& areas);
    void sortIndexCollectorPart(const world::ModelData& model, const IndexCollector& collector,
                                std::vector<std::uint32_t>& indices, std::size_t firstFace, std::size_t faceCount);
    float calculateSurfaceAreaForIndexCollectorPart(const world::ModelData& model, const IndexCollector& collector,
                                                    std::size_t firstFace, std::size_t faceCount);
    static void addBuiltMeshletToMeshletsAndResetState(MeshletList& meshlets, BvhMeshletBuilder& builder, Remap& remap,
                                                       float& area);
    // Opaque and every other type 0, emissive 1, transparent 2, water 3.
    static std::uint32_t getMeshletCullingTypeFromDrawType(rhi::DrawType drawType) noexcept;

    static glm::vec3 normalizeInBoundingBox(const glm::vec3& p, const Aabb& aabb) noexcept;
    // Bit i of the low 10 bits lands on bit 3i.
    static std::uint32_t expandMortonBits(std::uint32_t v) noexcept;
    // 30 bits: x in the highest bit of each triple, z in the lowest.
    static std::uint32_t generateMortonCodeForNormalized(const glm::vec3& n) noexcept;
    static std::uint32_t generateMortonCode(const glm::vec3& p, const Aabb& aabb) noexcept;
    // The octahedral normal of a mesh's packed word, normalised.
    static glm::vec3 decodeNormal(std::uint32_t packed) noexcept;

private:
    // Whether all three indices of face `face` of the collector name vertices of the model.
    static bool isFaceReadable(const world::ModelData& model, const IndexCollector& collector,
                               std::size_t face) noexcept;

    const CVarRegistry& m_registry;
};

} // namespace vistrel::renderer::rl::bvh
