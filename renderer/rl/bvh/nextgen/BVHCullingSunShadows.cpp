/*
 * Turns a list of model entities into the meshlet instances and whole models that pass a box test
 * against the sun's shadow map. cullModels first reads the sun's parameters, then sorts usable
 * candidates into two groups, and finally runs one test per group. In both groups the candidate
 * list and the culling data grow in step, so byte i of a test's answer belongs to candidate i. A
 * candidate added to one without the other would shift the verdicts after it.
 */
#include "rl/bvh/nextgen/BVHCullingSunShadows.h"

#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "rhi/IJobScheduler.h"
#include "world/models/ModelData.h"
#include "world/models/ModelEntity.h"

namespace vistrel::renderer::rl::bvh::nextgen {

BVHCullingSunShadows::BVHCullingSunShadows(const CVarRegistry& registry, rhi::RenderExecutor& executor,
                                           const rhi::GPUResourceAllocatorPtr& allocator, rhi::IJobScheduler& scheduler,
                                           unsigned long tag, const ShadowGeneratorDirectional& sunShadowGenerator,
                                           ISceneRenderingManager& scene)
    : m_registry(registry)
    , m_boxCulling(executor, allocator, scheduler, tag, registry, sunShadowGenerator, scene)
{
}

BVHCullingSunShadows::~BVHCullingSunShadows() = default;

BVHCullingResult BVHCullingSunShadows::cullModels(const std::vector<std::shared_ptr<world::ModelEntity>>& models)
{
    // The boxes' margins matter only to a test against the sun's map.
    detail::ShadowMapParams params;
    // Without culling or models the sun is not read, and params keeps its defaults: zero
    // tolerance, zero tangent and no scene box. The boxes gathered below then get no margin, which
    // is harmless because the test passes them untested.
    if (m_registry.r_rtxShadowCulling.value && !models.empty()) {
        try {
            params = m_boxCulling.readSun();
        } catch (const rhi::IJobScheduler::JobAbortException&) {
            return {};
        }
    }
    detail::SunShadowCullingData meshletData;
    detail::SunShadowCullingData wholeData;
    std::vector<BvhMeshletInstance> meshlets;
    std::vector<std::shared_ptr<world::ModelEntity>> wholeModels;
    for (const auto& entity : models) {
        if (!isUsableModel(entity.get())) {
            continue;
        }
        const std::shared_ptr<world::ModelData> model = entity->getModelData();
        const glm::mat4 world = entity->getTransformMatrix();
        const glm::vec3 scale = entity->getXForm().getScale();
        const glm::vec4 light =
            detail::lightDirectionInModelSpace(entity->getInvTransformMatrix(), params.lightDirection);
        // A whole model adds one box for all of its geometry and skips the meshlet loop, so it
        // cannot appear in both groups.
        if (isWholeModel(*entity)) {
            detail::addToCullingData(wholeData, model->getAabb(), scale, world, light, params);
            wholeModels.push_back(entity);
            continue;
        }
        for (const auto& meshlet : model->getMeshlets()) {
            if (meshlet && isUsableMeshlet(*meshlet)) {
                meshlets.push_back(makeMeshletInstance(meshlet, *entity));
                detail::addToCullingData(meshletData, meshlet->aabb, scale, world, light, params);
            }
        }
    }

    BVHCullingResult result;
    try {
        std::vector<std::uint8_t> visibility;
        cullAgainstGlobalShadowMap(meshletData, params, visibility);
        for (std::size_t i = 0; i < meshlets.size(); ++i) {
            if (visibility[i] != 0) {
                // Moving an instance out leaves the size of meshlets unchanged, so the loop bound
                // and the total logged below still hold.
                result.meshletInstances.push_back(std::move(meshlets[i]));
            }
        }
        // The vector is reused: cullAgainstGlobalShadowMap replaces its whole content, so no byte
        // of the meshlet pass is read as a model's.
        cullAgainstGlobalShadowMap(wholeData, params, visibility);
        for (std::size_t i = 0; i < wholeModels.size(); ++i) {
            if (visibility[i] != 0) {
                result.wholeModels.push_back(wholeModels[i]);
            }
        }
    } catch (const rhi::IJobScheduler::JobAbortException&) {
        // An abort in the second pass also drops the meshlets already selected, so a caller gets
        // either both groups or an empty result.
        return {};
    }
    PLOG_DEBUG << "Sun culling result: " << result.meshletInstances.size() << " static meshlets selected out of "
               << meshlets.size() << "\n\t " << result.wholeModels.size() << " animated models selected out of "
               << wholeModels.size() << ".";
    return result;
}

void BVHCullingSunShadows::cullAgainstGlobalShadowMap(const detail::SunShadowCullingData& data,
                                                      const detail::ShadowMapParams& params,
                                                      std::vector<std::uint8_t>& visibility)
{
    // No boxes means no GPU work, and visibility becomes empty. With culling off, three boxes give
    // the bytes 1, 1, 1.
    if (data.boundingBoxData.empty() || !m_registry.r_rtxShadowCulling.value) {
        visibility.assign(data.boundingBoxData.size(), 1);
        return;
    }
    visibility = m_boxCulling.test(data, params);
}

} // namespace vistrel::renderer::rl::bvh::nextgen
