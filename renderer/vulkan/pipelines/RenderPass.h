#pragma once

// One single-subpass Vulkan render pass, named after the draw call that first needed it. Made by
// the device (`Device::createRenderPass`) and shared through the executor's render-pass cache.
// Beside its handle it keeps what makes render passes compatible in Vulkan's sense (attachment
// formats and sample counts, and which attachments each subpass uses how): a graphics pipeline
// made with one render pass draws in every compatible one, whatever their load and store
// operations and layouts.

#include "vulkan/memory/TypedResource.h"

#include <string>
#include <string_view>
#include <utility>

namespace vistrel::renderer::vulkan {

class RenderPass final : public TypedResource<vk::RenderPass> {
public:
    RenderPass() = default;
    RenderPass(std::string_view name, Device* device, vk::RenderPass renderPass, std::string compatibility = {})
        : TypedResource(device, renderPass)
        , m_name(name)
        , m_compatibility(std::move(compatibility))
    {
    }
    RenderPass(RenderPass&&) noexcept = default;
    RenderPass& operator=(RenderPass&&) noexcept = default;
    ~RenderPass() override;

    const std::string& getName() const noexcept { return m_name; }
    // Equal for compatible render passes (`CompatibilityOf` of their creation info).
    const std::string& compatibility() const noexcept { return m_compatibility; }

    // The attachments' flags, formats and sample counts, per subpass the attachment indices of
    // its input, colour, resolve and depth references, and the dependencies; neither layouts
    // nor load and store operations count.
    static std::string CompatibilityOf(const vk::RenderPassCreateInfo& info);

    void destroy() noexcept override { destroyResource(); }
    void destroyResource() noexcept;

private:
    std::string m_name;
    std::string m_compatibility;
};

} // namespace vistrel::renderer::vulkan
