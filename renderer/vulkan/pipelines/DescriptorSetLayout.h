#pragma once

// A Vulkan descriptor set layout, created and cached by the device per description.

#include "vulkan/memory/TypedResource.h"

namespace vistrel::renderer::vulkan {

class DescriptorSetLayout final : public TypedResource<vk::DescriptorSetLayout> {
public:
    DescriptorSetLayout() = default;
    DescriptorSetLayout(Device* device, vk::DescriptorSetLayout layout) noexcept
        : TypedResource(device, layout)
    {
    }
    DescriptorSetLayout(DescriptorSetLayout&&) noexcept = default;
    DescriptorSetLayout& operator=(DescriptorSetLayout&&) noexcept = default;
    ~DescriptorSetLayout() override;

    void destroy() noexcept override { destroyResource(); }
    void destroyResource() noexcept;
};

} // namespace vistrel::renderer::vulkan
