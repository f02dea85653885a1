/*
 * Selects the geometry near artificial lights by testing world bounds against a hierarchy of light
 * boxes. Each call lists the lights afresh, splits the models with the base class, rebuilds the
 * hierarchy and then filters both lists through the same test. The nodes, indices and boxes are
 * members that one call fills and the touch test reads, so the test means something only after a
 * successful build.
 */
#include "rl/bvh/nextgen/BVHCullingArtificialLights.h"

#include "foundation/Log.h"
#include "world/lights/Light.h"
#include "world/lights/LightManagerBase.h"
#include "world/models/ModelEntity.h"

#include <algorithm>

namespace vistrel::renderer::rl::bvh::nextgen {

BVHCullingArtificialLights::BVHCullingArtificialLights(const CVarRegistry&, const world::LightManagerBase& lightManager)
    : m_lights([&lightManager] { return gatherLights(lightManager); })
{
}

BVHCullingArtificialLights::Lights BVHCullingArtificialLights::gatherLights(const world::LightManagerBase& lightManager)
{
    Lights lights;
    // One pass over the manager per type gives the grouping by type; within a type the manager's
    // own order remains. Null lights and other types are skipped.
    for (const world::LightType type :
         {world::LightType::Point, world::LightType::Spot, world::LightType::Hemispherical}) {
        for (const auto& [id, light] : lightManager.getEntities()) {
            if (light && light->getLightType() == type) {
                lights.push_back(light);
            }
        }
    }
    return lights;
}

BVHCullingArtificialLights::BVHCullingArtificialLights(std::function<Lights()> lights)
    : m_lights(std::move(lights))
{
}

BVHCullingResult BVHCullingArtificialLights::cullModels(const std::vector<std::shared_ptr<world::ModelEntity>>& models)
{
    const Lights lights = m_lights();
    std::vector<BvhMeshletInstance> instances;
    std::vector<std::shared_ptr<world::ModelEntity>> wholeModels;
    splitUsableModels(models, instances, wholeModels);

    BVHCullingResult result;
    m_prims.clear();
    for (const auto& light : lights) {
        const glm::vec3 position = light->getPosition();
        const glm::vec3 r(light->getAdjustedRadiusIfAvailable());
        // A light at x = 10 with radius 2 spans 8 to 12. The box also takes in corners that lie
        // outside the light's sphere, so the selection may be somewhat larger than the lit region.
        m_prims.push_back({Aabb(position - r, position + r)});
    }
    m_nodes.clear();
    m_indices.clear();
    // A negative answer from the build leaves no hierarchy to query, so the result stays empty.
    if (m_builder.buildLBVH(m_prims.data(), m_prims.size(), m_nodes, m_indices) < 0) {
        return result;
    }
    for (const BvhMeshletInstance& instance : instances) {
        if (touchesLight(instance.getBoundingBox().getTransformedAabb())) {
            result.meshletInstances.push_back(instance);
        }
    }
    for (const auto& entity : wholeModels) {
        if (touchesLight(entity->getBoundingBox().getTransformedAabb())) {
            result.wholeModels.push_back(entity);
        }
    }
    PLOG_DEBUG << "Artificial light culling result: " << result.meshletInstances.size()
               << " static meshlets selected out of " << instances.size() << "\n\t " << result.wholeModels.size()
               << " animated models selected out of " << wholeModels.size() << ".";
    return result;
}

bool BVHCullingArtificialLights::touchesLight(const Aabb& box) const
{
    return touchesAnyPrim(box, m_nodes, m_indices, m_prims);
}

} // namespace vistrel::renderer::rl::bvh::nextgen
