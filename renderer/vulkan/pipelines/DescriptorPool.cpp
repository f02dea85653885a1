#include "vulkan/pipelines/DescriptorPool.h"

#include "vulkan/pipelines/DescriptorSet.h"
#include "vulkan/pipelines/DescriptorSetLayout.h"
#include "vulkan/pipelines/DescriptorSetLayoutSpecification.h"
#include "vulkan/device/Device.h"

namespace vistrel::renderer::vulkan {

DescriptorPool::DescriptorPool(Device* device, vk::DescriptorPool pool, std::shared_ptr<DescriptorSetLayout> layout,
                               bool hasVariableBindingSize, bool freesSets) noexcept
    : TypedResource(device, pool)
    , m_layout(std::move(layout))
    , m_hasVariableBindingSize(hasVariableBindingSize)
    , m_freesSets(freesSets)
{
}

DescriptorPool::DescriptorPool(DescriptorPool&& other) noexcept
    : TypedResource(std::move(other))
    , m_layout(std::move(other.m_layout))
    , m_hasVariableBindingSize(other.m_hasVariableBindingSize)
    , m_freesSets(other.m_freesSets)
    , m_liveSets(std::exchange(other.m_liveSets, 0))
{
}

DescriptorPool& DescriptorPool::operator=(DescriptorPool&& other) noexcept
{
    if (this != &other) {
        destroyResource();
        TypedResource::operator=(std::move(other));
        m_layout = std::move(other.m_layout);
        m_hasVariableBindingSize = other.m_hasVariableBindingSize;
        m_freesSets = other.m_freesSets;
        m_liveSets = std::exchange(other.m_liveSets, 0);
    }
    return *this;
}

DescriptorPool::~DescriptorPool()
{
    destroyResource();
}

DescriptorPool DescriptorPool::Create(Device* device, const DescriptorSetLayoutSpecification& description,
                                      const std::shared_ptr<DescriptorSetLayout>& layout, uint32_t maxSets)
{
    std::vector<vk::DescriptorPoolSize> sizes;
    for (const vk::DescriptorSetLayoutBinding& binding : description.bindings()) {
        sizes.emplace_back(binding.descriptorType, binding.descriptorCount * maxSets);
    }
    const bool freesSets = description.hasVariableBindingSize();
    vk::DescriptorPoolCreateFlags flags;
    if (description.hasUpdateAfterBind()) {
        flags |= vk::DescriptorPoolCreateFlagBits::eUpdateAfterBind;
    }
    if (freesSets) {
        flags |= vk::DescriptorPoolCreateFlagBits::eFreeDescriptorSet;
    }
    const vk::DescriptorPoolCreateInfo info(flags, maxSets, sizes);
    return DescriptorPool(device,
                          device->getLogicalDevice().createDescriptorPool(info, nullptr, device->getDispatcher()),
                          layout, description.hasVariableBindingSize(), freesSets);
}

void DescriptorPool::freeSet(vk::DescriptorSet set) noexcept
{
    if (m_freesSets && m_device != nullptr && m_handle && set) {
        const VkDescriptorSet handle = set;
        m_device->getDispatcher().vkFreeDescriptorSets(m_device->getLogicalDevice(), m_handle, 1, &handle);
    }
}

std::shared_ptr<DescriptorSet> DescriptorPool::AllocateDescriptorSet(const std::shared_ptr<DescriptorPool>& pool,
                                                                     uint32_t variableCount)
{
    Device* device = pool->m_device;
    const vk::DescriptorSetLayout layout = pool->m_layout->handle();
    vk::DescriptorSetAllocateInfo info(pool->m_handle, 1, &layout);
    const vk::DescriptorSetVariableDescriptorCountAllocateInfo countInfo(1, &variableCount);
    if (pool->m_hasVariableBindingSize && variableCount != 0) {
        info.pNext = &countInfo;
    }
    VkDescriptorSet set = VK_NULL_HANDLE;
    const auto result = static_cast<vk::Result>(device->getDispatcher().vkAllocateDescriptorSets(
        device->getLogicalDevice(), reinterpret_cast<const VkDescriptorSetAllocateInfo*>(&info), &set));
    vk::resultCheck(result, "vk::Device::allocateDescriptorSets");
    return std::make_shared<DescriptorSet>(device, vk::DescriptorSet(set), pool);
}

void DescriptorPool::reset() noexcept
{
    if (m_device != nullptr && m_handle) {
        m_device->getDispatcher().vkResetDescriptorPool(m_device->getLogicalDevice(), m_handle, 0);
    }
}

void DescriptorPool::destroyResource() noexcept
{
    if (m_device != nullptr && m_handle) {
        m_device->getLogicalDevice().destroyDescriptorPool(m_handle, nullptr, m_device->getDispatcher());
    }
    m_handle = nullptr;
}

} // namespace vistrel::renderer::vulkan
