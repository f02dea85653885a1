#pragma once

// A Vulkan event, set and reset from the host or by recorded commands.

#include "vulkan/memory/TypedResource.h"

namespace vistrel::renderer::vulkan {

class Event final : public TypedResource<vk::Event> {
public:
    Event() = default;
    Event(Device* device, vk::Event event) noexcept
        : TypedResource(device, event)
    {
    }
    Event(Event&&) noexcept = default;
    Event& operator=(Event&&) noexcept = default;
    ~Event() override;

    // Creates the event and sets it when asked; throws "vk::Device::createEvent" or
    // "vk::Device::setEvent" (the event is then destroyed).
    static Event Create(Device* device, bool signaled);

    void set();
    void reset();
    // eEventSet or eEventReset; eErrorDeviceLost after a device loss.
    vk::Result getStatus() const;

    void destroy() noexcept override { destroyResource(); }
    void destroyResource() noexcept;
};

} // namespace vistrel::renderer::vulkan
