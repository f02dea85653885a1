/*
 * Answers format and memory budget queries and makes the objects that the renderer builds on a
 * device. Format answers and descriptor set layouts are cached in the device, so a repeated
 * request costs a lookup instead of a driver call. The create methods mostly pass the device and
 * their arguments to the Create function of the type concerned, adding a default where needed.
 * Descriptor pools go through the layout cache first, so pools with equal specifications share one
 * layout.
 */
#include "vulkan/device/Device.h"

#include "rhi/HashCombine.h"

#include "vulkan/memory/BufferResource.h"
#include "vulkan/pipelines/DescriptorPool.h"
#include "vulkan/pipelines/DescriptorSetLayout.h"
#include "vulkan/pipelines/DescriptorSetLayoutSpecification.h"
#include "vulkan/executor/Event.h"
#include "vulkan/executor/Fence.h"
#include "vulkan/pipelines/Framebuffer.h"
#include "vulkan/executor/QueryPool.h"
#include "vulkan/pipelines/Sampler.h"
#include "vulkan/executor/Semaphore.h"

#include <functional>

namespace vistrel::renderer::vulkan {

// Mixes in all four fields that getImageFormatProperties() puts into a key. A field added to the
// key should be added here too, or keys that differ only in it will share a hash.
size_t Device::ImageFormatKeyHash::operator()(const ImageFormatKey& key) const noexcept
{
    uint64_t h = static_cast<uint64_t>(static_cast<int64_t>(key.format));
    h = rhi::hashCombine(h, static_cast<uint64_t>(static_cast<int64_t>(key.type)));
    h = rhi::hashCombine(h, static_cast<uint64_t>(static_cast<int64_t>(key.tiling)));
    h = rhi::hashCombine(h, static_cast<VkImageUsageFlags>(key.usage));
    return static_cast<size_t>(h);
}

vk::FormatProperties Device::getFormatProperties(vk::Format format) const
{
    // The answer is fixed for a given physical device, so the format alone is enough as the key.
    const auto found = m_formatPropertiesCache.find(format);
    if (found != m_formatPropertiesCache.end()) {
        return found->second;
    }
    const vk::FormatProperties properties = m_physicalDevice.getFormatProperties(format, m_instanceDispatcher);
    m_formatPropertiesCache.emplace(format, properties);
    return properties;
}

// An all-zero result means the combination cannot be used; callers can test a limit such as the
// maximum extent for zero. Failures are cached like successes, so an unsupported combination is
// put to the driver only once.
vk::ImageFormatProperties Device::getImageFormatProperties(vk::Format format, vk::ImageType type,
                                                           vk::ImageTiling tiling, vk::ImageUsageFlags usage) const
{
    const ImageFormatKey key{format, type, tiling, usage};
    const auto found = m_imageFormatCache.find(key);
    if (found != m_imageFormatCache.end()) {
        return found->second;
    }
    vk::ImageFormatProperties properties;
    if (!usage) {
        // Not a valid question to the driver: no image is made without a usage.
        m_imageFormatCache.emplace(key, properties);
        return properties;
    }
    // The C function reports an unsupported format as a result code, where the C++ wrapper would
    // throw. The 0 stands for no create flags, so the answer does not cover images that need some,
    // such as cube maps.
    const auto result = static_cast<vk::Result>(m_instanceDispatcher.vkGetPhysicalDeviceImageFormatProperties(
        m_physicalDevice, static_cast<VkFormat>(format), static_cast<VkImageType>(type),
        static_cast<VkImageTiling>(tiling), static_cast<VkImageUsageFlags>(usage), 0,
        reinterpret_cast<VkImageFormatProperties*>(&properties)));
    if (result != vk::Result::eSuccess) {
        // Drops whatever the failed call may have left in the structure.
        properties = vk::ImageFormatProperties();
    }
    m_imageFormatCache.emplace(key, properties);
    return properties;
}

// Returns a pair of zeros when the budget cannot be known, so a zero budget must not be read as
// full memory. The numbers are queried afresh on each call and m_memoryBudget is left alone.
std::pair<uint64_t, uint64_t> Device::getTotalMemoryBudgetAndUsage() const
{
    if (!m_physicalDevice || !m_hasMemoryBudget
        || m_instanceDispatcher.vkGetPhysicalDeviceMemoryProperties2 == nullptr) {
        return {0, 0};
    }
    vk::PhysicalDeviceMemoryProperties2 properties;
    vk::PhysicalDeviceMemoryBudgetPropertiesEXT budget;
    properties.pNext = &budget;
    m_instanceDispatcher.vkGetPhysicalDeviceMemoryProperties2(
        m_physicalDevice, reinterpret_cast<VkPhysicalDeviceMemoryProperties2*>(&properties));
    uint64_t totalBudget = 0;
    uint64_t totalUsage = 0;
    for (uint32_t i = 0; i < properties.memoryProperties.memoryHeapCount; ++i) {
        // Only device-local heaps are summed. With a local heap of budget 8 and usage 2 beside a
        // system heap of budget 16 and usage 5, the result is 8 and 2.
        if (properties.memoryProperties.memoryHeaps[i].flags & vk::MemoryHeapFlagBits::eDeviceLocal) {
            totalBudget += budget.heapBudget[i];
            totalUsage += budget.heapUsage[i];
        }
    }
    return {totalBudget, totalUsage};
}

vk::MemoryPropertyFlags Device::determineMemoryPropertiesFromAllocation(const VmaAllocationInfo& info) const
{
    // Without an allocator the answer is an empty set of flags, which reads as neither host
    // visible nor device local.
    return m_allocator ? m_allocator->memoryTypeProperties(info.memoryType) : vk::MemoryPropertyFlags();
}

// Callers share ownership of the result with the cache, which keeps a layout until cleanup()
// clears it. Since layouts belong to the device, no caller may hold on to one past the device's
// end.
std::shared_ptr<DescriptorSetLayout>
Device::getOrCreateDescriptorSetLayout(const DescriptorSetLayoutSpecification& spec)
{
    uint64_t key = 0x9e3779b9ull;
    for (const vk::DescriptorSetLayoutBinding& binding : spec.bindings()) {
        // Each binding gets a hash of its own, which is then folded into the key, so the number of
        // bindings also shapes the result.
        uint64_t bindingHash = 0x9e3779b9ull;
        bindingHash = rhi::hashCombine(bindingHash, binding.binding);
        bindingHash = rhi::hashCombine(bindingHash, static_cast<uint64_t>(binding.descriptorType));
        bindingHash = rhi::hashCombine(bindingHash, binding.descriptorCount);
        bindingHash = rhi::hashCombine(bindingHash, static_cast<VkShaderStageFlags>(binding.stageFlags));
        // Immutable samplers enter by the address of their array, not by content: equal samplers
        // in two arrays lead to two separate layouts.
        bindingHash = rhi::hashCombine(bindingHash, reinterpret_cast<uintptr_t>(binding.pImmutableSamplers));
        key = rhi::hashCombine(key, bindingHash);
    }
    key = rhi::hashCombine(key, spec.getHash());

    // The key alone could collide: a hit must also describe the same bindings and flags.
    auto [first, last] = m_descriptorSetLayoutCache.equal_range(key);
    // Entries filed under one key are compared in full. If two specifications with different
    // bindings happened to share a key, the second would fail this test and get its own layout.
    for (auto it = first; it != last; ++it) {
        if (it->second.bindings == spec.bindings() && it->second.flags == spec.bindingFlags()) {
            return it->second.layout;
        }
    }
    // The flags run parallel to the bindings: entry i applies to binding entry i, so both lists
    // must have the same length unless the flags are empty.
    vk::DescriptorSetLayoutBindingFlagsCreateInfo flagsInfo(spec.bindingFlags());
    // Vulkan demands this layout flag as soon as one binding uses update after bind, and sets of
    // such a layout must come from a pool created for it.
    vk::DescriptorSetLayoutCreateInfo info(spec.hasUpdateAfterBind()
                                               ? vk::DescriptorSetLayoutCreateFlagBits::eUpdateAfterBindPool
                                               : vk::DescriptorSetLayoutCreateFlags(),
                                           spec.bindings(), &flagsInfo);
    auto layout =
        std::make_shared<DescriptorSetLayout>(this, m_device->createDescriptorSetLayout(info, nullptr, m_dispatcher));
    // Stores the bindings and flags beside the layout, because the comparison above needs them on
    // later hits.
    m_descriptorSetLayoutCache.emplace(key, CachedDescriptorSetLayout{spec.bindings(), spec.bindingFlags(), layout});
    return layout;
}

BufferResource Device::createBufferWithMemory(const char* name, uint64_t size, vk::BufferUsageFlags usage,
                                              vk::MemoryPropertyFlags required, vk::MemoryPropertyFlags preferred,
                                              MemoryPool* pool)
{
    // Transfer destination is added to whatever usage the caller gives, so the buffer can be
    // filled by a copy. The 0 means that no particular alignment is requested.
    return BufferResource::CreateWithMemory(this, name, size, usage | vk::BufferUsageFlagBits::eTransferDst, 0,
                                            required, preferred, pool);
}

BufferResource Device::createAlignedBufferWithMemory(const char* name, uint64_t size, vk::BufferUsageFlags usage,
                                                     uint64_t alignment, vk::MemoryPropertyFlags required,
                                                     vk::MemoryPropertyFlags preferred, MemoryPool* pool)
{
    // Differs from createBufferWithMemory() only in passing on the caller's alignment.
    return BufferResource::CreateWithMemory(this, name, size, usage | vk::BufferUsageFlagBits::eTransferDst, alignment,
                                            required, preferred, pool);
}

CommandPool Device::createCommandPool(QueueType type, bool transient, bool resetCommandBuffer)
{
    return CommandPool::Create(this, type, transient, resetCommandBuffer);
}

CommandQueue Device::createCommandQueue(QueueType type)
{
    return CommandQueue::Create(this, type);
}

Semaphore Device::createSemaphore()
{
    return Semaphore::Create(this);
}

// The name is accepted but not used, as in the event, query pool and descriptor pool variants.
Fence Device::createFence(const char*, bool signaled)
{
    return Fence::Create(this, signaled);
}

Event Device::createEvent(const char*, bool signaled)
{
    return Event::Create(this, signaled);
}

QueryPool Device::createQueryPool(const char*, vk::QueryType type, uint32_t count)
{
    return QueryPool::Create(this, type, count);
}

// Asks for a new sampler on each call; m_samplerCache is not consulted in this method.
Sampler Device::createSampler(vk::Filter minFilter, vk::Filter magFilter, vk::SamplerAddressMode addressU,
                              vk::SamplerAddressMode addressV, vk::SamplerAddressMode addressW,
                              vk::SamplerMipmapMode mipmapMode, float maxAnisotropy, int32_t maxLod, bool compareEnable,
                              vk::CompareOp compareOp)
{
    return Sampler::Create(this, minFilter, magFilter, addressU, addressV, addressW, mipmapMode, maxAnisotropy, maxLod,
                           compareEnable, compareOp);
}

DescriptorPool Device::createDescriptorPool(const char*, const DescriptorSetLayoutSpecification& spec, uint32_t maxSets)
{
    // The layout is looked up or created first and handed to the pool along with the
    // specification.
    return DescriptorPool::Create(this, spec, getOrCreateDescriptorSetLayout(spec), maxSets);
}

Framebuffer Device::createFramebuffer(vk::RenderPass renderPass, vk::Extent2D extent,
                                      const std::vector<std::shared_ptr<ImageView>>& attachments)
{
    return Framebuffer::Create(this, renderPass, extent, attachments);
}

// This overload describes the memory by its intended use and buffer usage.
MemoryPool Device::createVmaPool(VmaMemoryUsage usage, MemoryAmount blockSize, MemoryAmount initialSize,
                                 const char* name, vk::BufferUsageFlags bufferUsage,
                                 vk::DeviceSize minAllocationAlignment)
{
    return MemoryPool::Create(this, usage, blockSize, initialSize, name, bufferUsage, minAllocationAlignment);
}

// Here the caller names the memory type directly, so no usage is passed; the index must be valid
// for this physical device.
MemoryPool Device::createVmaPool(MemoryAmount blockSize, MemoryAmount initialSize, const char* name,
                                 uint32_t memoryTypeIndex, vk::DeviceSize minAllocationAlignment)
{
    return MemoryPool::Create(this, blockSize, initialSize, name, memoryTypeIndex, minAllocationAlignment);
}

} // namespace vistrel::renderer::vulkan
