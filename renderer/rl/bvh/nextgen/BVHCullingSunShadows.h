#pragma once

// The sun-shadow culler of the second family: what can throw a sun shadow into the scene, the
// static geometry as meshlet instances and animated vegetation and billboards whole. Every
// candidate's box, grown by its margin, is tested against the sun's shadow map on the GPU
// (SunShadowBoxCulling, in tiles where the map is too coarse): the meshlets in one pass, the
// whole models in another. With r_rtxShadowCulling off every usable candidate comes back. An
// aborted GPU job makes the whole result empty.
//
// Threads: cullModels on a thread other than the render thread, whose jobs run the GPU work.

#include "rl/bvh/SunShadowBoxCulling.h"
#include "rl/bvh/nextgen/BVHCullingBase.h"
#include "rl/bvh/nextgen/SunShadowCullingData.h"

namespace vistrel::renderer::rl::bvh::nextgen {

class BVHCullingSunShadows : public BVHCullingBase {
public:
    BVHCullingSunShadows(const CVarRegistry& registry, rhi::RenderExecutor& executor,
                         const rhi::GPUResourceAllocatorPtr& allocator, rhi::IJobScheduler& scheduler,
                         unsigned long tag, const ShadowGeneratorDirectional& sunShadowGenerator,
                         ISceneRenderingManager& scene);
    ~BVHCullingSunShadows() override;

    BVHCullingResult cullModels(const std::vector<std::shared_ptr<world::ModelEntity>>& models) override;
    // One test pass: one byte per box, not 0 where it passed (all 1 without boxes or culling).
    // Throws rhi::IJobScheduler::JobAbortException when its jobs are aborted.
    void cullAgainstGlobalShadowMap(const detail::SunShadowCullingData& data, const detail::ShadowMapParams& params,
                                    std::vector<std::uint8_t>& visibility);

private:
    const CVarRegistry& m_registry;
    SunShadowBoxCulling m_boxCulling;
};

} // namespace vistrel::renderer::rl::bvh::nextgen
