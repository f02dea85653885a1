#pragma once

// A Vulkan handle bound to a piece of device memory from the memory allocator. The memory is
// reported to the GPU memory tracker through the `rhi::GPUResource` part, and the wrapper keeps
// the pipeline stage and access of the most recent GPU use, from which the executor builds its
// barriers.
//
// Concrete wrappers (`BufferResource`, `ImageResource`) run `destroyMBR` in their destructors and
// move assignments: the tracker hears of the release once, then the handle and memory go.

#include "vulkan/memory/MemoryAllocation.h"
#include "vulkan/memory/TypedResource.h"

#include "rhi/GPUResource.h"

#include <cstdint>
#include <utility>

namespace vistrel::renderer::vulkan {

class Device;

namespace detail {
// Operations on the memory of a bound resource; they reach the device's allocator.
void* mapMemoryAllocation(const Device* device, const MemoryAllocation& allocation);
void unmapMemoryAllocation(const Device* device, const MemoryAllocation& allocation) noexcept;
void flushMemoryAllocation(const Device* device, const MemoryAllocation& allocation, vk::DeviceSize offset,
                           vk::DeviceSize size) noexcept;
void uploadToMemoryAllocation(const Device* device, const MemoryAllocation& allocation, vk::DeviceSize size,
                              const void* data);
bool isDedicatedMemoryAllocation(const Device* device, const MemoryAllocation& allocation) noexcept;
vk::DeviceSize memoryAllocationBlockSize(const Device* device, const MemoryAllocation& allocation) noexcept;
rhi::MemoryIndices memoryAllocationIndices(const Device* device, const MemoryAllocation& allocation) noexcept;
vk::MemoryPropertyFlags memoryPropertyFlagsOf(const Device* device, const VmaAllocationInfo& info) noexcept;
} // namespace detail

template <typename T>
class TypedMemoryBoundResource : public TypedResource<T>, public rhi::GPUResource {
public:
    TypedMemoryBoundResource() = default;
    TypedMemoryBoundResource(Device* device, const MemoryAllocation& allocation, T handle) noexcept
        : TypedResource<T>(device, handle)
        , m_allocation(allocation)
    {
    }
    TypedMemoryBoundResource(TypedMemoryBoundResource&& other) noexcept
        : TypedResource<T>(std::move(other))
        , rhi::GPUResource(std::move(other))
        , m_allocation(std::exchange(other.m_allocation, MemoryAllocation{}))
    {
    }
    TypedMemoryBoundResource& operator=(TypedMemoryBoundResource&&) = delete;
    ~TypedMemoryBoundResource() override = default;

    // Maps the whole allocation and answers the address of the byte at `offset` (the size is not
    // needed to map). Throws the Vulkan error "vma map memory failed" when the memory cannot be
    // mapped.
    void* map(vk::DeviceSize offset = 0, vk::DeviceSize size = VK_WHOLE_SIZE)
    {
        (void)size;
        auto* first = static_cast<uint8_t*>(detail::mapMemoryAllocation(this->m_device, m_allocation));
        return first != nullptr ? first + offset : nullptr;
    }
    void unmap() noexcept { detail::unmapMemoryAllocation(this->m_device, m_allocation); }
    // Flushes a written range for memory that is not host-coherent; the result is not checked.
    void flushMappedRange(vk::DeviceSize offset, vk::DeviceSize size) noexcept
    {
        detail::flushMemoryAllocation(this->m_device, m_allocation, offset, size);
    }
    // Copies min(size, deviceSize) bytes to the start of the memory, then flushes them.
    void upload(vk::DeviceSize size, const void* data)
    {
        detail::uploadToMemoryAllocation(this->m_device, m_allocation, size, data);
    }
    void upload(vk::ArrayProxy<const uint8_t> bytes) { upload(bytes.size(), bytes.data()); }

    const MemoryAllocation& memoryAllocation() const noexcept { return m_allocation; }
    vk::DeviceSize offset() const noexcept { return m_allocation.offset; }
    vk::DeviceSize deviceSize() const noexcept { return m_allocation.deviceSize; }
    vk::MemoryPropertyFlags memoryProperties() const noexcept { return m_allocation.memoryProperties; }
    VmaAllocation vmaAllocation() const noexcept { return m_allocation.vmaAllocation; }
    bool isDedicatedAllocation() const noexcept
    {
        return detail::isDedicatedMemoryAllocation(this->m_device, m_allocation);
    }
    vk::DeviceSize blockSize() const noexcept
    {
        return detail::memoryAllocationBlockSize(this->m_device, m_allocation);
    }

    std::pair<vk::PipelineStageFlags, vk::AccessFlags> lastStageAndAccess() const noexcept
    {
        return {m_lastStage, m_lastAccess};
    }
    void setLastStageAndAccess(vk::PipelineStageFlags stage, vk::AccessFlags access) noexcept
    {
        m_lastStage = stage;
        m_lastAccess = access;
    }

    MemoryAmount getEstimatedGPUMemorySize() const override { return MemoryAmount(m_allocation.deviceSize); }
    bool residesInGpuMemory() const override
    {
        return static_cast<bool>(m_allocation.memoryProperties & vk::MemoryPropertyFlagBits::eDeviceLocal);
    }
    rhi::MemoryIndices getMemoryIndices() const override
    {
        return detail::memoryAllocationIndices(this->m_device, m_allocation);
    }

    static vk::MemoryPropertyFlags GetMemoryPropertyFlags(Device* device, const VmaAllocationInfo& info) noexcept
    {
        return detail::memoryPropertyFlagsOf(device, info);
    }

protected:
    // The release sequence of a concrete wrapper: tell the tracker, forget its callback, then
    // release handle and memory through the wrapper's own `destroyResource()`.
    template <typename Derived>
    static void destroyMBR(Derived& self) noexcept
    {
        self.signalDealloc();
        self.setDeallocCallback({});
        self.destroyResource();
    }

    // Takes over another wrapper's memory, GPU-resource state and handle; the caller has released
    // this object's own handle and memory with `destroyMBR` first.
    void takeOver(TypedMemoryBoundResource&& other) noexcept
    {
        m_allocation = std::exchange(other.m_allocation, MemoryAllocation{});
        static_cast<rhi::GPUResource&>(*this) = std::move(static_cast<rhi::GPUResource&>(other));
        this->m_device = other.m_device;
        this->m_handle = std::exchange(other.m_handle, T{});
        m_lastStage = vk::PipelineStageFlagBits::eTopOfPipe;
        m_lastAccess = {};
    }

    MemoryAllocation m_allocation;
    vk::AccessFlags m_lastAccess;
    vk::PipelineStageFlags m_lastStage = vk::PipelineStageFlagBits::eTopOfPipe;
};

} // namespace vistrel::renderer::vulkan
