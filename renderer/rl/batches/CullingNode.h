#pragma once

// One spatial cell of the static-batch path: the entities it holds (batched ones and instanced
// ones drawn separately), their bounds, and the merged draw and shadow batches made of the cell's
// staged indices. Filled once when the scene is prepared, read-only afterwards.

#include "rl/batches/DrawBatch.h"

#include "foundation/math/Aabb.h"

#include <array>
#include <cstdint>
#include <vector>

class BoundingBox;

namespace vistrel::renderer::rl {

class CullingNode {
public:
    using BatchLists = std::array<std::vector<DrawBatch>, rhi::DrawTypeCount>;
    using ShadowBatchLists = std::array<std::vector<DrawBatch>, rhi::ShadowDrawTypeCount>;

    void addModelEntity(uint64_t entityIndex, const BoundingBox& bounds);
    void addInstancedModelEntity(uint64_t entityIndex, const BoundingBox& bounds);

    const std::vector<uint64_t>& getModelEntityIndices() const noexcept { return m_modelEntityIndices; }
    const std::vector<uint64_t>& getContainedInstanceIndices() const noexcept { return m_containedInstanceIndices; }
    const std::vector<meshes::Decal>& getDecals() const noexcept { return m_decals; }
    const Aabb& getAabb() const noexcept { return m_aabb; }
    uint64_t getGlobalBBIndicesOffset() const noexcept { return m_globalBBIndicesOffset; }
    void setGlobalBBIndicesOffset(uint64_t offset) noexcept { m_globalBBIndicesOffset = offset; }
    std::size_t getTotalContainedModelEntityCount() const noexcept
    {
        return m_modelEntityIndices.size() + m_containedInstanceIndices.size();
    }
    // Grows the node's box over `bounds`: an entity of the node moved there (its area stays
    // counted as it was, so a grown node tests its entities' own boxes sooner).
    void includeBox(const BoundingBox& bounds) { m_aabb.addBox(bounds); }
    // The entities fill the cell densely (their box areas sum to more than 1.4 times the cell's):
    // one test of the cell's box serves better than one per entity.
    bool useCellAabbForCulling() const;

    // One batch per non-empty staged list of the maps, from `firstIndex` on, in draw-type and
    // material order.
    void addDrawBatches(rhi::FaceOrientation orientation, uint64_t firstIndex, const MaterialBatchMaps& maps);
    // The decals with their first indices rebased to follow each other from `firstIndex`.
    void addDecals(const std::vector<IndexArrayDecal>& decals, uint64_t firstIndex);
    // Shadow batches of both orientations into the front lists (the opaque shadow type merges
    // adjoining runs).
    void generateShadowDrawBatches();
    // Drops the draw, shadow and decal batches (the entities and their bounds stay).
    void clearBatches();

    const std::vector<DrawBatch>& getDrawBatches(rhi::FaceOrientation orientation, rhi::DrawType type) const;
    const std::vector<DrawBatch>& getDrawBatches(rhi::FaceOrientation orientation, rhi::ShadowDrawType type) const;

private:
    void generateShadowDrawBatches(rhi::FaceOrientation orientation);
    void addEntity(const BoundingBox& bounds);

    Aabb m_aabb;
    float m_totalEntityArea = 0.0f;
    uint64_t m_globalBBIndicesOffset = 0;
    std::vector<uint64_t> m_modelEntityIndices;
    std::vector<uint64_t> m_containedInstanceIndices;
    std::array<BatchLists, 2> m_drawBatches;
    std::array<ShadowBatchLists, 2> m_shadowDrawBatches;
    std::vector<meshes::Decal> m_decals;
};

} // namespace vistrel::renderer::rl
