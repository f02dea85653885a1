#pragma once

// A Vulkan fence. Waits and status queries never throw for a lost device: the loss is handed
// once to the device (which records it in the renderer's error state), and from then on every
// wait answers false at once.

#include "vulkan/memory/TypedResource.h"

#include <cstdint>

namespace vistrel::renderer::vulkan {

class Fence final : public TypedResource<vk::Fence> {
public:
    Fence() = default;
    Fence(Device* device, vk::Fence fence) noexcept
        : TypedResource(device, fence)
    {
    }
    Fence(Fence&&) noexcept = default;
    Fence& operator=(Fence&&) noexcept = default;
    ~Fence() override;

    // Throws the Vulkan error "vk::Device::createFence".
    static Fence Create(Device* device, bool signaled);

    // True when the fence signalled within the time-out (nanoseconds); false on time-out or
    // after a device loss. Other failures throw "vk::Device::waitForFences".
    bool waitTimeout(uint64_t timeout);
    bool wait();
    // Throws "vk::Device::resetFences".
    void reset();
    void waitAndReset();
    void waitTimeoutAndReset(uint64_t timeout);
    // eSuccess when signalled (or when the wrapper holds no fence), eNotReady when not,
    // eErrorDeviceLost after a device loss.
    vk::Result getStatus() const;

    void destroy() noexcept override { destroyResource(); }
    void destroyResource() noexcept;
};

} // namespace vistrel::renderer::vulkan
