#include "vulkan/pipelines/RenderPass.h"

#include "vulkan/device/Device.h"
#include "vulkan/pipelines/PipelineKey.h"

namespace vistrel::renderer::vulkan {

namespace {

void addReferences(PipelineKey& key, uint32_t count, const vk::AttachmentReference* references)
{
    key.add(count);
    for (uint32_t i = 0; references != nullptr && i < count; ++i) {
        key.add(references[i].attachment);
    }
}

} // namespace

std::string RenderPass::CompatibilityOf(const vk::RenderPassCreateInfo& info)
{
    PipelineKey key;
    key.add(info.attachmentCount);
    for (uint32_t i = 0; i < info.attachmentCount; ++i) {
        key.add(info.pAttachments[i].flags).add(info.pAttachments[i].format).add(info.pAttachments[i].samples);
    }
    key.add(info.subpassCount);
    for (uint32_t i = 0; i < info.subpassCount; ++i) {
        const vk::SubpassDescription& subpass = info.pSubpasses[i];
        key.add(subpass.flags).add(subpass.pipelineBindPoint);
        addReferences(key, subpass.inputAttachmentCount, subpass.pInputAttachments);
        addReferences(key, subpass.colorAttachmentCount, subpass.pColorAttachments);
        addReferences(key, subpass.pResolveAttachments != nullptr ? subpass.colorAttachmentCount : 0,
                      subpass.pResolveAttachments);
        addReferences(key, subpass.pDepthStencilAttachment != nullptr ? 1 : 0, subpass.pDepthStencilAttachment);
    }
    // Beyond these, compatible render passes are identical: their dependencies count in full.
    key.add(info.flags).add(info.dependencyCount);
    for (uint32_t i = 0; i < info.dependencyCount; ++i) {
        const vk::SubpassDependency& dependency = info.pDependencies[i];
        key.add(dependency.srcSubpass).add(dependency.dstSubpass).add(dependency.srcStageMask);
        key.add(dependency.dstStageMask).add(dependency.srcAccessMask).add(dependency.dstAccessMask);
        key.add(dependency.dependencyFlags);
    }
    return key.bytes();
}

RenderPass::~RenderPass()
{
    destroyResource();
}

void RenderPass::destroyResource() noexcept
{
    if (m_device != nullptr && m_handle) {
        cleanup();
        m_device->getLogicalDevice().destroyRenderPass(m_handle, nullptr, m_device->getDispatcher());
    }
    m_handle = nullptr;
}

} // namespace vistrel::renderer::vulkan
