#include "rl/batches/CullingNode.h"

#include "foundation/math/BoundingBox.h"

namespace vistrel::renderer::rl {

namespace {

std::size_t sideOf(rhi::FaceOrientation orientation)
{
    return orientation == rhi::FaceOrientation::FRONT ? 0 : 1;
}

const std::vector<DrawBatch>& emptyBatches()
{
    static const std::vector<DrawBatch> none;
    return none;
}

} // namespace

void CullingNode::addEntity(const BoundingBox& bounds)
{
    m_aabb.addBox(bounds);
    m_totalEntityArea += bounds.getSurfaceArea();
}

void CullingNode::addModelEntity(uint64_t entityIndex, const BoundingBox& bounds)
{
    m_modelEntityIndices.push_back(entityIndex);
    addEntity(bounds);
}

void CullingNode::addInstancedModelEntity(uint64_t entityIndex, const BoundingBox& bounds)
{
    m_containedInstanceIndices.push_back(entityIndex);
    addEntity(bounds);
}

bool CullingNode::useCellAabbForCulling() const
{
    return m_totalEntityArea > 1.4f * m_aabb.getSurfaceArea();
}

void CullingNode::addDrawBatches(rhi::FaceOrientation orientation, uint64_t firstIndex, const MaterialBatchMaps& maps)
{
    BatchLists& lists = m_drawBatches[sideOf(orientation)];
    for (std::size_t type = 0; type < maps.size(); ++type) {
        for (const auto& [slot, entry] : maps[type]) {
            if (entry.indices.empty()) {
                continue;
            }
            lists[type].push_back({firstIndex, entry.indices.size(), entry.material});
            firstIndex += entry.indices.size();
        }
    }
}

void CullingNode::clearBatches()
{
    m_drawBatches = {};
    m_shadowDrawBatches = {};
    m_decals.clear();
}

void CullingNode::addDecals(const std::vector<IndexArrayDecal>& decals, uint64_t firstIndex)
{
    for (const IndexArrayDecal& staged : decals) {
        meshes::Decal decal = staged.decal;
        decal.indexCollector.firstIndex = uint32_t(firstIndex);
        firstIndex += decal.indexCollector.indexCount;
        m_decals.push_back(decal);
    }
}

void CullingNode::generateShadowDrawBatches()
{
    generateShadowDrawBatches(rhi::FaceOrientation::FRONT);
    generateShadowDrawBatches(rhi::FaceOrientation::BACK);
}

void CullingNode::generateShadowDrawBatches(rhi::FaceOrientation orientation)
{
    ShadowBatchLists& shadows = m_shadowDrawBatches[0];
    for (const std::vector<DrawBatch>& batches : m_drawBatches[sideOf(orientation)]) {
        for (const DrawBatch& batch : batches) {
            const int type = static_cast<int>(batch.material.shadowDrawType);
            if (type < 0 || type >= int(rhi::ShadowDrawTypeCount)) {
                continue;
            }
            std::vector<DrawBatch>& list = shadows[std::size_t(type)];
            if (type == 0 && !list.empty() && list.back().firstIndex + list.back().indexCount == batch.firstIndex) {
                list.back().indexCount += batch.indexCount;
            } else {
                list.push_back(batch);
            }
        }
    }
}

const std::vector<DrawBatch>& CullingNode::getDrawBatches(rhi::FaceOrientation orientation, rhi::DrawType type) const
{
    const int index = static_cast<int>(type);
    if (index < 0 || index >= int(rhi::DrawTypeCount)) {
        return emptyBatches();
    }
    return m_drawBatches[sideOf(orientation)][std::size_t(index)];
}

const std::vector<DrawBatch>& CullingNode::getDrawBatches(rhi::FaceOrientation orientation,
                                                          rhi::ShadowDrawType type) const
{
    const int index = static_cast<int>(type);
    if (index < 0 || index >= int(rhi::ShadowDrawTypeCount)) {
        return emptyBatches();
    }
    return m_shadowDrawBatches[sideOf(orientation)][std::size_t(index)];
}

} // namespace vistrel::renderer::rl
