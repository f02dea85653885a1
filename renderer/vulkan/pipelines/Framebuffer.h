#pragma once

// A framebuffer of a render pass. It keeps no reference to its attachments: the caller keeps
// the image views alive as long as the framebuffer.

#include "vulkan/memory/TypedResource.h"

#include <memory>
#include <vector>

namespace vistrel::renderer::vulkan {

class ImageView;

class Framebuffer final : public TypedResource<vk::Framebuffer> {
public:
    Framebuffer() = default;
    Framebuffer(Device* device, vk::Framebuffer framebuffer) noexcept
        : TypedResource(device, framebuffer)
    {
    }
    Framebuffer(Framebuffer&&) noexcept = default;
    Framebuffer& operator=(Framebuffer&&) noexcept = default;
    ~Framebuffer() override;

    // One layer; throws "vk::Device::createFramebuffer".
    static Framebuffer Create(Device* device, vk::RenderPass renderPass, const vk::Extent2D& extent,
                              const std::vector<std::shared_ptr<ImageView>>& attachments);

    void destroy() noexcept override { destroyResource(); }
    void destroyResource() noexcept;
};

} // namespace vistrel::renderer::vulkan
