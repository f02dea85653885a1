#pragma once

// The executor's cache of single-subpass render passes, one per combination of attachment
// formats, sample counts, current and final layouts and load and store operations, for texture
// render targets and for the swapchain image. A texture target whose texture has no device
// image is left out of keys and attachments. Entries live until the cache goes; a hit also
// compares the attachment descriptions in full. Render thread only, no lock.

#include "vulkan/pipelines/RenderPass.h"

#include "rhi/AttachmentLoadStoreFlags.h"
#include "rhi/DrawCall.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace vistrel::renderer::vulkan {

class Device;
class SwapchainImageResource;

class RenderPassCache {
public:
    using LoadStoreFlags = std::array<rhi::AttachmentLoadStoreFlags, rhi::DrawCall::MaxRenderTargets>;

    // One attachment as it enters the key and the render pass.
    struct Attachment {
        vk::Format format = vk::Format::eUndefined;
        vk::ImageLayout currentLayout = vk::ImageLayout::eUndefined;
        vk::ImageLayout finalLayout = vk::ImageLayout::eUndefined;
        vk::SampleCountFlagBits samples = vk::SampleCountFlagBits::e1;
        // The Vulkan operations: every value that does not care gives one key. Loading an image
        // whose contents are undefined does not care either (Vulkan refuses a load from the
        // undefined layout).
        vk::AttachmentLoadOp loadOp = vk::AttachmentLoadOp::eLoad;
        vk::AttachmentStoreOp storeOp = vk::AttachmentStoreOp::eStore;
        vk::AttachmentLoadOp stencilLoadOp = vk::AttachmentLoadOp::eLoad;
        vk::AttachmentStoreOp stencilStoreOp = vk::AttachmentStoreOp::eStore;
        bool operator==(const Attachment&) const = default;
    };

    explicit RenderPassCache(Device& device)
        : m_device(device)
    {
    }

    // The cached render pass for the targets, or a new one named `name`; a failed creation
    // throws and stores nothing.
    std::shared_ptr<RenderPass> getSuitableRenderpass(std::string_view name, const rhi::DrawCall::Targets& targets,
                                                      const LoadStoreFlags& flags);
    // The same for the swapchain image, with the operations of `flags`.
    std::shared_ptr<RenderPass> getSuitableRenderpass(std::string_view name, const SwapchainImageResource& image,
                                                      const rhi::AttachmentLoadStoreFlags& flags);

    static uint64_t HashRenderTargets(const rhi::DrawCall::Targets& targets, const LoadStoreFlags& flags);
    static uint64_t HashRenderTargets(const SwapchainImageResource& image, const rhi::AttachmentLoadStoreFlags& flags);

    std::shared_ptr<RenderPass> createRenderPassForTargets(std::string_view name, const rhi::DrawCall::Targets& targets,
                                                           const LoadStoreFlags& flags);
    std::shared_ptr<RenderPass> createRenderPassForTargets(std::string_view name, const SwapchainImageResource& image,
                                                           const rhi::AttachmentLoadStoreFlags& flags);

    // The attachments of the texture targets that have a device image, in slot order.
    static std::vector<Attachment> TextureAttachments(const rhi::DrawCall::Targets& targets,
                                                      const LoadStoreFlags& flags);
    static Attachment SwapchainAttachment(const SwapchainImageResource& image,
                                          const rhi::AttachmentLoadStoreFlags& flags);

    size_t size() const noexcept;

private:
    static uint64_t hashAttachments(const std::vector<Attachment>& attachments, bool swapchain);
    std::shared_ptr<RenderPass> lookUpOrCreate(std::string_view name, std::vector<Attachment>&& attachments,
                                               bool swapchain);
    std::shared_ptr<RenderPass> create(std::string_view name, const std::vector<Attachment>& attachments);

    Device& m_device;
    std::map<uint64_t, std::vector<std::pair<std::vector<Attachment>, std::shared_ptr<RenderPass>>>> m_renderPasses;
};

} // namespace vistrel::renderer::vulkan
