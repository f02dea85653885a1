#pragma once

// Images, buffers and semaphores whose memory or payload another API on the same device may
// import. On this platform the exported handles are POSIX file descriptors: a device switched
// into interop mode (`configureDeviceForCudaInteropExport`, before `Device::init`) gives the
// allocator the opaque-fd handle type for its device-local memory types when the external
// memory extension is enabled; images and buffers are then exportable through their memory.
// A semaphore is made exportable by its create information and needs the external semaphore
// extension.

#include "vulkan/memory/BufferResource.h"
#include "vulkan/memory/ImageResource.h"
#include "vulkan/executor/Semaphore.h"

namespace vistrel::renderer::vulkan {

class Device;
class MemoryPool;

// Sets the device's interop flag; call it before the device is initialised.
void configureDeviceForCudaInteropExport(Device& device) noexcept;

// Where another API finds the memory of an exportable image or buffer: a new opaque file
// descriptor of the whole device-memory block (the receiver owns it), and the piece's offset and
// size inside the block. `fd` is -1 when the memory is not exportable (interop off, the external
// memory extension not enabled, or memory that is not device-local).
struct ExportedMemory {
    int fd = -1;
    uint64_t offset = 0;
    uint64_t size = 0;
};
// Throws the Vulkan result exception "vk::Device::getMemoryFdKHR" when the export fails.
ExportedMemory exportMemory(const Device& device, const MemoryAllocation& allocation);

class ExportableImageResource final : public ImageResource {
public:
    ExportableImageResource() = default;
    explicit ExportableImageResource(ImageResource&& image) noexcept
        : ImageResource(std::move(image))
    {
    }
    ExportableImageResource(ExportableImageResource&&) noexcept = default;
    ExportableImageResource& operator=(ExportableImageResource&&) noexcept = default;
    ~ExportableImageResource() override = default;

    // The image (2D for depth 1, else 3D) with its memory from the pool (the device's default
    // pool when null); failures are the memory pool's.
    static ExportableImageResource CreateWithMemory(Device* device, const char* name, vk::Extent3D extent,
                                                    uint32_t mipLevels, uint32_t arrayLayers, vk::Format format,
                                                    vk::ImageTiling tiling, vk::SampleCountFlagBits samples,
                                                    vk::ImageUsageFlags usage, vk::ImageCreateFlags createFlags,
                                                    vk::MemoryPropertyFlags required, vk::MemoryPropertyFlags preferred,
                                                    MemoryPool* pool, bool dedicated);

    ExportedMemory exportMemory() const { return vulkan::exportMemory(*m_device, memoryAllocation()); }
};

class ExportableBufferResource final : public BufferResource {
public:
    ExportableBufferResource() = default;
    explicit ExportableBufferResource(BufferResource&& buffer) noexcept
        : BufferResource(std::move(buffer))
    {
    }
    ExportableBufferResource(ExportableBufferResource&&) noexcept = default;
    ExportableBufferResource& operator=(ExportableBufferResource&&) noexcept = default;
    ~ExportableBufferResource() override = default;

    // The buffer of the size and usage (unchanged) from the pool (the device's default pool when
    // null); failures are the memory pool's.
    static ExportableBufferResource CreateWithMemory(Device* device, const char* name, uint64_t size,
                                                     vk::BufferUsageFlags usage, vk::MemoryPropertyFlags required,
                                                     vk::MemoryPropertyFlags preferred, MemoryPool* pool);

    ExportedMemory exportMemory() const { return vulkan::exportMemory(*m_device, memoryAllocation()); }
};

class ExportableSemaphore final : public Semaphore {
public:
    ExportableSemaphore() = default;
    ExportableSemaphore(Device* device, vk::Semaphore semaphore) noexcept
        : Semaphore(device, semaphore)
    {
    }
    ExportableSemaphore(ExportableSemaphore&&) noexcept = default;
    ExportableSemaphore& operator=(ExportableSemaphore&&) noexcept = default;
    ~ExportableSemaphore() override = default;

    // A semaphore exportable as an opaque file descriptor. Throws std::runtime_error when the
    // device has not enabled the external semaphore extension, else "vk::Device::createSemaphore".
    static ExportableSemaphore Create(Device* device);
};

} // namespace vistrel::renderer::vulkan
