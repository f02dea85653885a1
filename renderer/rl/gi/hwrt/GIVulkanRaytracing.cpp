#include "rl/gi/hwrt/GIVulkanRaytracing.h"

#include "rl/bvh/VulkanRaytracingAccelerationStructureUpdateManager.h"

namespace vistrel::renderer::rl::gi::hwrt {

namespace {

using BvhInstance = bvh::AccelerationStructureUpdaterBase::BvhInstance;

} // namespace

GIVulkanRaytracing::~GIVulkanRaytracing() = default;

void GIVulkanRaytracing::setBvhUpdater(const std::shared_ptr<bvh::AccelerationStructureUpdaterBase>& updater)
{
    auto hardware = std::dynamic_pointer_cast<vulkan::VulkanRaytracingAccelerationStructureUpdateManager>(updater);
    if (hardware == m_accelerationStructureManager) {
        return;
    }
    m_accelerationStructureManager = std::move(hardware);
    onFlushGIRequest(GiSceneChanged);
}

bool GIVulkanRaytracing::isAccelerationStructureReady()
{
    return m_accelerationStructureManager
           && m_accelerationStructureManager->hasValidAccelerationStructure(int(BvhInstance::Primary));
}

float GIVulkanRaytracing::getAccelerationStructureBlendWeight() const
{
    return m_accelerationStructureManager ? m_accelerationStructureManager->getBvhIntervalBlending() : 0.0f;
}

bool GIVulkanRaytracing::traceRays(rhi::DrawCall& call, std::string_view shader, const rhi::shader::UberParams& params,
                                   uint32_t /*raysPerPath*/, bool previous)
{
    if (!isAccelerationStructureReady()) {
        return false;
    }
    // The set before the newest is kept (Retained) while a fixed-rate video blends the two; the
    // call runs nothing where it is not.
    const bool ran = m_accelerationStructureManager->executeRaytracingCall(
        call, shader, params, 0, previous ? BvhInstance::Secondary : BvhInstance::Primary);
    if (ran && submitsEachTrace()) {
        executor.executePendingDrawCommands();
    }
    return ran;
}

void GIVulkanRaytracing::renderAlphaReflectionsImpl(const AlphaRayRequests& requests, const GiFrameInputs& inputs,
                                                    const rhi::RenderTarget& result, settings::ReflectionMode mode)
{
    // Below High the reflections come from the previous view alone.
    traceAlphaRequests(requests, inputs, result, mode < settings::ReflectionMode::HIGH);
}

} // namespace vistrel::renderer::rl::gi::hwrt
