// The device's creators of pipeline layouts, pipelines and render passes.

#include "rhi/RendererErrorState.h"
#include "vulkan/pipelines/ComputePipeline.h"
#include "vulkan/pipelines/DescriptorSetLayout.h"
#include "vulkan/pipelines/DescriptorSetLayoutSpecification.h"
#include "vulkan/device/Device.h"
#include "vulkan/pipelines/GraphicsPipeline.h"
#include "vulkan/raytracing/RaytracingPipeline.h"
#include "vulkan/pipelines/RenderPass.h"

namespace vistrel::renderer::vulkan {

namespace pipelinecreators {

// Destroys a pipeline layout whose pipeline could not be made.
class LayoutGuard {
public:
    LayoutGuard(const Device& device, vk::PipelineLayout layout)
        : m_device(device)
        , m_layout(layout)
    {
    }
    ~LayoutGuard()
    {
        if (m_layout) {
            m_device.getLogicalDevice().destroyPipelineLayout(m_layout, nullptr, m_device.getDispatcher());
        }
    }
    LayoutGuard(const LayoutGuard&) = delete;
    LayoutGuard& operator=(const LayoutGuard&) = delete;
    vk::PipelineLayout release() noexcept { return std::exchange(m_layout, vk::PipelineLayout()); }

private:
    const Device& m_device;
    vk::PipelineLayout m_layout;
};

} // namespace pipelinecreators

vk::PipelineLayout Device::createPipelineLayout(std::string_view,
                                                const std::vector<std::shared_ptr<DescriptorSetLayout>>& setLayouts,
                                                const std::vector<vk::PushConstantRange>& ranges) const
{
    std::vector<vk::DescriptorSetLayout> handles;
    handles.reserve(setLayouts.size());
    for (const std::shared_ptr<DescriptorSetLayout>& layout : setLayouts) {
        handles.push_back(layout->handle());
    }
    const vk::PipelineLayoutCreateInfo info({}, handles, ranges);
    return m_device->createPipelineLayout(info, nullptr, m_dispatcher);
}

ComputePipeline Device::createComputePipeline(std::string_view name,
                                              const std::vector<DescriptorSetLayoutSpecification>& setLayouts,
                                              std::vector<vk::PushConstantRange>&& ranges,
                                              std::vector<std::string>&& pushConstantNames,
                                              vk::ComputePipelineCreateInfo& info, const glm::uvec3& workGroupSize)
{
    const auto layouts = detail::getOrCreateDescriptorSetLayouts(*this, setLayouts);
    info.layout = createPipelineLayout(name, layouts, ranges);
    pipelinecreators::LayoutGuard guard(*this, info.layout);
    vk::Pipeline pipeline;
    const auto result = static_cast<vk::Result>(m_dispatcher.vkCreateComputePipelines(
        m_device.get(), m_pipelineCache.handle(), 1, reinterpret_cast<const VkComputePipelineCreateInfo*>(&info),
        nullptr, reinterpret_cast<VkPipeline*>(&pipeline)));
    vk::resultCheck(result, "vk::Device::createComputePipeline",
                    {vk::Result::eSuccess, vk::Result::ePipelineCompileRequired});
    m_errorState.notifyProgress();
    ++m_pipelinesCreated;
    setObjectLabel(labelledObject(pipeline), name);
    return ComputePipeline(this, &m_resourceReleaser, pipeline, guard.release(), layouts, setLayouts, workGroupSize,
                           std::move(ranges), std::move(pushConstantNames), name);
}

GraphicsPipeline Device::createGraphicsPipeline(std::string_view name,
                                                const std::vector<DescriptorSetLayoutSpecification>& setLayouts,
                                                std::vector<vk::PushConstantRange>&& ranges,
                                                std::vector<std::string>&& pushConstantNames,
                                                vk::GraphicsPipelineCreateInfo& info)
{
    const auto layouts = detail::getOrCreateDescriptorSetLayouts(*this, setLayouts);
    info.layout = createPipelineLayout(name, layouts, ranges);
    pipelinecreators::LayoutGuard guard(*this, info.layout);
    vk::Pipeline pipeline;
    const auto result = static_cast<vk::Result>(m_dispatcher.vkCreateGraphicsPipelines(
        m_device.get(), m_pipelineCache.handle(), 1, reinterpret_cast<const VkGraphicsPipelineCreateInfo*>(&info),
        nullptr, reinterpret_cast<VkPipeline*>(&pipeline)));
    vk::resultCheck(result, "vk::Device::createGraphicsPipeline",
                    {vk::Result::eSuccess, vk::Result::ePipelineCompileRequired});
    m_errorState.notifyProgress();
    ++m_pipelinesCreated;
    setObjectLabel(labelledObject(pipeline), name);
    return GraphicsPipeline(this, &m_resourceReleaser, pipeline, guard.release(), layouts, setLayouts,
                            std::move(ranges), std::move(pushConstantNames), name);
}

RaytracingPipeline Device::createRaytracingPipeline(std::string_view name,
                                                    const std::vector<DescriptorSetLayoutSpecification>& setLayouts,
                                                    std::vector<vk::PushConstantRange>&& ranges,
                                                    std::vector<std::string>&& pushConstantNames,
                                                    vk::RayTracingPipelineCreateInfoKHR& info)
{
    if (m_dispatcher.vkCreateRayTracingPipelinesKHR == nullptr) {
        throw std::runtime_error("Ray tracing pipelines are not enabled on this device");
    }
    const auto layouts = detail::getOrCreateDescriptorSetLayouts(*this, setLayouts);
    info.layout = createPipelineLayout(name, layouts, ranges);
    pipelinecreators::LayoutGuard guard(*this, info.layout);
    vk::Pipeline pipeline;
    const auto result = static_cast<vk::Result>(
        m_dispatcher.vkCreateRayTracingPipelinesKHR(m_device.get(), VK_NULL_HANDLE, m_pipelineCache.handle(), 1,
                                                    reinterpret_cast<const VkRayTracingPipelineCreateInfoKHR*>(&info),
                                                    nullptr, reinterpret_cast<VkPipeline*>(&pipeline)));
    vk::resultCheck(result, "vk::Device::createRayTracingPipelineKHR",
                    {vk::Result::eSuccess, vk::Result::eOperationDeferredKHR, vk::Result::eOperationNotDeferredKHR,
                     vk::Result::ePipelineCompileRequired});
    m_errorState.notifyProgress();
    ++m_pipelinesCreated;
    setObjectLabel(labelledObject(pipeline), name);
    return RaytracingPipeline(this, &m_resourceReleaser, pipeline, guard.release(), layouts, setLayouts,
                              std::move(ranges), std::move(pushConstantNames), name);
}

RenderPass Device::createRenderPass(std::string_view name, const vk::RenderPassCreateInfo& info)
{
    return RenderPass(name, this, m_device->createRenderPass(info, nullptr, m_dispatcher),
                      RenderPass::CompatibilityOf(info));
}

} // namespace vistrel::renderer::vulkan
