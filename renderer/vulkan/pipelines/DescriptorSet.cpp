#include "vulkan/pipelines/DescriptorSet.h"

#include "vulkan/pipelines/DescriptorPool.h"
#include "vulkan/device/Device.h"

namespace vistrel::renderer::vulkan {

DescriptorSet::DescriptorSet(Device* device, vk::DescriptorSet set,
                             const std::shared_ptr<DescriptorPool>& pool) noexcept
    : TypedResource(device, set)
    , m_pool(pool)
{
    if (m_pool) {
        m_pool->addLiveSet();
    }
}

DescriptorSet DescriptorSet::Create(Device* device, vk::DescriptorSet set, const std::shared_ptr<DescriptorPool>& pool)
{
    return DescriptorSet(device, set, pool);
}

DescriptorSet::DescriptorSet(DescriptorSet&& other) noexcept
    : TypedResource(std::move(other))
    , m_pool(std::move(other.m_pool))
{
}

DescriptorSet& DescriptorSet::operator=(DescriptorSet&& other) noexcept
{
    if (this != &other) {
        destroyResource();
        TypedResource::operator=(std::move(other));
        m_pool = std::move(other.m_pool);
    }
    return *this;
}

DescriptorSet::~DescriptorSet()
{
    destroyResource();
    m_pool.reset();
}

void DescriptorSet::update(vk::WriteDescriptorSet* writes, size_t count) noexcept
{
    for (size_t i = 0; i < count; ++i) {
        writes[i].dstSet = m_handle;
    }
    applyWrites(writes, count);
}

void DescriptorSet::applyWrites(const vk::WriteDescriptorSet* writes, size_t count) noexcept
{
    m_device->getDispatcher().vkUpdateDescriptorSets(m_device->getLogicalDevice(), static_cast<uint32_t>(count),
                                                     reinterpret_cast<const VkWriteDescriptorSet*>(writes), 0, nullptr);
}

void DescriptorSet::destroyResource() noexcept
{
    if (m_pool && m_device != nullptr && m_handle) {
        m_pool->freeSet(m_handle);
        m_pool->removeLiveSet();
    }
    m_handle = nullptr;
}

} // namespace vistrel::renderer::vulkan
