#pragma once

// The renderer's handle on one source of device memory: a named pool of the memory allocator
// with its own memory type and block size, or (without a pool handle) the allocator's default
// lists. It creates buffers and images with their memory, keeps the pool's size and block count
// for the GPU memory tracker, and writes a detailed report before a failed allocation is thrown.
//
// No lock of its own: the allocator serialises itself, but the recorded size and block count are
// plain fields, so callers that use one pool from several threads serialise those calls.

#include "vulkan/memory/MemoryAllocation.h"
#include "vulkan/memory/TypedResource.h"

#include "foundation/MemorySize.h"
#include "rhi/GPUMemoryPool.h"

#include <cstdint>
#include <utility>

namespace vistrel::renderer::vulkan {

class MemoryPool final : public TypedResource<VmaPool>, public rhi::GPUMemoryPool {
public:
    MemoryPool() = default;
    // A pool over the device with no allocator pool of its own: the device's default pool.
    explicit MemoryPool(Device* device) noexcept
        : TypedResource(device, nullptr)
    {
    }
    MemoryPool(Device* device, VmaPool pool, uint32_t memoryTypeIndex, vk::DeviceSize estimatedSize,
               uint64_t blockCount) noexcept;
    MemoryPool(MemoryPool&& other) noexcept;
    MemoryPool& operator=(MemoryPool&& other) noexcept;
    ~MemoryPool() override;

    // A pool of that memory type with ceil(initialSize / blockSize) blocks reserved at once.
    // Throws "vma pool creation failed for pool <name>" after an error line.
    static MemoryPool Create(Device* device, MemoryAmount blockSize, MemoryAmount initialSize, const char* name,
                             uint32_t memoryTypeIndex, vk::DeviceSize minAllocationAlignment);
    // The same for the memory type the allocator chooses for buffers of that usage; throws
    // "memory type index could not be found" when none fits.
    static MemoryPool Create(Device* device, VmaMemoryUsage usage, MemoryAmount blockSize, MemoryAmount initialSize,
                             const char* name, vk::BufferUsageFlags bufferUsage, vk::DeviceSize minAllocationAlignment);

    // Memory for a caller to bind itself. Failures are reported and thrown ("vma manual memory
    // allocation failed", "vma buffer creation failed", "vma image creation failed").
    MemoryAllocation allocateMemory(const char* name, const vk::MemoryRequirements& requirements,
                                    vk::MemoryPropertyFlags required, vk::MemoryPropertyFlags preferred);
    std::pair<vk::Buffer, MemoryAllocation> createBuffer(const char* name, const vk::BufferCreateInfo& info,
                                                         vk::DeviceSize minAlignment, vk::MemoryPropertyFlags required,
                                                         vk::MemoryPropertyFlags preferred);
    std::pair<vk::Image, MemoryAllocation> createImage(const char* name, const vk::ImageCreateInfo& info,
                                                       vk::MemoryPropertyFlags required,
                                                       vk::MemoryPropertyFlags preferred, bool dedicated);

    static void FreeAllocation(const Device* device, const MemoryAllocation& allocation) noexcept;
    static void DestroyBuffer(const Device* device, vk::Buffer buffer, const MemoryAllocation& allocation) noexcept;
    static void DestroyImage(const Device* device, vk::Image image, const MemoryAllocation& allocation) noexcept;

    MemoryAmount getEstimatedGPUMemorySize() const override;
    bool residesInGpuMemory() const override;
    rhi::MemoryIndices getMemoryIndices() const override;
    uint64_t getBlockCount() const;
    uint32_t memoryTypeIndex() const noexcept { return m_memoryTypeIndex; }
    // The size of each of the pool's blocks (0: the allocator chooses, as for the default pool).
    uint64_t blockSize() const noexcept { return m_blockSize; }
    // Whether an allocation of `size` bytes can lie in one block: a pool of fixed blocks refuses
    // larger ones.
    bool fits(uint64_t size) const noexcept { return m_blockSize == 0 || size <= m_blockSize; }
    // Reads the block count; when it changed, records it with the new size and signals a resize.
    void updateBlockCount();
    // The pool and device-memory lines of a failure report (error severity).
    void logPoolAndMemoryData() const;

    void destroy() noexcept override { destroyResource(); }
    // Destroys the allocator pool (if any), then signals deallocation once, empties both
    // callbacks and zeroes size and block count. Running it again changes nothing.
    void destroyResource() noexcept;

private:
    VmaAllocationCreateInfo allocationRequest(vk::MemoryPropertyFlags required, vk::MemoryPropertyFlags preferred,
                                              uint32_t flags) const noexcept;
    MemoryAllocation finishAllocation(VmaAllocation allocation, const VmaAllocationInfo& info,
                                      vk::MemoryPropertyFlags preferred);
    void logAllocationIfFailed(vk::Result result, const char* name, const vk::MemoryRequirements& requirements,
                               vk::MemoryPropertyFlags required, vk::MemoryPropertyFlags preferred) const;
    void logAllocationIfFailed(vk::Result result, const char* name, const vk::BufferCreateInfo& info,
                               vk::MemoryPropertyFlags required, vk::MemoryPropertyFlags preferred) const;
    void logAllocationIfFailed(vk::Result result, const char* name, const vk::ImageCreateInfo& info,
                               vk::MemoryPropertyFlags required, vk::MemoryPropertyFlags preferred) const;
    void logFailureHeader(const char* what, vk::Result result, const char* name) const;
    void logPropertiesLine(vk::MemoryPropertyFlags required, vk::MemoryPropertyFlags preferred) const;

    uint32_t m_memoryTypeIndex = 0;
    vk::DeviceSize m_estimatedSize = 0;
    uint64_t m_blockCount = 0;
    uint64_t m_blockSize = 0;
};

} // namespace vistrel::renderer::vulkan
