#pragma once

// Device memory for buffers and images. Memory is taken from the driver in large blocks
// (vkAllocateMemory) and handed out in pieces; a pool is a list of blocks of one memory type
// and one block size, and every memory type has a default list of its own. Objects that ask for
// it get a block of their own (a dedicated allocation).
//
// The handle and record names follow the general-purpose allocator the rest of the back end
// was written against (VmaAllocator, VmaPool, VmaAllocation, VmaAllocationInfo); only the
// operations the back end uses exist. Every operation answers a vk::Result and throws nothing.
// Thread-safe: one lock serialises all work of an allocator.

#include <vulkan/vulkan.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

namespace vistrel::renderer::vulkan {

class MemoryAllocator;
class MemoryBlockList;
struct MemorySubAllocation;

using VmaAllocator = MemoryAllocator*;
using VmaPool = MemoryBlockList*;
using VmaAllocation = MemorySubAllocation*;

// The intended use of memory, from which the memory type is chosen when no property flags are
// given (only the pool search by buffer usage passes one).
enum class VmaMemoryUsage : uint32_t {
    Unknown = 0,
    GpuOnly = 1,
    CpuOnly = 2,
    CpuToGpu = 3,
    GpuToCpu = 4,
};

// Allocator creation flag: every block may back buffers whose device address is taken.
inline constexpr uint32_t VmaAllocatorCreateBufferDeviceAddress = 0x20;
// Allocation flag: the allocation gets a device-memory block of its own.
inline constexpr uint32_t VmaAllocationCreateDedicatedMemory = 0x1;

// Where an allocation lives, as the allocator reports it.
struct VmaAllocationInfo {
    uint32_t memoryType = 0;
    vk::DeviceMemory deviceMemory;
    vk::DeviceSize offset = 0;
    vk::DeviceSize size = 0;
    void* pMappedData = nullptr;
    void* pUserData = nullptr;
};

// One request for memory. A zero memoryTypeBits admits every type; a null pool takes the
// default list of the chosen type.
struct VmaAllocationCreateInfo {
    uint32_t flags = 0;
    VmaMemoryUsage usage = VmaMemoryUsage::Unknown;
    vk::MemoryPropertyFlags requiredFlags;
    vk::MemoryPropertyFlags preferredFlags;
    uint32_t memoryTypeBits = 0;
    VmaPool pool = nullptr;
    void* pUserData = nullptr;
    float priority = 0.0f;
};

struct VmaPoolCreateInfo {
    uint32_t memoryTypeIndex = 0;
    uint32_t flags = 0;
    vk::DeviceSize blockSize = 0;
    size_t minBlockCount = 0;
    // 0: no limit.
    size_t maxBlockCount = 0;
    float priority = 0.0f;
    vk::DeviceSize minAllocationAlignment = 0;
};

// Statistics of one pool: its blocks and the unused ranges inside them.
struct VmaPoolStatistics {
    vk::DeviceSize blockBytes = 0;
    vk::DeviceSize unusedBytes = 0;
    size_t allocationCount = 0;
    size_t unusedRangeCount = 0;
    vk::DeviceSize unusedRangeSizeMax = 0;
    size_t blockCount = 0;
};

// Statistics of the whole allocator: live allocations and device-memory blocks.
struct VmaTotalStatistics {
    size_t allocationCount = 0;
    vk::DeviceSize allocationBytes = 0;
    size_t blockCount = 0;
    vk::DeviceSize blockBytes = 0;
};

struct VmaAllocatorCreateInfo {
    uint32_t flags = 0;
    vk::PhysicalDevice physicalDevice;
    vk::Device device;
    vk::Instance instance;
    uint32_t vulkanApiVersion = 0;
    // One entry per memory type (may be empty): handle types with which the memory of that
    // type is made exportable.
    std::vector<vk::ExternalMemoryHandleTypeFlags> typeExternalMemoryHandleTypes;
    // The device's function table; must outlive the allocator.
    const vk::DispatchLoaderDynamic* dispatcher = nullptr;
    // Property flags the allocator pretends the memory types do not have (a test seam that
    // makes host-visible memory look device-only, or device-local memory look like host memory).
    vk::MemoryPropertyFlags hiddenMemoryPropertyFlags;
};

class MemoryAllocator {
public:
    static vk::Result Create(const VmaAllocatorCreateInfo& info, std::unique_ptr<MemoryAllocator>& allocator);
    ~MemoryAllocator();
    MemoryAllocator(const MemoryAllocator&) = delete;
    MemoryAllocator& operator=(const MemoryAllocator&) = delete;

