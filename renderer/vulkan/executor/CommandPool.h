#pragma once

// A Vulkan command pool for the queue family of one queue type.

#include "vulkan/device/DeviceTypes.h"
#include "vulkan/memory/TypedResource.h"

#include <vector>

namespace vistrel::renderer::vulkan {

class CommandBuffer;

class CommandPool final : public TypedResource<vk::CommandPool> {
public:
    CommandPool() = default;
    CommandPool(Device* device, vk::CommandPool pool) noexcept
        : TypedResource(device, pool)
    {
    }
    CommandPool(CommandPool&&) noexcept = default;
    CommandPool& operator=(CommandPool&&) noexcept = default;
    ~CommandPool() override;

    // Throws "vk::Device::createCommandPool", or std::bad_optional_access when the device found
    // no family for the type.
    static CommandPool Create(Device* device, QueueType type, bool transient, bool resetCommandBuffer);

    // Primary buffers, not recording; throws "vk::Device::allocateCommandBuffers".
    CommandBuffer allocateCommandBuffer();
    std::vector<CommandBuffer> allocateCommandBuffers(uint32_t count);

    void destroy() noexcept override { destroyResource(); }
    void destroyResource() noexcept;
};

} // namespace vistrel::renderer::vulkan
