#pragma once

// The global-illumination culler of the second family: every meshlet of the ordinary
// (non-billboard) models is scored by its projected area per triangle, favoured when emissive,
// and penalised by its distance from the viewer; meshlets below the early-out threshold or too
// small in angle are dropped, ordinary meshlets next to emissive ones take the emissive score,
// and the lowest scores go until the triangle budget holds (never the last meshlet). The
// survivors come back as meshlet instances grouped by model. A model stops at its first meshlet
// of a skipped material or another level of detail.

#include "rl/bvh/BvhCullingParameters.h"
#include "rl/bvh/nextgen/BVHCullingBase.h"

#include "foundation/math/BoundingBox.h"

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace vistrel::renderer::rl::bvh::nextgen {

namespace detail {

struct DensityEstimator {
    float score;
    std::int32_t modelIndex;
    std::int32_t meshletIndex;
    bool operator<(const DensityEstimator& other) const noexcept { return score < other.score; }
};

struct MeshletAabb {
    Aabb aabb;
    bool emissive;
};

struct AabbIntervalPoint {
    std::int32_t id;
    float value;
    bool operator<(const AabbIntervalPoint& other) const noexcept { return value < other.value; }
};

struct GICullingData {
    std::int32_t examined = 0;
    std::int32_t selected = 0;
    std::int32_t totalIndices = 0;
    std::vector<DensityEstimator> estimators;
    std::vector<MeshletAabb> bounds;
};

// Ordinary meshlets whose grown bounds touch an emissive meshlet's take its score when higher
// (sweep and prune along (1, 1, 1)).
void handleEmissiveBounds(GICullingData& data);
bool isEmissive(rhi::DrawType type) noexcept;
// Records a kept meshlet: its estimator, its indices and, where `proximityDistance` is 0 or more,
// its world box grown by it.
void keepMeshlet(GICullingData& data, float score, std::size_t modelIndex, std::size_t meshletIndex,
                 const BvhMeshlet& meshlet, const BoundingBox& box, float proximityDistance);
// Drops the lowest scores (sorting the estimators highest first) while the indices exceed three
// times `maxTriangleCount` (none when it is negative), never the last meshlet with indices;
// answers the indices left.
std::int64_t trimToBudget(GICullingData& data, const std::vector<std::shared_ptr<world::ModelEntity>>& models,
                          std::int32_t maxTriangleCount);
// The estimators' meshlets as instances, in estimator order, grouped by model at the first
// meshlet of each.
void appendInstances(GICullingData& data, const std::vector<std::shared_ptr<world::ModelEntity>>& models,
                     std::vector<BvhMeshletInstance>& instances);

} // namespace detail

class BVHCullingGI : public BVHCullingBase {
public:
    BVHCullingGI(const BvhCullingParameters& parameters, const glm::vec3& viewerPosition);

    BVHCullingResult cullModels(const std::vector<std::shared_ptr<world::ModelEntity>>& models) override;
    void cullSingleModel(const std::shared_ptr<world::ModelEntity>& model, std::size_t modelIndex,
                         detail::GICullingData& data) const;

private:
    std::int32_t m_lod;
    float m_surfaceAreaWeight;
    float m_viewAngleRatio;
    float m_cullEarlyOutThreshold;
    float m_emissiveImportance;
    float m_emissiveProximityDistance;
    float m_distanceWeight;
    std::int32_t m_maxTriangleCount;
    bool m_skipAlphaMaterials;
    glm::vec3 m_viewerPosition;
};

} // namespace vistrel::renderer::rl::bvh::nextgen
