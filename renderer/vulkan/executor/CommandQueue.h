#pragma once

// A queue of the device. Submissions, presents and idle waits catch a lost device, hand it to
// the device's lost-device handling and return normally; other failures throw.

#include "vulkan/device/DeviceTypes.h"
#include "vulkan/memory/TypedResource.h"

namespace vistrel::renderer::vulkan {

class CommandBuffer;
class Fence;

class CommandQueue final : public TypedResource<vk::Queue> {
public:
    CommandQueue() = default;
    CommandQueue(Device* device, vk::Queue queue) noexcept
        : TypedResource(device, queue)
    {
    }
    CommandQueue(CommandQueue&&) noexcept = default;
    CommandQueue& operator=(CommandQueue&&) noexcept = default;
    ~CommandQueue() override = default;

    // Queue 0 of the type's family; throws std::bad_optional_access without such a family.
    static CommandQueue Create(Device* device, QueueType type);

    // One submission: the wait semaphores with one stage mask each, the command buffer when it is
    // valid, the signal semaphores and the fence when it has a device. Throws "vk::Queue::submit".
    void submit(vk::ArrayProxy<const vk::Semaphore> waitSemaphores,
                vk::ArrayProxy<const vk::PipelineStageFlags> waitStages, const CommandBuffer& commandBuffer,
                vk::ArrayProxy<const vk::Semaphore> signalSemaphores, const Fence& fence);
    void submit(const CommandBuffer& commandBuffer, vk::ArrayProxy<const vk::Semaphore> signalSemaphores,
                const Fence& fence);
    // eSuccess or eSuboptimalKHR; eSuccess after a device loss. Other results throw
    // "vk::Queue::presentKHR" (eErrorOutOfDateKHR included).
    vk::Result present(vk::ArrayProxy<const vk::Semaphore> waitSemaphores,
                       vk::ArrayProxy<const vk::SwapchainKHR> swapchains, vk::ArrayProxy<const uint32_t> imageIndices);
    // Waits until the queue is idle and counts the wait on the device; throws "vk::Queue::waitIdle".
    void waitIdle();

    // Queues belong to the device: nothing to release.
    void destroy() noexcept override { destroyResource(); }
    void destroyResource() noexcept {}
};

} // namespace vistrel::renderer::vulkan
