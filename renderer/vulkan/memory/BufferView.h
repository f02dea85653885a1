#pragma once

// A texel view of a buffer range.

#include "vulkan/memory/TypedResource.h"

namespace vistrel::renderer::vulkan {

class BufferView final : public TypedResource<vk::BufferView> {
public:
    BufferView() = default;
    BufferView(Device* device, vk::BufferView view) noexcept
        : TypedResource(device, view)
    {
    }
    BufferView(BufferView&&) noexcept = default;
    BufferView& operator=(BufferView&&) noexcept = default;
    ~BufferView() override;

    void destroy() noexcept override { destroyResource(); }
    void destroyResource() noexcept;
};

} // namespace vistrel::renderer::vulkan
