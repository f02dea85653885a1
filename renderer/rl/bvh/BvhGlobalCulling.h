#pragma once

// The culler of the sun-shadow structure. It does not depend on the camera; it makes two model
// lists from the scene's models that have a surface drawn neither transparent nor as water:
// - the sun list: the models whose box, grown by a margin of shadow-map texels and of the sun's
//   cone of directions, passes the box test against the sun's shadow map (SunShadowBoxCulling),
//   so that may throw a sun shadow into the part of the scene the map covers; empty while the
//   sun is not traced (r_rtxSunLight 0), everything while r_rtxShadowCulling is off;
// - the light list: the models whose world bounds touch the range of a point, spot or
//   hemispherical light (through a linear hierarchy over the lights' boxes), while artificial
//   lights are traced (r_rtxArtificialLights) and the culling is on.
// It collects the distinct model data of both lists with their triangles and vertices.
//
// Taken by meshlets (setSunMeshlets), the sun list's models other than animated vegetation and
// billboards are tested meshlet by meshlet instead: the meshlets that pass become meshlet
// instances and their model leaves the sun list, so that a model partly in the sun's reach
// brings only the meshlets that can shadow. A model without meshlets is tested whole, and one
// in the light list comes whole (and so without its meshlets).
//
// Threads: cullModels on the updater's build thread, its GPU jobs on the render thread (see
// SunShadowBoxCulling); generateCullingPlanesForView reads the sun's generator and the camera.

#include "rl/bvh/BvhCullingBase.h"
#include "rl/bvh/CpuBvhTree.h"
#include "rl/bvh/SunShadowBoxCulling.h"

#include <functional>

namespace vistrel::renderer::world {
class Light;
class LightManagerBase;
} // namespace vistrel::renderer::world

namespace vistrel::renderer::rl::bvh {

class BvhGlobalCulling : public BvhCullingBase {
public:
    using Lights = std::vector<std::shared_ptr<world::Light>>;

    // `lights` lists the point, spot and hemispherical lights at each call; `tag` is the tag of
    // the updater's own GPU jobs.
    BvhGlobalCulling(rhi::RenderExecutor& executor, const rhi::GPUResourceAllocatorPtr& allocator,
                     rhi::IJobScheduler& scheduler, unsigned long tag, const CVarRegistry& registry,
                     const ShadowGeneratorDirectional& sunShadowGenerator, ISceneRenderingManager& scene,
                     std::function<Lights()> lights);
    // Over the manager's point, spot and hemispherical lights, in that order, as they stand at
    // each call.
    BvhGlobalCulling(rhi::RenderExecutor& executor, const rhi::GPUResourceAllocatorPtr& allocator,
                     rhi::IJobScheduler& scheduler, unsigned long tag, const CVarRegistry& registry,
                     const ShadowGeneratorDirectional& sunShadowGenerator, ISceneRenderingManager& scene,
                     const world::LightManagerBase& lightManager);

    std::optional<CullResult>
    cullModels(const ModelEntityList& models, const glm::vec3& viewPosition, const glm::vec3& viewDirection,
               std::vector<BvhMeshletInstance>& meshletInstances, std::vector<ModelEntityList>& modelLists,
               std::vector<std::shared_ptr<world::ModelData>>& modelDatas, std::vector<BVHNode>& lightNodes) override;
    // Appends the camera frustum's planes that face away from the sun and the planes through the
    // frustum's silhouette, as the sun sees it, along the sun: together they bound the volume in
    // which a caster can throw a shadow into the view. `direction` becomes the sun's view.
    void generateCullingPlanesForView(const world::Camera& camera, glm::vec3& direction,
                                      std::vector<TPlane<float>>& planes) override;

    void setSunMeshlets(bool meshlets) noexcept { m_sunMeshlets = meshlets; }
    bool isTakingSunMeshlets() const noexcept { return m_sunMeshlets; }

private:
    struct SunCandidates;

    // The steps of cullModels: the candidates and their boxes; the box test against the sun's
    // map (false when its jobs were aborted); the candidates in an artificial light's range (into
    // the light list); the meshlets and whole models that passed and are not in the light list
    // (their meshlets' triangles answered); the distinct model data of a list with its counts.
    SunCandidates gatherCandidates(const ModelEntityList& models, const nextgen::detail::ShadowMapParams& params) const;
    bool testBoxes(SunCandidates& candidates, bool culling, const nextgen::detail::ShadowMapParams& params);
    std::vector<bool> cullByLights(const SunCandidates& candidates, bool culling, ModelEntityList& lightList,
                                   std::vector<BVHNode>& lightNodes);
    static std::uint64_t takeVisible(SunCandidates& candidates, const std::vector<bool>& inLightRange,
                                     ModelEntityList& sunList, std::vector<BvhMeshletInstance>& meshletInstances);
    static void collectModelData(const ModelEntityList& list,
                                 std::vector<std::shared_ptr<world::ModelData>>& modelDatas, CullResult& result);

    const CVarRegistry& m_registry;
    const ShadowGeneratorDirectional& m_sunShadowGenerator;
    std::function<Lights()> m_lights;
    SunShadowBoxCulling m_boxCulling;
    BVHBuilder m_builder;
    std::vector<BVHBuilder::Prim> m_prims;
    std::vector<std::uint32_t> m_primIndices;
    bool m_sunMeshlets = false;
};

} // namespace vistrel::renderer::rl::bvh
