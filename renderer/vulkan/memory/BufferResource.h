#pragma once

// A device buffer with its memory and a cache of texel views. Held by shared pointer; the
// executor records copies and barriers on it and hands it to the release queue while submitted
// work uses it.

#include "vulkan/memory/TypedMemoryBoundResource.h"

#include "rhi/BufferRepresentation.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace vistrel::renderer::vulkan {

class BufferView;
class MemoryPool;

class BufferResource : public TypedMemoryBoundResource<vk::Buffer>, public rhi::BufferRepresentation {
public:
    struct Key {
        vk::Format format = vk::Format::eUndefined;
        uint64_t offset = 0;
        uint64_t range = 0;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const noexcept;
    };

    BufferResource() = default;
    BufferResource(Device* device, vk::Buffer buffer, const MemoryAllocation& allocation, uint64_t size) noexcept
        : TypedMemoryBoundResource(device, allocation, buffer)
        , m_size(size)
    {
    }
    BufferResource(BufferResource&& other) noexcept;
    BufferResource& operator=(BufferResource&& other) noexcept;
    ~BufferResource() override;

    // A buffer of the size and usage with memory of the given properties, from the pool (the
    // device's default pool when null); failures are those of the memory pool.
    static BufferResource CreateWithMemory(Device* device, const char* name, uint64_t size, vk::BufferUsageFlags usage,
                                           vk::MemoryPropertyFlags required, vk::MemoryPropertyFlags preferred,
                                           MemoryPool* pool);
    static BufferResource CreateWithMemory(Device* device, const char* name, uint64_t size, vk::BufferUsageFlags usage,
                                           uint64_t alignment, vk::MemoryPropertyFlags required,
                                           vk::MemoryPropertyFlags preferred, MemoryPool* pool);

    uint64_t size() const noexcept { return m_size; }
    // The usage it was made with; empty when made from a bare handle.
    vk::BufferUsageFlags usage() const noexcept { return m_usage; }
    // The executor's number of the last command buffer that declared an access to the buffer
    // (0: none yet); the executor writes its memory directly only once that one has finished.
    uint64_t lastUseSubmission() const noexcept { return m_lastUseSubmission; }
    void setLastUseSubmission(uint64_t submission) noexcept { m_lastUseSubmission = submission; }

    // The rendering interface's view of the buffer's memory.
    void* map(uint64_t offset = 0, uint64_t size = VK_WHOLE_SIZE) override
    {
        return TypedMemoryBoundResource::map(offset, size);
    }
    void flushMappedRange(uint64_t offset, uint64_t size) override
    {
        TypedMemoryBoundResource::flushMappedRange(offset, size);
    }
    void unmap() override { TypedMemoryBoundResource::unmap(); }
    // The cached view of (format, offset, range); throws "vk::Device::createBufferView".
    std::shared_ptr<BufferView> getOrCreateBufferView(vk::Format format, uint64_t offset, uint64_t range);
    uint64_t getDeviceAddress() const;
    static uint64_t getDeviceAddress(Device* device, vk::Buffer buffer);

    void destroy() noexcept override { destroyResource(); }
    // Destroys the buffer and frees its memory.
    void destroyResource() noexcept;

private:
    uint64_t m_size = 0;
    vk::BufferUsageFlags m_usage;
    uint64_t m_lastUseSubmission = 0;
    std::unordered_map<Key, std::shared_ptr<BufferView>, KeyHash> m_bufferViews;
};

} // namespace vistrel::renderer::vulkan
