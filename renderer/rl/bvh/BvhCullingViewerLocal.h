#pragma once

// The culler of the global-illumination structure: the meshlets around the viewer. Every meshlet
// of the ordinary (non-billboard) models at the parameters' level of detail is scored by its
// projected area per triangle (favoured when emissive) less a penalty growing with its distance
// from the viewer; those below the early-out threshold, or (without hit counts) too small in
// angle, are dropped, ordinary meshlets next to emissive ones take the emissive score, and the
// lowest scores go until the triangle budget holds (never the last meshlet). With hit counts the
// score is blended with how often rays hit the meshlet. The survivors become meshlet instances
// grouped by model. The choice follows the viewer: the culler is camera-dependent.
//
// Threads: cullModels on the updater's build thread, without GPU work.

#include "rl/bvh/BvhCullingBase.h"

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rl::bvh {

class BvhCullingViewerLocal : public BvhCullingBase {
public:
    explicit BvhCullingViewerLocal(const CVarRegistry& registry);

    bool isCameraDependent() const override { return true; }
    // Reads `models` and `viewPosition` and appends to `meshletInstances` only; always answers
    // {remaining triangles, 0, 0}.
    std::optional<CullResult>
    cullModels(const ModelEntityList& models, const glm::vec3& viewPosition, const glm::vec3& viewDirection,
               std::vector<BvhMeshletInstance>& meshletInstances, std::vector<ModelEntityList>& modelLists,
               std::vector<std::shared_ptr<world::ModelData>>& modelDatas, std::vector<BVHNode>& lightNodes) override;

private:
    const CVarRegistry& m_registry;
};

} // namespace vistrel::renderer::rl::bvh
