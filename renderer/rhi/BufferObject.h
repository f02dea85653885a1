#pragma once

// A GPU buffer as the renderer sees it: a size, usage flags and the graphics interface's
// representation behind it. Created only by the GPU resource allocator; typed subclasses
// (TypedBuffers.h) say what a buffer is for. Used on the render thread.

#include "foundation/MemorySize.h"
#include "rhi/BufferFlags.h"
#include "rhi/BufferRepresentation.h"
#include "rhi/GPUResource.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vistrel::renderer::rhi {

class BufferObject : public GPUResource {
public:
    enum class BufferType : uint32_t {
        UNIFORM = 0,
        VERTEX = 1,
        STORAGE = 2,
        INDEX = 3,
        PIXEL_PACK = 4,
        PIXEL_UNPACK = 5,
        DRAW_INDIRECT = 6,
        DISPATCH_INDIRECT = 7,
    };

    // A mapped range; unmaps its buffer when it ends. Move-only.
    class ScopedMapping {
    public:
        ScopedMapping() noexcept = default;
        ScopedMapping(BufferObject* buffer, void* data) noexcept;
        ScopedMapping(ScopedMapping&& other) noexcept;
        // Unmaps the buffer held so far when the two hold different buffers.
        ScopedMapping& operator=(ScopedMapping&& other) noexcept;
        ScopedMapping(const ScopedMapping&) = delete;
        ScopedMapping& operator=(const ScopedMapping&) = delete;
        ~ScopedMapping();

        void* data() const noexcept { return m_data; }
        BufferObject* buffer() const noexcept { return m_buffer; }
        // Does nothing on an empty mapping.
        void flushMappedRange(unsigned long offset, unsigned long size);

    private:
        BufferObject* m_buffer = nullptr;
        void* m_data = nullptr;
    };

    BufferObject() noexcept = default;
    BufferObject(uint64_t size, BufferUsageFlags usage, std::shared_ptr<BufferRepresentation> representation) noexcept;
    // The source is left with size 0 and no representation; it signals no deallocation.
    BufferObject(BufferObject&& other) noexcept;
    BufferObject& operator=(BufferObject&& other) noexcept;
    // Signals the deallocation when the size is not 0, then releases the representation.
    ~BufferObject() override;

    MemoryAmount getEstimatedGPUMemorySize() const override { return MemoryAmount(m_size); }

    uint64_t getSize() const noexcept { return m_size; }
    BufferUsageFlags getUsage() const noexcept { return m_usage; }
    const std::shared_ptr<BufferRepresentation>& getRepresentation() const noexcept { return m_representation; }

    // Maps the buffer; the address returned is that of the byte at `offset`. A size beyond the
    // buffer asks for the rest of it. Without a representation: logs "No API representation for
    // buffer" and returns an empty mapping.
    ScopedMapping map(unsigned long offset, unsigned long size);
    void flushMappedRange(unsigned long offset, unsigned long size);
    void unmap();

    // "UNIFORM", "VERTEX", ... "DISPATCH_INDIRECT"; empty for other values.
    static std::string ToString(BufferType type);

private:
    uint64_t m_size = 0;
    BufferUsageFlags m_usage;
    std::shared_ptr<BufferRepresentation> m_representation;
};

} // namespace vistrel::renderer::rhi
