#include "vulkan/memory/BufferResource.h"

#include "rhi/HashCombine.h"

#include "vulkan/memory/BufferView.h"
#include "vulkan/device/Device.h"
#include "vulkan/memory/MemoryPool.h"

namespace vistrel::renderer::vulkan {

size_t BufferResource::KeyHash::operator()(const Key& key) const noexcept
{
    size_t h = std::hash<uint64_t>()(static_cast<uint64_t>(key.format));
    h = rhi::hashCombine(h, std::hash<uint64_t>()(key.offset));
    h = rhi::hashCombine(h, std::hash<uint64_t>()(key.range));
    return h;
}

BufferResource::BufferResource(BufferResource&& other) noexcept
    : TypedMemoryBoundResource(std::move(other))
    , m_size(std::exchange(other.m_size, 0))
    , m_usage(std::exchange(other.m_usage, {}))
    , m_lastUseSubmission(std::exchange(other.m_lastUseSubmission, 0))
    , m_bufferViews(std::move(other.m_bufferViews))
{
}

BufferResource& BufferResource::operator=(BufferResource&& other) noexcept
{
    if (this != &other) {
        destroyMBR(*this);
        m_bufferViews.clear();
        takeOver(std::move(other));
        m_size = std::exchange(other.m_size, 0);
        m_usage = std::exchange(other.m_usage, {});
        m_lastUseSubmission = std::exchange(other.m_lastUseSubmission, 0);
        m_bufferViews = std::move(other.m_bufferViews);
    }
    return *this;
}

BufferResource::~BufferResource()
{
    destroyMBR(*this);
    m_bufferViews.clear();
}

BufferResource BufferResource::CreateWithMemory(Device* device, const char* name, uint64_t size,
                                                vk::BufferUsageFlags usage, vk::MemoryPropertyFlags required,
                                                vk::MemoryPropertyFlags preferred, MemoryPool* pool)
{
    return CreateWithMemory(device, name, size, usage, 0, required, preferred, pool);
}

BufferResource BufferResource::CreateWithMemory(Device* device, const char* name, uint64_t size,
                                                vk::BufferUsageFlags usage, uint64_t alignment,
                                                vk::MemoryPropertyFlags required, vk::MemoryPropertyFlags preferred,
                                                MemoryPool* pool)
{
    const vk::BufferCreateInfo info({}, size, usage, vk::SharingMode::eExclusive);
    MemoryPool& source = pool != nullptr ? *pool : device->getDefaultMemoryPool();
    auto [buffer, allocation] = source.createBuffer(name, info, alignment, required, preferred);
    device->setObjectLabel(Device::labelledObject(buffer), name == nullptr ? "" : name);
    BufferResource made(device, buffer, allocation, size);
    made.m_usage = usage;
    return made;
}

std::shared_ptr<BufferView> BufferResource::getOrCreateBufferView(vk::Format format, uint64_t offset, uint64_t range)
{
    std::shared_ptr<BufferView>& entry = m_bufferViews[Key{format, offset, range}];
    if (!entry) {
        const vk::BufferViewCreateInfo info({}, m_handle, format, offset, range);
        entry = std::make_shared<BufferView>(
            m_device, m_device->getLogicalDevice().createBufferView(info, nullptr, m_device->getDispatcher()));
    }
    return entry;
}

uint64_t BufferResource::getDeviceAddress() const
{
    return getDeviceAddress(m_device, m_handle);
}

uint64_t BufferResource::getDeviceAddress(Device* device, vk::Buffer buffer)
{
    if (device == nullptr || !buffer || device->getDispatcher().vkGetBufferDeviceAddress == nullptr) {
        return 0;
    }
    const vk::BufferDeviceAddressInfo info(buffer);
    return device->getDispatcher().vkGetBufferDeviceAddress(device->getLogicalDevice(),
                                                            reinterpret_cast<const VkBufferDeviceAddressInfo*>(&info));
}

void BufferResource::destroyResource() noexcept
{
    if (m_device == nullptr || !m_handle) {
        return;
    }
    m_bufferViews.clear();
    MemoryPool::DestroyBuffer(m_device, m_handle, m_allocation);
    m_handle = nullptr;
    m_allocation = MemoryAllocation{};
}

} // namespace vistrel::renderer::vulkan
