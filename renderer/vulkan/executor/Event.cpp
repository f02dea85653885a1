#include "vulkan/executor/Event.h"

#include "vulkan/device/Device.h"

namespace vistrel::renderer::vulkan {

Event::~Event()
{
    destroyResource();
}

Event Event::Create(Device* device, bool signaled)
{
    Event event(device,
                device->getLogicalDevice().createEvent(vk::EventCreateInfo(), nullptr, device->getDispatcher()));
    if (signaled) {
        event.set();
    }
    return event;
}

void Event::set()
{
    m_device->getLogicalDevice().setEvent(m_handle, m_device->getDispatcher());
}

void Event::reset()
{
    m_device->getLogicalDevice().resetEvent(m_handle, m_device->getDispatcher());
}

vk::Result Event::getStatus() const
{
    const auto result =
        static_cast<vk::Result>(m_device->getDispatcher().vkGetEventStatus(m_device->getLogicalDevice(), m_handle));
    switch (result) {
    case vk::Result::eEventSet:
    case vk::Result::eEventReset:
        return result;
    case vk::Result::eErrorDeviceLost:
        m_device->handleDeviceLostError(vk::DeviceLostError("vk::Device::getEventStatus"), "get event status");
        return result;
    default:
        vk::resultCheck(result, "vk::Device::getEventStatus");
        return result;
    }
}

void Event::destroyResource() noexcept
{
    if (m_device != nullptr && m_handle) {
        m_device->getLogicalDevice().destroyEvent(m_handle, nullptr, m_device->getDispatcher());
    }
    m_handle = nullptr;
}

} // namespace vistrel::renderer::vulkan
