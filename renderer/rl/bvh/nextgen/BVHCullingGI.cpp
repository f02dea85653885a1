/*
 * Chooses the meshlets for global illumination by score within a triangle budget. Each model's
 * meshlets are scored and the kept ones recorded in a working structure local to the call;
 * emissive neighbours then lift ordinary scores, the lowest scores are trimmed, and the survivors
 * become instances. The emissive step must run before trimming, because it pairs bounds with
 * estimators by position and trimming may reorder the estimators. Estimators refer to models and
 * meshlets by index, so the same model list has to be passed to every step.
 */
#include "rl/bvh/nextgen/BVHCullingGI.h"

#include "foundation/Log.h"
#include "world/models/ModelData.h"
#include "world/models/ModelEntity.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace vistrel::renderer::rl::bvh::nextgen {

namespace detail {

bool isEmissive(rhi::DrawType type) noexcept
{
    return type == rhi::DrawType::EMISSIVE_DRAW || type == rhi::DrawType::EMISSIVE_DRAW_DISPLACED;
}

void handleEmissiveBounds(GICullingData& data)
{
    std::vector<AabbIntervalPoint> points;
    points.reserve(2 * data.bounds.size());
    for (std::size_t k = 0; k < data.bounds.size(); ++k) {
        const Aabb& box = data.bounds[k].aabb;
        // Boxes that overlap also overlap in the sum of their coordinates, so sorting these
        // intervals yields candidate pairs without testing every pair. The common factor does not
        // change the order: a unit box at the origin gives 0 to about 5.196. Overlapping intervals
        // do not prove that the boxes meet, hence the box test further down.
        const float min = 1.7320508f * (box.getMin().x + box.getMin().y + box.getMin().z);
        const float max = 1.7320508f * (box.getMax().x + box.getMax().y + box.getMax().z);
        points.push_back({std::int32_t(k), min});
        points.push_back({-std::int32_t(k), max});
    }
    std::sort(points.begin(), points.end());
    const glm::vec3 exact(0.0f);
    for (std::size_t p = 0; p < points.size(); ++p) {
        const std::int32_t s = points[p].id;
        if (s < 0) {
            continue;
        }
        for (std::size_t q = p + 1; q < points.size() && points[q].id + s != 0; ++q) {
            const std::int32_t t = points[q].id;
            if (t < 0 || t == s) {
                continue;
            }
            const MeshletAabb& a = data.bounds[std::size_t(s)];
            const MeshletAabb& b = data.bounds[std::size_t(t)];
            if (a.emissive == b.emissive || !a.aabb.aabbIntersection(b.aabb, exact)) {
                continue;
            }
            // Only ordinary scores are written and only emissive ones are read, so the outcome
            // does not depend on the order of the pairs and a raised score does not spread to
            // further ordinary meshlets. With an emissive score of 0.8, an ordinary 0.3 becomes
            // 0.8 while 0.9 stays.
            DensityEstimator& emissive = data.estimators[a.emissive ? std::size_t(s) : std::size_t(t)];
            DensityEstimator& ordinary = data.estimators[a.emissive ? std::size_t(t) : std::size_t(s)];
            ordinary.score = std::max(ordinary.score, emissive.score);
        }
    }
}

void keepMeshlet(GICullingData& data, float score, std::size_t modelIndex, std::size_t meshletIndex,
                 const BvhMeshlet& meshlet, const BoundingBox& box, float proximityDistance)
{
    data.estimators.push_back({score, std::int32_t(modelIndex), std::int32_t(meshletIndex)});
    data.totalIndices += static_cast<std::int32_t>(meshlet.getNumberOfVisibleFaceIndices());
    ++data.selected;
    if (proximityDistance >= 0.0f) {
        const Aabb world = box.getTransformedAabb();
        const glm::vec3 margin(proximityDistance);
        // Where bounds are recorded, this push matches the estimator push above, so both vectors
        // share one index. Both boxes of a pair are grown, so with a distance of 0.5 two meshlets
        // up to 1 apart along an axis can still meet.
        data.bounds.push_back({Aabb(world.getMin() - margin, world.getMax() + margin), isEmissive(meshlet.drawType)});
    }
}

std::int64_t trimToBudget(GICullingData& data, const std::vector<std::shared_ptr<world::ModelEntity>>& models,
                          std::int32_t maxTriangleCount)
{
    std::int64_t total = data.totalIndices;
    // The budget counts indices, three per triangle, and is widened before multiplying: a limit of
    // 1,000,000,000 triangles gives 3,000,000,000, beyond 32 bits. Any negative limit means no
    // budget.
    const std::int64_t budget = maxTriangleCount < 0 ? -1 : 3 * std::int64_t(maxTriangleCount);
    if (budget < 0 || total <= budget) {
        return total;
    }
    // Highest first puts the lowest score at the back, where removing it is cheap. Within budget
    // this is not reached, and the estimators keep the order in which they were examined.
    std::sort(data.estimators.begin(), data.estimators.end(), [](const auto& a, const auto& b) { return b < a; });
    while (!data.estimators.empty()) {
        const auto& lowest = data.estimators.back();
        const auto u = std::int64_t(models[std::size_t(lowest.modelIndex)]
                                        ->getModelData()
                                        ->getMeshlets()[std::size_t(lowest.meshletIndex)]
                                        ->indices.size());
        // A removal that would leave no indices is refused, even if the budget is still exceeded.
        // With a budget of 300 and 360 indices left, dropping a meshlet of 90 gives 270 and ends
        // the loop; with a budget of 0 the loop stops here instead.
        if (total - u <= 0) {
            break;
        }
        data.estimators.pop_back();
        total -= u;
        if (total <= budget) {
            break;
        }
    }
    return total;
}

void appendInstances(GICullingData& data, const std::vector<std::shared_ptr<world::ModelEntity>>& models,
                     std::vector<BvhMeshletInstance>& instances)
{
    for (std::size_t e = 0; e < data.estimators.size(); ++e) {
        // Copied rather than referenced, since the inner loop overwrites this very estimator with
        // -1 and must go on comparing with the original index.
        const std::int32_t modelIndex = data.estimators[e].modelIndex;
        if (modelIndex < 0) {
            continue;
        }
        const auto& entity = models[std::size_t(modelIndex)];
        if (!entity || !entity->getModelData()) {
            continue;
        }
        const auto& meshlets = entity->getModelData()->getMeshlets();
        // Collects all remaining meshlets of this model and marks them as taken, so the outer loop
        // skips them later. Estimators of models 2, 0, 2 come out as 2, 2, 0. The marking uses up
        // the estimators, so a second call on the same data would add nothing for them.
        for (std::size_t later = e; later < data.estimators.size(); ++later) {
            if (data.estimators[later].modelIndex == modelIndex) {
                instances.push_back(BVHCullingBase::makeMeshletInstance(
                    meshlets[std::size_t(data.estimators[later].meshletIndex)], *entity));
                data.estimators[later].modelIndex = -1;
            }
        }
    }
}

} // namespace detail

