#include "vulkan/executor/Fence.h"

#include "vulkan/device/Device.h"

#include <limits>

namespace vistrel::renderer::vulkan {

Fence::~Fence()
{
    destroyResource();
}

Fence Fence::Create(Device* device, bool signaled)
{
    const vk::FenceCreateInfo info(signaled ? vk::FenceCreateFlagBits::eSignaled : vk::FenceCreateFlags());
    return Fence(device, device->getLogicalDevice().createFence(info, nullptr, device->getDispatcher()));
}

void Fence::destroyResource() noexcept
{
    if (m_device != nullptr && m_handle) {
        m_device->getLogicalDevice().destroyFence(m_handle, nullptr, m_device->getDispatcher());
    }
    m_handle = nullptr;
}

bool Fence::waitTimeout(uint64_t timeout)
{
    if (m_device == nullptr || !m_handle || m_device->isDeviceLost()) {
        return false;
    }
    const auto result = static_cast<vk::Result>(m_device->getDispatcher().vkWaitForFences(
        m_device->getLogicalDevice(), 1, reinterpret_cast<const VkFence*>(&m_handle), VK_FALSE, timeout));
    switch (result) {
    case vk::Result::eSuccess:
        return true;
    case vk::Result::eTimeout:
        return false;
    case vk::Result::eErrorDeviceLost:
        m_device->handleDeviceLostError(vk::DeviceLostError("vk::Device::waitForFences"), "wait for fences");
        return false;
    default:
        vk::resultCheck(result, "vk::Device::waitForFences");
        return false;
    }
}

bool Fence::wait()
{
    return waitTimeout(std::numeric_limits<uint64_t>::max());
}

void Fence::reset()
{
    m_device->getLogicalDevice().resetFences(vk::ArrayProxy<const vk::Fence>(m_handle), m_device->getDispatcher());
}

void Fence::waitAndReset()
{
    wait();
    reset();
}

void Fence::waitTimeoutAndReset(uint64_t timeout)
{
    waitTimeout(timeout);
    reset();
}

vk::Result Fence::getStatus() const
{
    if (m_device == nullptr || !m_handle) {
        return vk::Result::eSuccess;
    }
    const auto result =
        static_cast<vk::Result>(m_device->getDispatcher().vkGetFenceStatus(m_device->getLogicalDevice(), m_handle));
    switch (result) {
    case vk::Result::eSuccess:
    case vk::Result::eNotReady:
        return result;
    case vk::Result::eErrorDeviceLost:
        m_device->handleDeviceLostError(vk::DeviceLostError("vk::Device::getFenceStatus"), "get fence status");
        return result;
    default:
        vk::resultCheck(result, "vk::Device::getFenceStatus");
        return result;
    }
}

} // namespace vistrel::renderer::vulkan
