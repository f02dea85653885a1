#pragma once

// The hardware ray-tracing back end of the GI pipeline: its rays run as one ray-tracing dispatch
// against the top level of a Vulkan acceleration-structure updater (the scene's structure, with
// its shared hit and miss shaders). Other updaters are refused (the back end then has none and
// traces nothing). A new updater resets the history as a scene change does; the updater's own
// rebuilds do not (they follow the sun's shadow map too, which is redrawn whenever frame
// accumulation restarts, as every reset makes it): the history's distance test drops what moved.
// While a video at a fixed frame rate blends two structures, the reflections' second trace runs
// against the set the newest one replaced, which the updater then retains (its Secondary set;
// nothing runs where it holds none). Render thread only.

#include "rl/gi/GIBase.h"

#include <memory>

namespace vistrel::renderer::vulkan {
class VulkanRaytracingAccelerationStructureUpdateManager;
}

namespace vistrel::renderer::rl::gi::hwrt {

class GIVulkanRaytracing : public GIBase {
public:
    using GIBase::GIBase;
    ~GIVulkanRaytracing() override;

    void setBvhUpdater(const std::shared_ptr<bvh::AccelerationStructureUpdaterBase>& updater) override;
    bool isAccelerationStructureReady() override;
    int rayTracingMode() const override { return HardwareRayTracing; }
    float getAccelerationStructureBlendWeight() const override;
    const std::shared_ptr<vulkan::VulkanRaytracingAccelerationStructureUpdateManager>&
    getAccelerationStructureManager() const noexcept
    {
        return m_accelerationStructureManager;
    }

protected:
    bool traceRays(rhi::DrawCall& call, std::string_view shader, const rhi::shader::UberParams& params,
                   uint32_t raysPerPath, bool previous) override;
    // All requested layers in one trace.
    void renderAlphaReflectionsImpl(const AlphaRayRequests& requests, const GiFrameInputs& inputs,
                                    const rhi::RenderTarget& result, settings::ReflectionMode mode) override;

private:
    std::shared_ptr<vulkan::VulkanRaytracingAccelerationStructureUpdateManager> m_accelerationStructureManager;
};

} // namespace vistrel::renderer::rl::gi::hwrt