BVHCullingGI::BVHCullingGI(const BvhCullingParameters& parameters, const glm::vec3& viewerPosition)
    : m_lod(parameters.lod)
    , m_surfaceAreaWeight(parameters.surfaceAreaWeight)
    , m_viewAngleRatio(parameters.viewAngleRatio)
    , m_cullEarlyOutThreshold(parameters.cullEarlyOutThreshold)
    , m_emissiveImportance(parameters.emissiveImportance)
    , m_emissiveProximityDistance(parameters.emissiveProximityDistance)
    , m_distanceWeight(parameters.distanceWeight)
    , m_maxTriangleCount(parameters.maxTriangleCount)
    , m_skipAlphaMaterials(parameters.skipAlphaMaterials)
    , m_viewerPosition(viewerPosition)
{
}

void BVHCullingGI::cullSingleModel(const std::shared_ptr<world::ModelEntity>& entity, std::size_t modelIndex,
                                   detail::GICullingData& data) const
{
    const auto model = entity->getModelData();
    if (!model || !model->getBillboardType().isEmpty()) {
        return;
    }
    const BoundingBox entityBox = entity->getBoundingBox();
    const float areaScale = entityBox.getSurfaceArea() / model->getAabb().getSurfaceArea();
    const glm::mat4 transform = entity->getTransformMatrix();
    // Levels outside 0 to 2 are clamped, so -1 asks for 0 and 5 asks for 2.
    const LevelOfDetail wanted(static_cast<unsigned>(std::clamp(m_lod, 0, 2)));
    const auto& meshlets = model->getMeshlets();
    for (std::size_t j = 0; j < meshlets.size(); ++j) {
        const BvhMeshlet& meshlet = *meshlets[j];
        const bool alpha =
            meshlet.drawType == rhi::DrawType::TRANSPARENT_DRAW || meshlet.drawType == rhi::DrawType::WATER_DRAW;
        if ((m_skipAlphaMaterials && alpha) || meshlet.lod.compare(wanted) != 1) {
            return;
        }
        ++data.examined;
        const BoundingBox box(meshlet.aabb, transform);
        const float d = box.getScaledDistance(m_viewerPosition, glm::vec3(1, 2, 1));
        const auto faces = static_cast<float>(meshlet.getNumberOfVisibleFaceIndices());
        const float w = detail::isEmissive(meshlet.drawType) ? m_emissiveImportance : 1.0f;
        // With an area scale, surface weight and emissive factor of 1, a projected area of 6 over
        // 300 indices gives 0.02. At scaled distance 3 and a distance weight of 0.001 the penalty
        // is 10 * 0.001 = 0.01, leaving a score of 0.01.
        const float score =
            areaScale * meshlet.projectedArea * m_surfaceAreaWeight / faces * w - (d * d + 1.0f) * m_distanceWeight;
        // The emissive factor widens the apparent size as well: radius 5 at distance 10 gives
        // about 0.93 radians with factor 1 and about 1.57 with factor 2.
        const float angle = 2.0f * std::atan(w * box.getMaxRadiusScaled() / d);
        // The negated comparison also drops a score that is not a number, which would otherwise
        // break the ordering needed by the later sort.
        if (m_viewAngleRatio > angle || !(score > m_cullEarlyOutThreshold)) {
            continue;
        }
        detail::keepMeshlet(data, score, modelIndex, j, meshlet, box, m_emissiveProximityDistance);
    }
}

