#pragma once

// Test aid: models of one meshlet per quad, in a row along x, and their entities.

#include "rl/bvh/BvhMeshletSplit.h"

#include "cvars/CVarRegistry.h"
#include "world/models/ModelData.h"
#include "world/models/ModelEntity.h"

#include <cstdint>
#include <memory>

namespace vistrel::renderer::rl::testing {

// A row of `cells` unit quads along x (cell c spans x in [2c, 2c + 1] and y in [0, 1], rising from
// z = 0 to z = `rise` along y), each its own index collector of the draw type, cut into one
// meshlet per quad (the face limit is 2).
inline std::shared_ptr<world::ModelData> meshletRowModel(std::uint32_t shortId, std::uint32_t cells,
                                                         rhi::DrawType drawType, float rise = 0.0f)
{
    auto model = std::make_shared<world::ModelData>(world::EntityId(world::EntityIDType::Api, shortId, 0));
    for (std::uint32_t c = 0; c < cells; ++c) {
        const auto base = static_cast<std::uint32_t>(model->getVertices().size());
        const float x = float(c) * 2.0f;
        model->getVertices().insert(model->getVertices().end(),
                                    {{x, 0, 0}, {x + 1, 0, 0}, {x + 1, 1, rise}, {x, 1, rise}});
        model->getUVs().insert(model->getUVs().end(), 4, glm::vec2(0.0f));
        model->getNormals().insert(model->getNormals().end(), 4, PackedUnitVec3(glm::vec3(0, 0, 1)));
        IndexCollector collector;
        collector.firstIndex = static_cast<std::uint32_t>(model->getIndices().size());
        collector.indexCount = 6;
        collector.front.materialId = world::EntityId(world::EntityIDType::Api, 100 + c, 0);
        collector.front.drawType = drawType;
        model->getIndices().insert(model->getIndices().end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        collector.bounds = Aabb(model->getVertices(), model->getIndices(), collector.firstIndex, 6);
        model->getIndexCollectors().push_back(collector);
    }
    model->updateBounds();
    CVarRegistry registry;
    registry.r_bvhMeshletFaceAmount.value = 2;
    bvh::BvhMeshletSplit(registry).addMeshletsToModelsAndPrepareForUnwrapping({model}, nullptr);
    return model;
}

// An entity of the model at `at`, its instance number also its model entity index.
inline std::shared_ptr<world::ModelEntity> placeMeshletRow(const std::shared_ptr<world::ModelData>& model,
                                                           std::uint32_t instance, const glm::vec3& at)
{
    auto entity = std::make_shared<world::ModelEntity>(
        world::EntityId(world::EntityIDType::Api, model->getEntityId().getShortId(), instance));
    entity->setModelData(model);
    entity->setTranslation(at);
    entity->setModelEntityIndex(instance);
    return entity;
}

} // namespace vistrel::renderer::rl::testing