    vk::Result allocateMemory(const vk::MemoryRequirements& requirements, const VmaAllocationCreateInfo& request,
                              VmaAllocation* allocation, VmaAllocationInfo* info);
    // Creates the buffer, allocates memory for it (aligned to at least minAlignment) and binds it.
    vk::Result createBuffer(const vk::BufferCreateInfo& bufferInfo, const VmaAllocationCreateInfo& request,
                            vk::DeviceSize minAlignment, vk::Buffer* buffer, VmaAllocation* allocation,
                            VmaAllocationInfo* info);
    vk::Result createImage(const vk::ImageCreateInfo& imageInfo, const VmaAllocationCreateInfo& request,
                           vk::Image* image, VmaAllocation* allocation, VmaAllocationInfo* info);
    void freeMemory(VmaAllocation allocation) noexcept;
    void destroyBuffer(vk::Buffer buffer, VmaAllocation allocation) noexcept;
    void destroyImage(vk::Image image, VmaAllocation allocation) noexcept;

    // Maps the whole block that holds the allocation (once, counted) and answers the address of
    // the allocation's first byte.
    vk::Result mapMemory(VmaAllocation allocation, void** data);
    void unmapMemory(VmaAllocation allocation) noexcept;
    // Flushes a range of the allocation (relative to its start; VK_WHOLE_SIZE for the rest);
    // does nothing for host-coherent memory or an empty range.
    vk::Result flushAllocation(VmaAllocation allocation, vk::DeviceSize offset, vk::DeviceSize size);
    // Makes device writes to a range visible to the host's mapping (the reverse of a flush); does
    // nothing for host-coherent memory or an empty range.
    vk::Result invalidateAllocation(VmaAllocation allocation, vk::DeviceSize offset, vk::DeviceSize size);
    void getAllocationInfo(VmaAllocation allocation, VmaAllocationInfo* info) const;
    bool isDedicated(VmaAllocation allocation) const noexcept;
    // Size of the device-memory block that holds the allocation.
    vk::DeviceSize blockSizeOf(VmaAllocation allocation) const noexcept;

    vk::Result createPool(const VmaPoolCreateInfo& info, VmaPool* pool);
    void destroyPool(VmaPool pool) noexcept;
    void setPoolName(VmaPool pool, const char* name);
    VmaPoolStatistics poolStatistics(VmaPool pool) const;
    VmaTotalStatistics totalStatistics() const;
    static uint32_t poolMemoryTypeIndex(VmaPool pool) noexcept;

    // The best memory type among typeBits for the request; eErrorFeatureNotPresent when none fits.
    vk::Result findMemoryTypeIndex(uint32_t typeBits, const VmaAllocationCreateInfo& request, uint32_t* index) const;
    vk::Result findMemoryTypeIndexForBufferInfo(const vk::BufferCreateInfo& bufferInfo,
                                                const VmaAllocationCreateInfo& request, uint32_t* index) const;
    // The property flags of a memory type as the allocator presents them (hidden flags removed).
    vk::MemoryPropertyFlags memoryTypeProperties(uint32_t memoryTypeIndex) const noexcept;
    const vk::PhysicalDeviceMemoryProperties& memoryProperties() const noexcept { return m_properties; }

    // A device-memory block (internal; public so that allocation records can name it).
    struct Block;

private:
    explicit MemoryAllocator(const VmaAllocatorCreateInfo& info);