BVHCullingResult BVHCullingGI::cullModels(const std::vector<std::shared_ptr<world::ModelEntity>>& models)
{
    detail::GICullingData data;
    for (std::size_t i = 0; i < models.size(); ++i) {
        if (models[i]) {
            // The index is the position in the full input, null entries included, because later
            // steps use it to look the model up again.
            cullSingleModel(models[i], i, data);
        }
    }
    if (m_emissiveProximityDistance >= 0.0f) {
        detail::handleEmissiveBounds(data);
    }
    PLOG_DEBUG << "Out of " << data.examined << " meshlets, " << data.selected
               << " were preliminary selected for the BVH ("
               << (data.examined > 0 ? float(data.selected) / float(data.examined) * 100.0f : 0.0f)
               << "%) ==> Considering " << data.totalIndices / 3
               << " triangles for the BVH, max triangles allowed = " << m_maxTriangleCount << ".";

    // The message above reports the totals before trimming; from here on the estimators hold only
    // what fits, or the last meshlet that could not be removed.
    const std::int64_t total = detail::trimToBudget(data, models, m_maxTriangleCount);
    BVHCullingResult result;
    detail::appendInstances(data, models, result.meshletInstances);
    PLOG_DEBUG << total / 3 << " triangles after removal for the GI BVH.";
    return result;
}

} // namespace vistrel::renderer::rl::bvh::nextgen
