/*
 * Holds the selection rules shared by the cullers and turns entities into meshlet instances. The
 * split first rejects unusable models, then sends whole ones to one list, and breaks the rest into
 * meshlets that must pass a similar draw type test of their own. A usable model can thus still
 * contribute no instance.
 */
#include "rl/bvh/nextgen/BVHCullingBase.h"

#include "world/models/ModelData.h"
#include "world/models/ModelEntity.h"

#include <algorithm>

namespace vistrel::renderer::rl::bvh::nextgen {

namespace {
bool isTraceable(rhi::DrawType type) noexcept
{
    return type != rhi::DrawType::TRANSPARENT_DRAW && type != rhi::DrawType::WATER_DRAW;
}
} // namespace

bool BVHCullingBase::isUsableModel(const world::ModelEntity* entity)
{
    if (!entity) {
        return false;
    }
    const auto model = entity->getModelData();
    if (!model) {
        return false;
    }
    const auto& collectors = model->getIndexCollectors();
    // One suitable collector is enough, so a model mixing glass and opaque parts passes; a model
    // without collectors fails.
    return std::any_of(collectors.begin(), collectors.end(),
                       [](const IndexCollector& collector) { return isTraceable(collector.front.drawType); });
}

bool BVHCullingBase::isWholeModel(const world::ModelEntity& entity)
{
    const auto model = entity.getModelData();
    return model && (model->isAnimatedVegetation() || !model->getBillboardType().isEmpty());
}

bool BVHCullingBase::isUsableMeshlet(const BvhMeshlet& meshlet) noexcept
{
    // A meshlet without material ranges is not usable, since any_of is false on an empty range.
    return std::any_of(meshlet.materialRanges.begin(), meshlet.materialRanges.end(),
                       [](const IndexCollectorBase& range) { return isTraceable(range.material.drawType); });
}

BvhMeshletInstance BVHCullingBase::makeMeshletInstance(const std::shared_ptr<BvhMeshlet>& meshlet,
                                                       const world::ModelEntity& entity)
{
    BvhMeshletInstance instance(meshlet, entity.getTransformMatrix(), glm::mat3(entity.getNormalMatrix()));
    const world::EntityId& id = entity.getEntityId();
    // The id depends only on the entity's ids and the meshlet index, not on its transform. The
    // same meshlet of the same entity thus gets an equal id at every call, which lets a cache
    // recognise it, and a moved entity keeps its ids.
    instance.id = MeshletInstanceId{world::EntityId(world::EntityIDType::Meshlet, id.getShortId(), id.getInstanceId()),
                                    meshlet->id.meshletIndex, 0};
    instance.modelEntityIndex = static_cast<std::uint32_t>(entity.getModelEntityIndex());
    return instance;
}

void BVHCullingBase::splitUsableModels(const std::vector<std::shared_ptr<world::ModelEntity>>& models,
                                       std::vector<BvhMeshletInstance>& instances,
                                       std::vector<std::shared_ptr<world::ModelEntity>>& wholeModels)
{
    // Both lists are appended to, not cleared, so the caller passes empty ones for a fresh split.
    // The usability test must come first: it rules out null entities and missing model data before
    // the dereferences below.
    for (const auto& entity : models) {
        if (!isUsableModel(entity.get())) {
            continue;
        }
        if (isWholeModel(*entity)) {
            wholeModels.push_back(entity);
            continue;
        }
        for (const auto& meshlet : entity->getModelData()->getMeshlets()) {
            if (meshlet && isUsableMeshlet(*meshlet)) {
                instances.push_back(makeMeshletInstance(meshlet, *entity));
            }
        }
    }
}

} // namespace vistrel::renderer::rl::bvh::nextgen