    // Allocates under the lock, binds the buffer or image when one is given (a dedicated block
    // names it), and counts the allocation.
    vk::Result allocateAndBind(const vk::MemoryRequirements& requirements, const VmaAllocationCreateInfo& request,
                               vk::Buffer buffer, vk::Image image, VmaAllocation* allocation, VmaAllocationInfo* info);
    vk::Result allocateLocked(const vk::MemoryRequirements& requirements, const VmaAllocationCreateInfo& request,
                              vk::Buffer dedicatedBuffer, vk::Image dedicatedImage, VmaAllocation* allocation);
    vk::Result allocateFromList(MemoryBlockList& list, vk::DeviceSize size, vk::DeviceSize alignment,
                                VmaAllocation* allocation);
    vk::Result allocateDedicated(uint32_t memoryType, vk::DeviceSize size, vk::Buffer buffer, vk::Image image,
                                 VmaPool pool, VmaAllocation* allocation);
    vk::Result allocateBlockMemory(uint32_t memoryType, vk::DeviceSize size, vk::Buffer buffer, vk::Image image,
                                   vk::DeviceMemory* memory);
    std::unique_ptr<Block> makeBlock(uint32_t memoryType, vk::DeviceSize size, vk::Result* result);
    void freeLocked(VmaAllocation allocation) noexcept;
    void fillInfo(VmaAllocation allocation, VmaAllocationInfo* info) const noexcept;
    // The mapped-range of non-coherent host memory that covers a range of the allocation, widened
    // to whole atoms; false when there is nothing to flush or invalidate.
    bool nonCoherentRange(VmaAllocation allocation, vk::DeviceSize offset, vk::DeviceSize size,
                          vk::MappedMemoryRange& range) const noexcept;
    std::vector<uint32_t> candidateTypes(uint32_t typeBits, const VmaAllocationCreateInfo& request) const;
    vk::DeviceSize defaultBlockSize(uint32_t memoryType) const noexcept;

    friend class MemoryBlockList;

    vk::Device m_device;
    const vk::DispatchLoaderDynamic* m_dispatcher;
    vk::PhysicalDeviceMemoryProperties m_properties;
    vk::PhysicalDeviceMemoryProperties m_realProperties;
    vk::DeviceSize m_granularity;
    vk::DeviceSize m_nonCoherentAtomSize;
    bool m_bufferDeviceAddress;
    std::vector<vk::ExternalMemoryHandleTypeFlags> m_externalHandleTypes;

    mutable std::mutex m_mutex;
    std::vector<std::unique_ptr<MemoryBlockList>> m_defaultLists;
    std::vector<std::unique_ptr<MemoryBlockList>> m_pools;
    std::vector<std::unique_ptr<Block>> m_dedicatedBlocks;
    // The records handed out and not yet freed; the allocator's end takes them with it.
    std::unordered_set<MemorySubAllocation*> m_liveRecords;
    size_t m_allocationCount = 0;
    vk::DeviceSize m_allocationBytes = 0;
};

// A list of blocks of one memory type: a named pool or the default list of a memory type.
class MemoryBlockList {
public:
    MemoryBlockList(uint32_t memoryType, vk::DeviceSize blockSize, size_t minBlockCount, size_t maxBlockCount,
                    vk::DeviceSize minAlignment, bool explicitBlockSize);
    ~MemoryBlockList();

    uint32_t memoryType() const noexcept { return m_memoryType; }

private:
    friend class MemoryAllocator;
    uint32_t m_memoryType;
    vk::DeviceSize m_blockSize;
    size_t m_minBlockCount;
    size_t m_maxBlockCount;
    vk::DeviceSize m_minAlignment;
    bool m_explicitBlockSize;
    std::string m_name;
    std::vector<std::unique_ptr<MemoryAllocator::Block>> m_blocks;
};

// The memory type index of a pool (the allocator's vmaGetPoolMemoryTypeIndex counterpart).
uint32_t getVmaPoolMemoryTypeIndex(VmaPool pool) noexcept;

} // namespace vistrel::renderer::vulkan
