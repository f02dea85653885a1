/*
 * One pass over the models filters and scores meshlets into a local GICullingData. The nextgen
 * helpers then work on that data in a fixed order: emissive neighbours are rescored, the budget is
 * enforced, and the survivors are written out. Nothing is kept between calls except the parameters
 * and the registry reference.
 */
#include "rl/bvh/BvhCullingViewerLocal.h"

#include "rl/bvh/nextgen/BVHCullingGI.h"

#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "world/models/ModelData.h"
#include "world/models/ModelEntity.h"

#include <algorithm>
#include <cmath>

namespace vistrel::renderer::rl::bvh {

// The registry is held by reference and read during culling, so it must outlive the culler.
BvhCullingViewerLocal::BvhCullingViewerLocal(const CVarRegistry& registry)
    : m_registry(registry)
{
}

std::optional<BvhCullingBase::CullResult>
BvhCullingViewerLocal::cullModels(const ModelEntityList& models, const glm::vec3& viewPosition, const glm::vec3&,
                                  std::vector<BvhMeshletInstance>& meshletInstances, std::vector<ModelEntityList>&,
                                  std::vector<std::shared_ptr<world::ModelData>>&, std::vector<BVHNode>&)
{
    const BvhCullingParameters& p = parameters;
    // Clamping comes before the unsigned cast, so -1 becomes 0 rather than a huge level, and 5
    // becomes 2.
    const LevelOfDetail wanted(static_cast<unsigned>(std::clamp(p.lod, 0, 2)));
    nextgen::detail::GICullingData data;
    for (std::size_t i = 0; i < models.size(); ++i) {
        const auto& entity = models[i];
        const auto model = entity ? entity->getModelData() : nullptr;
        if (!model || !model->getBillboardType().isEmpty()) {
            continue;
        }
        // Carries the entity's scale into the score: a box with every side doubled gives 4.
        const float areaScale = entity->getBoundingBox().getSurfaceArea() / model->getAabb().getSurfaceArea();
        const glm::mat4 transform = entity->getTransformMatrix();
        const auto& meshlets = model->getMeshlets();
        for (std::size_t j = 0; j < meshlets.size(); ++j) {
            const BvhMeshlet& meshlet = *meshlets[j];
            const bool alpha =
                meshlet.drawType == rhi::DrawType::TRANSPARENT_DRAW || meshlet.drawType == rhi::DrawType::WATER_DRAW;
            if ((p.skipAlphaMaterials && alpha) || meshlet.lod.compare(wanted) != 1) {
                continue;
            }
            ++data.examined;
            const BoundingBox box(meshlet.aabb, transform);
            const float d = box.getScaledDistance(viewPosition, glm::vec3(1, 2, 1));
            const auto faces = static_cast<float>(meshlet.getNumberOfVisibleFaceIndices());
            const float w = nextgen::detail::isEmissive(meshlet.drawType) ? p.emissiveImportance : 1.0f;
            // With weights 300 and 0.1, area scale 1, projected area 2, 100 faces and d = 3, an
            // ordinary meshlet scores 6 - 1 = 5. An emissive one with importance 15 scores 90 - 1
            // = 89.
            float score =
                areaScale * meshlet.projectedArea * p.surfaceAreaWeight / faces * w - (d * d + 1.0f) * p.distanceWeight;
            if (p.useHitCounts) {
                const float h = std::min(p.hitCountScale * float(entity->getMeshletHitCount(j)),
                                         m_registry.r_meshletRayQueryBvhMaxHitCountModifier.value);
                const float b = m_registry.r_meshletRayQueryBvhCullingWeight.value;
                // A linear blend: score 5, h = 20 and b = 0.25 give 3.75 + 5 = 8.75.
                score = score * (1.0f - b) + h * b;
            } else if (p.viewAngleRatio > 2.0f * std::atan(w * box.getMaxRadiusScaled() / d)) {
                // The ratio is compared with an angle in radians. Radius 1 at d = 50 spans about
                // 0.04 and is dropped at 0.05, while an emissive weight of 15 widens it to about
                // 0.58.
                continue;
            }
            if (score > p.cullEarlyOutThreshold) {
                nextgen::detail::keepMeshlet(data, score, i, j, meshlet, box, p.emissiveProximityDistance);
            }
        }
    }
    // A negative distance turns this step off. It must precede trimming, which goes by the scores
    // it changes.
    if (p.emissiveProximityDistance >= 0.0f) {
        nextgen::detail::handleEmissiveBounds(data);
    }
    PLOG_DEBUG << "Out of " << data.examined << " meshlets, " << data.selected
               << " were preliminary selected for the BVH ("
               << (data.examined > 0 ? float(data.selected) / float(data.examined) * 100.0f : 0.0f)
               << "%) ==> Considering " << data.totalIndices / 3
               << " triangles for the BVH, max triangles allowed = " << p.maxTriangleCount;
    // The total counts indices, hence the division by 3 below.
    const std::int64_t total = nextgen::detail::trimToBudget(data, models, p.maxTriangleCount);
    nextgen::detail::appendInstances(data, models, meshletInstances);
    PLOG_DEBUG << total / 3 << " triangles after removal for the BVH";
    return CullResult{std::uint64_t(total / 3), 0, 0};
}

} // namespace vistrel::renderer::rl::bvh
