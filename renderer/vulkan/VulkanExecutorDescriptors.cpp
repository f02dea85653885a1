#include "vulkan/VulkanExecutor.h"

#include "vulkan/DescriptorPool.h"
#include "vulkan/DescriptorSet.h"
#include "vulkan/Device.h"

namespace vistrel::renderer::vulkan {

VulkanExecutor::DescriptorAllocator::DescriptorAllocator(std::string_view name, Device& device,
                                                         const DescriptorSetLayoutSpecification& layout)
    : m_name(name)
    , m_device(device)
    , m_layoutSpecification(layout)
{
}

std::shared_ptr<DescriptorSet> VulkanExecutor::DescriptorAllocator::allocateDescriptor(uint32_t variableDescriptorCount)
{
    for (PoolEntry& entry : m_pools) {
        if (entry.availableSets > 0) {
            std::shared_ptr<DescriptorSet> set = DescriptorPool::AllocateDescriptorSet(entry.pool, variableDescriptorCount);
            --entry.availableSets;
            return set;
        }
        if (entry.pool->liveSets() == 0) {
            entry.pool->reset();
            entry.availableSets = SetsPerPool;
            std::shared_ptr<DescriptorSet> set = DescriptorPool::AllocateDescriptorSet(entry.pool, variableDescriptorCount);
            --entry.availableSets;
            return set;
        }
    }
    auto pool = std::make_shared<DescriptorPool>(
        m_device.createDescriptorPool(m_name.c_str(), m_layoutSpecification, SetsPerPool));
    m_pools.push_back(PoolEntry{std::move(pool), SetsPerPool});
    PoolEntry& entry = m_pools.back();
    std::shared_ptr<DescriptorSet> set = DescriptorPool::AllocateDescriptorSet(entry.pool, variableDescriptorCount);
    --entry.availableSets;
    return set;
}

uint32_t VulkanExecutor::DescriptorAllocator::calculateNumAllocatedDescriptors() const noexcept
{
    uint32_t sum = 0;
    for (const PoolEntry& entry : m_pools) {
        sum += SetsPerPool - entry.availableSets;
    }
    return sum;
}

uint32_t VulkanExecutor::DescriptorAllocator::calculateNumAvailableDescriptors() const noexcept
{
    uint32_t sum = 0;
    for (const PoolEntry& entry : m_pools) {
        sum += entry.availableSets;
    }
    return sum;
}

} // namespace vistrel::renderer::vulkan
