#include "vulkan/memory/ExportableResources.h"

#include "vulkan/device/Device.h"
#include "vulkan/device/ExtensionNames.h"

#include <stdexcept>

namespace vistrel::renderer::vulkan {

void configureDeviceForCudaInteropExport(Device& device) noexcept
{
    device.setCudaInteropExport(true);
}

ExportedMemory exportMemory(const Device& device, const MemoryAllocation& allocation)
{
    ExportedMemory exported;
    const auto& dispatcher = device.getDispatcher();
    const bool exportable = device.isCudaInteropExport()
                            && device.getEnabledDeviceExtensions().contains(
                                detail::getExtensionName(ExtensionSupportFlagBits::ExternalMemory))
                            && (allocation.memoryProperties & vk::MemoryPropertyFlagBits::eDeviceLocal)
                            && allocation.deviceMemory && dispatcher.vkGetMemoryFdKHR != nullptr;
    if (!exportable) {
        return exported;
    }
    const vk::MemoryGetFdInfoKHR info(allocation.deviceMemory, vk::ExternalMemoryHandleTypeFlagBits::eOpaqueFd);
    const auto result = static_cast<vk::Result>(dispatcher.vkGetMemoryFdKHR(
        device.getLogicalDevice(), reinterpret_cast<const VkMemoryGetFdInfoKHR*>(&info), &exported.fd));
    vk::resultCheck(result, "vk::Device::getMemoryFdKHR");
    exported.offset = allocation.offset;
    exported.size = allocation.deviceSize;
    return exported;
}

ExportableImageResource
ExportableImageResource::CreateWithMemory(Device* device, const char* name, vk::Extent3D extent, uint32_t mipLevels,
                                          uint32_t arrayLayers, vk::Format format, vk::ImageTiling tiling,
                                          vk::SampleCountFlagBits samples, vk::ImageUsageFlags usage,
                                          vk::ImageCreateFlags createFlags, vk::MemoryPropertyFlags required,
                                          vk::MemoryPropertyFlags preferred, MemoryPool* pool, bool dedicated)
{
    return ExportableImageResource(ImageResource::CreateWithMemory(device, name, extent, mipLevels, arrayLayers, format,
                                                                   tiling, samples, usage, createFlags, required,
                                                                   preferred, pool, dedicated));
}

ExportableBufferResource ExportableBufferResource::CreateWithMemory(Device* device, const char* name, uint64_t size,
                                                                    vk::BufferUsageFlags usage,
                                                                    vk::MemoryPropertyFlags required,
                                                                    vk::MemoryPropertyFlags preferred, MemoryPool* pool)
{
    return ExportableBufferResource(
        BufferResource::CreateWithMemory(device, name, size, usage, required, preferred, pool));
}

ExportableSemaphore ExportableSemaphore::Create(Device* device)
{
    if (!device->getEnabledDeviceExtensions().contains(
            detail::getExtensionName(ExtensionSupportFlagBits::ExternalSemaphore))) {
        throw std::runtime_error("An exportable semaphore needs the external semaphore extension, which the device "
                                 "has not enabled");
    }
    const vk::ExportSemaphoreCreateInfo exportInfo(vk::ExternalSemaphoreHandleTypeFlagBits::eOpaqueFd);
    const vk::SemaphoreCreateInfo info({}, &exportInfo);
    return ExportableSemaphore(device,
                               device->getLogicalDevice().createSemaphore(info, nullptr, device->getDispatcher()));
}

ExportableImageResource
Device::createImageWithExportableMemory(const char* name, const vk::Extent3D& extent, uint32_t mipLevels,
                                        uint32_t arrayLayers, vk::Format format, vk::ImageTiling tiling,
                                        vk::SampleCountFlagBits samples, vk::ImageUsageFlags usage,
                                        vk::ImageCreateFlags createFlags, vk::MemoryPropertyFlags required,
                                        vk::MemoryPropertyFlags preferred, MemoryPool* pool, bool dedicated)
{
    return ExportableImageResource::CreateWithMemory(this, name, extent, mipLevels, arrayLayers, format, tiling,
                                                     samples, usage, createFlags, required, preferred, pool, dedicated);
}

ExportableBufferResource Device::createBufferWithExportableMemory(const char* name, uint64_t size,
                                                                  vk::BufferUsageFlags usage,
                                                                  vk::MemoryPropertyFlags required,
                                                                  vk::MemoryPropertyFlags preferred, MemoryPool* pool)
{
    return ExportableBufferResource::CreateWithMemory(this, name, size, usage, required, preferred, pool);
}

ExportableSemaphore Device::createExportableSemaphore()
{
    return ExportableSemaphore::Create(this);
}

} // namespace vistrel::renderer::vulkan
